"""The workbench behind the studio's web interface: a Flask blueprint of JSON endpoints and
pages over the studio's run directories, registered by the studio's application, whose checks
every request passes first (Host, same origin and the server's token for every change, JSON
bodies); its errors are answered as JSON by the application's handlers."""

import os
import re
import shutil
import threading

import flask
from tavo_tools import rundir
from tavo_tools.studio import runs, safety
from tavo_tools.studio.errors import RequestError as WorkbenchError

from . import (compare, export, history, labels, library, observations, statistics, sweeps,
               units)

SWEEPS_DIR = ".sweeps"
NAME_PATTERN = re.compile(r"^[A-Za-z0-9][A-Za-z0-9_-]{0,63}$")


def json_body():
    """The request's JSON object (the application has checked that it says it is JSON)."""
    body = safety.json_body()
    if not isinstance(body, dict):
        raise WorkbenchError(400, "expected a JSON object")
    return body


def plain_name(value, what="name"):
    if not isinstance(value, str) or not NAME_PATTERN.fullmatch(value):
        raise WorkbenchError(400, "expected the %s as 1 to 64 letters, digits, '_' and '-', "
                             "starting with a letter or digit" % what)
    return value


def create_blueprint(studio, repository):
    """The workbench for a studio: `studio.root`, `studio.tavo`, `studio.existing_run(name)`,
    `studio.run_path(name)`, `studio.state(name, path)`, `studio.check(path)`, `studio.lock`
    and `studio.run_lock(name)` are used."""
    here = os.path.dirname(os.path.realpath(__file__))
    blueprint = flask.Blueprint("workbench", __name__,
                                template_folder=os.path.join(here, "templates"),
                                static_folder=os.path.join(here, "static"),
                                static_url_path="/workbench/static")
    examples = os.path.join(repository, "examples")
    sweep_threads = {}
    sweep_processes = {}
    sweep_cancels = {}
    batch_lock = threading.Lock()  # one sweep at a time uses every core

    def translated(function):
        """Runs a module function, its errors as JSON answers."""
        try:
            return function()
        except (observations.ObservationError, statistics.NoSeason,
                compare.CompareError) as error:
            status = 409 if isinstance(error, statistics.NoSeason) else 400
            raise WorkbenchError(status, str(error))
        except (history.HistoryError, library.LibraryError, sweeps.SweepError) as error:
            raise WorkbenchError(error.status, str(error), getattr(error, "problems", None))

    def problems_of(directory):
        """The problems of tavo --check (without its warnings)."""
        return studio.check(directory)[0]

    def idle_run(name):
        path = studio.existing_run(name)
        if studio.state(name, path)[0] == "running":
            raise WorkbenchError(409, "run %s is running: wait until it has ended" % name)
        return path

    # -- labels and units ------------------------------------------------------------------

    @blueprint.get("/api/labels")
    def api_labels():
        return flask.jsonify(labels.all_labels())

    @blueprint.get("/api/units")
    def api_units():
        return flask.jsonify({"systems": list(units.SYSTEMS), "quantities": units.table()})

    # -- new runs, delete, rename ------------------------------------------------------------

    @blueprint.get("/api/library")
    def api_library():
        return flask.jsonify(library.catalogue(examples))

    @blueprint.post("/api/runs")
    def api_new_run():
        body = json_body()
        name = plain_name(body.get("name"), "run name")
        cultivar = body.get("cultivar")
        if cultivar is not None and not isinstance(cultivar, str):
            raise WorkbenchError(400, "expected the cultivar as a library id")
        if not isinstance(body.get("example"), str):
            raise WorkbenchError(400, "expected the example as a library id")
        target = studio.run_path(name)
        with studio.lock:
            translated(lambda: library.new_run(examples, target, body["example"], cultivar))
        return flask.jsonify({"name": name, "url": "/runs/" + name}), 201

    @blueprint.delete("/api/runs/<name>")
    def api_delete(name):
        body = json_body()
        with studio.run_lock(name):
            path = idle_run(name)
            translated(lambda: library.delete_run(path, name, body.get("confirm")))
        return flask.jsonify({"name": name, "deleted": True})

    @blueprint.post("/api/runs/<name>/rename")
    def api_rename(name):
        body = json_body()
        new_name = plain_name(body.get("name"), "new name")
        if new_name == name:
            raise WorkbenchError(409, "run %s has that name already" % name)
        first, second = sorted([name, new_name])  # in one order, so two renames never wait
        with studio.run_lock(first), studio.run_lock(second):  # on each other
            path = idle_run(name)
            target = studio.run_path(new_name)
            translated(lambda: library.rename_run(path, target, name, body.get("confirm")))
        return flask.jsonify({"name": new_name, "url": "/runs/" + new_name})

    # -- observations and statistics ---------------------------------------------------------

    @blueprint.get("/api/runs/<name>/observations")
    def api_observations(name):
        path = studio.existing_run(name)
        text = observations.load(path)
        return flask.jsonify({"csv": text or "", "rows": observations.text_to_rows(text or "")})

    @blueprint.put("/api/runs/<name>/observations")
    def api_put_observations(name):
        body = json_body()
        path = studio.existing_run(name)
        if "csv" in body:
            text = body["csv"]
        elif "rows" in body:
            text = translated(lambda: observations.rows_to_text(body["rows"]))
        else:
            raise WorkbenchError(400, "expected {\"csv\": TEXT} or {\"rows\": [...]}")
        if not isinstance(text, str):
            raise WorkbenchError(400, "expected the CSV as text")
        observed = translated(lambda: observations.save(path, text))
        return flask.jsonify({"csv": text, "rows": observations.text_to_rows(text),
                              "variables": {v: len(s) for v, s in observed.series.items()}})

    @blueprint.get("/api/runs/<name>/statistics")
    def api_statistics(name):
        path = studio.existing_run(name)
        rows = translated(lambda: statistics.table(path))
        return flask.jsonify({"name": name, "variables": rows,
                              "picture": "/api/runs/%s/statistics.png" % name})

    @blueprint.get("/api/runs/<name>/statistics.png")
    def api_statistics_picture(name):
        path = studio.existing_run(name)
        png = translated(lambda: statistics.picture(path, "%s: observed and simulated" % name))
        return flask.Response(png, mimetype="image/png")

    # -- compare -----------------------------------------------------------------------------

    def compared():
        text = flask.request.args.get("runs", "")
        names = [n for n in text.split(",") if n]
        if len(set(names)) != len(names):
            raise WorkbenchError(400, "a run is named twice")
        paths = {n: studio.existing_run(n) for n in names}
        return translated(lambda: compare.compare(paths))

    @blueprint.get("/api/compare")
    def api_compare():
        return flask.jsonify(compared())

    @blueprint.get("/api/compare.png")
    def api_compare_picture():
        system = flask.request.args.get("units", "metric")
        if system not in units.SYSTEMS:
            raise WorkbenchError(400, "expected units=us or units=metric")
        result = compared()
        return flask.Response(compare.picture(result, system), mimetype="image/png")

    # -- export ------------------------------------------------------------------------------

    @blueprint.get("/api/runs/<name>/export")
    def api_export(name):
        path = idle_run(name)
        try:
            data = export.export(path, name)
        except rundir.RunListError as error:
            raise WorkbenchError(422, str(error).replace(studio.root + os.sep, ""))
        return flask.Response(data, mimetype="application/zip", headers={
            "Content-Disposition": "attachment; filename=\"%s.zip\"" % name})

    # -- history -----------------------------------------------------------------------------

    @blueprint.get("/api/runs/<name>/history")
    def api_history(name):
        return flask.jsonify({"name": name,
                              "entries": history.entries(studio.existing_run(name))})

    @blueprint.post("/api/runs/<name>/history/<entry>/restore")
    def api_restore(name, entry):
        json_body()
        with studio.run_lock(name):
            path = idle_run(name)
            kept = translated(lambda: history.restore(path, entry, library.copy_inputs,
                                                      problems_of, runs.save_files))
        return flask.jsonify({"name": name, "restored": entry, "kept": kept})

    # -- sweeps ------------------------------------------------------------------------------

    def sweeps_root():
        root = os.path.join(studio.root, SWEEPS_DIR)
        if os.path.islink(root):
            raise WorkbenchError(403, "the sweeps folder is a symbolic link")
        return root

    def sweep_path(name):
        plain_name(name, "sweep name")
        path = os.path.join(sweeps_root(), name)
        if os.path.islink(path):
            raise WorkbenchError(403, "sweep %s lies outside the studio's root" % name)
        return path

    def find_batch():
        for candidate in (flask.current_app.config.get("TAVO_BATCH"), os.environ.get("TAVO_BATCH"),
                          os.path.join(os.path.dirname(studio.tavo), "tools", "batch",
                                       "tavo-batch"),
                          os.path.join(repository, "build", "tools", "batch", "tavo-batch"),
                          shutil.which("tavo-batch")):
            if candidate and os.access(candidate, os.X_OK):
                return candidate
        raise WorkbenchError(503, "no tavo-batch executable (build it)")

    def sweep_status(name, path):
        status = sweeps.read_json(os.path.join(path, sweeps.STATUS)) or {"state": "failed"}
        thread = sweep_threads.get(name)
        if status["state"] in ("waiting", "running") and not (thread and thread.is_alive()):
            status = {"state": "interrupted",
                      "error": "the studio stopped while the sweep was running"}
        return status

    def sweep_view(name, path):
        definition = sweeps.read_json(os.path.join(path, sweeps.DEFINITION)) or {}
        status = sweep_status(name, path)
        view = {"name": name, "base": definition.get("base"),
                "factors": definition.get("factors"), "runs": len(definition.get(
                    "combinations", [])), "state": status["state"],
                "error": status.get("error"), "note": status.get("note"), "results": None,
                "picture": None}
        if status["state"] == "done":
            view["results"] = sweeps.results(path)
            if os.path.isfile(os.path.join(path, sweeps.PICTURE)):
                view["picture"] = "/api/sweeps/%s/picture.png" % name
        return view

    @blueprint.post("/api/sweeps")
    def api_new_sweep():
        body = json_body()
        name = plain_name(body.get("name"), "sweep name")
        base = body.get("base")
        if not isinstance(base, str):
            raise WorkbenchError(400, "expected the base run's name")
        base_path = studio.existing_run(base)
        batch = find_batch()
        path = sweep_path(name)
        with studio.lock:
            if os.path.lexists(path):
                raise WorkbenchError(409, "a sweep %s exists already" % name)
            os.makedirs(sweeps_root(), exist_ok=True)
            translated(lambda: sweeps.prepare(path, base_path, body))

        cancelled = threading.Event()
        sweep_cancels[name] = cancelled

        def started(process):
            sweep_processes[name] = process
            if cancelled.is_set():  # cancelled while tavo-batch was being started
                process.terminate()

        def work():
            with batch_lock:
                try:
                    sweeps.run(path, batch, started=started, cancelled=cancelled)
                except Exception as error:  # the sweep says what happened
                    sweeps.write_json(os.path.join(path, sweeps.STATUS),
                                      {"state": "failed", "error": str(error)[:500]})

        thread = threading.Thread(target=work, daemon=True)
        sweep_threads[name] = thread
        thread.start()
        return flask.jsonify(sweep_view(name, path)), 202

    @blueprint.get("/api/sweeps")
    def api_sweeps():
        root = sweeps_root()
        names = sorted(n for n in os.listdir(root) if NAME_PATTERN.fullmatch(n)
                       and os.path.isdir(os.path.join(root, n))
                       and not os.path.islink(os.path.join(root, n))) \
            if os.path.isdir(root) else []
        return flask.jsonify({"sweeps": [dict(sweep_view(n, os.path.join(root, n)),
                                              results=None) for n in names],
                              "factors": sweeps.factor_names()})

    def existing_sweep(name):
        path = sweep_path(name)
        if not os.path.isfile(os.path.join(path, sweeps.DEFINITION)):
            raise WorkbenchError(404, "no sweep %s" % name)
        return path

    def running_sweep(name, path):
        """Waiting or running by its status (its thread may still be ending after that)."""
        return sweep_status(name, path)["state"] in ("waiting", "running")

    @blueprint.get("/api/sweeps/<name>")
    def api_sweep(name):
        return flask.jsonify(sweep_view(name, existing_sweep(name)))

    @blueprint.get("/api/sweeps/<name>/picture.png")
    def api_sweep_picture(name):
        picture = os.path.join(existing_sweep(name), sweeps.PICTURE)
        if not os.path.isfile(picture) or os.path.islink(picture):
            raise WorkbenchError(404, "sweep %s has no picture yet" % name)
        return flask.send_file(picture, mimetype="image/png", max_age=0)

    @blueprint.post("/api/sweeps/<name>/cancel")
    def api_sweep_cancel(name):
        json_body()
        if not running_sweep(name, existing_sweep(name)):
            raise WorkbenchError(409, "sweep %s is not running" % name)
        sweep_cancels[name].set()
        process = sweep_processes.get(name)
        if process is not None and process.poll() is None:
            process.terminate()
        return flask.jsonify({"name": name, "state": "cancelling"}), 202

    @blueprint.delete("/api/sweeps/<name>")
    def api_sweep_delete(name):
        body = json_body()
        path = existing_sweep(name)
        if running_sweep(name, path):
            raise WorkbenchError(409, "sweep %s is running" % name)
        if body.get("confirm") != name:
            raise WorkbenchError(400, "to delete sweep %s, confirm with its name" % name)
        shutil.rmtree(path)
        return flask.jsonify({"name": name, "deleted": True})

    # -- pages -------------------------------------------------------------------------------

    def page(template, **values):
        return flask.render_template(template, **values)

    @blueprint.get("/workbench")
    def workbench_page():
        return page("workbench/workbench.html")

    @blueprint.get("/runs/<name>/workbench")
    def run_workbench_page(name):
        studio.existing_run(name)
        return page("workbench/run-workbench.html", name=name)

    @blueprint.get("/compare")
    def compare_page():
        return page("workbench/compare.html")

    @blueprint.get("/sweeps/<name>")
    def sweep_page(name):
        existing_sweep(name)
        return page("workbench/sweep.html", name=name)

    @blueprint.get("/help")
    def help_page():
        return page("workbench/help.html", labels=labels.all_labels())

    return blueprint

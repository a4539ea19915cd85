"""The studio's routes: the pages (templates/, static/) and the JSON interface under /api."""

import os

import flask

from .errors import RequestError
from .runs import NAME_PATTERN

pages = flask.Blueprint("pages", __name__)
api = flask.Blueprint("api", __name__, url_prefix="/api")


def studio():
    return flask.current_app.config["STUDIO"]


def json_body():
    """The request's JSON body; 400 when there is none or it is not JSON."""
    limit = flask.current_app.config["MAX_CONTENT_LENGTH"]
    if (flask.request.content_length or 0) > limit:
        raise RequestError(413, "request larger than %d bytes" % limit)
    body = flask.request.get_json(silent=True)
    if body is None:
        raise RequestError(400, "expected a JSON body")
    return body


# -- the JSON interface ----------------------------------------------------------------------


@api.get("/runs")
def runs():
    return flask.jsonify({"runs": [studio().run_view(n, details=False)
                                   for n in studio().run_names()]})


@api.get("/runs/<name>")
def run(name):
    return flask.jsonify(studio().run_view(name))


@api.post("/runs/<name>/start")
def start(name):
    studio().start(name)
    return flask.jsonify(studio().run_view(name)), 202


@api.post("/runs/<name>/cancel")
def cancel(name):
    studio().cancel(name)
    return flask.jsonify({"name": name, "state": "cancelling"}), 202


@api.get("/runs/<name>/inputs")
def inputs(name):
    return flask.jsonify(studio().describe(studio().existing_run(name)))


@api.put("/runs/<name>/inputs")
def put_inputs(name):
    validate = flask.request.args.get("validate") in ("1", "true")
    return flask.jsonify(studio().save_inputs(name, json_body(), validate))


@api.post("/runs/<name>/copy")
def copy(name):
    body = json_body()
    new_name = body.get("name") if isinstance(body, dict) else None
    studio().copy_run(name, new_name)
    return flask.jsonify(studio().run_view(new_name)), 201


# -- pages and the run's files ---------------------------------------------------------------


def run_file(name, folder, file_name):
    path = studio().existing_run(name)
    if not NAME_PATTERN.fullmatch(file_name) or file_name.startswith("."):
        raise RequestError(400, "expected a plain file name")
    directory = os.path.join(path, folder) if folder else path
    full = os.path.join(directory, file_name)
    if os.path.islink(full) or not os.path.isfile(full) or \
            os.path.dirname(os.path.realpath(full)) != os.path.realpath(directory):
        raise RequestError(404, "no file %s in run %s" % (file_name, name))
    return flask.send_file(full, mimetype="image/png" if file_name.endswith(".png")
                           else "text/plain", max_age=0)


@pages.get("/runs/<name>/files/<file_name>")
def output_file(name, file_name):
    return run_file(name, None, file_name)


@pages.get("/runs/<name>/plots/<file_name>")
def plot_file(name, file_name):
    return run_file(name, "plots", file_name)


@pages.get("/")
def list_page():
    return flask.render_template("runs.html")


@pages.get("/runs/<name>")
def run_page(name):
    studio().existing_run(name)
    return flask.render_template("run.html", name=name)

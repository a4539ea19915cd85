"""The run directories under the studio's root, their state, saving their inputs, and the
seasons running in the background.

A season runs in a scratch copy of the run's inputs (ROOT/.studio-scratch/); its outputs replace
the run's only once it has ended with status 0, so a failed, cancelled or interrupted run keeps
the last results. The pictures are drawn after that, each moved into RUN/plots as it is written.
What happened last is kept in RUN/.studio-status.json; a save of several files is staged in
RUN/.studio-staging and committed by renaming its manifest, so that it lands as a whole.
"""

import datetime
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

from .. import rundir
from ..summary import headline_figures
from .errors import RequestError
from .forms import CROP_FILE_PATTERN, SECTION_LINES, crop_text, field_of_problem, \
    write_section
from .safety import confined, inside

TOOLS = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
TAVO_PLOT = os.path.join(TOOLS, "tavo-plot")
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
NAME_PATTERN = re.compile(r"[A-Za-z0-9][A-Za-z0-9_.-]{0,63}")
FILE_PATTERN = re.compile(r"[A-Za-z0-9][A-Za-z0-9_.-]{0,118}")
STATUS_FILE = ".studio-status.json"
HISTORY_DIR = ".studio-history"
STAGING_DIR = ".studio-staging"
SCRATCH_DIR = ".studio-scratch"
SOIL_TIME = re.compile(r"^\s*(\d+(?:\.\d*)?)\s*$")
PLOT_JOBS = min(8, os.cpu_count() or 1)
STOP_SECONDS = 10  # after SIGTERM, a process gets this long before SIGKILL


def now():
    return datetime.datetime.now().isoformat(timespec="seconds")


def without_prefix(lines):
    return [line[len("tavo: "):] if line.startswith("tavo: ") else line
            for line in lines if line.strip()]


class Studio:
    def __init__(self, root, tavo, plot_jobs=PLOT_JOBS):
        self.root = os.path.realpath(root)
        self.tavo = tavo
        self.plot_jobs = plot_jobs
        self.jobs = {}
        self.lock = threading.Lock()
        self.run_locks = {}
        self.scratch_root = os.path.join(self.root, SCRATCH_DIR)
        self.recover()

    # -- names and paths -------------------------------------------------------------------

    def run_path(self, name):
        """The run directory of a name from a request: one plain name, inside the root."""
        if not isinstance(name, str) or not NAME_PATTERN.fullmatch(name) or ".." in name:
            raise RequestError(400, "a run name is letters, digits, '.', '_' and '-' (no '..', "
                               "at most 64 characters, starting with a letter or digit)")
        path = os.path.join(self.root, name)
        if os.path.islink(path) or (os.path.exists(path) and
                                    os.path.dirname(os.path.realpath(path)) != self.root):
            raise RequestError(403, "run %s lies outside the studio's root" % name)
        return path

    def existing_run(self, name):
        path = self.run_path(name)
        if not os.path.isfile(os.path.join(path, rundir.RUN_LIST)):
            raise RequestError(404, "no run directory %s (with a Run.dat)" % name)
        return path

    def run_names(self):
        return rundir.run_directories(self.root, NAME_PATTERN)

    def run_lock(self, name):
        with self.lock:
            return self.run_locks.setdefault(name, threading.Lock())

    def run_list(self, path):
        lines = rundir.run_list_lines(os.path.join(path, rundir.RUN_LIST))
        return lines + [""] * (rundir.RUN_LIST_LINES - len(lines))

    def plots_dir(self, path, create=False):
        """RUN/plots, when it is a real directory inside the run (None otherwise)."""
        plots = os.path.join(path, "plots")
        if create and not os.path.lexists(plots):
            os.makedirs(plots)
        if os.path.islink(plots) or not os.path.isdir(plots) or not inside(path, plots):
            return None
        return plots

    # -- after a restart -------------------------------------------------------------------

    def recover(self):
        """Finishes or drops saves and result replacements a stopped studio left half done,
        marks runs that were running as interrupted, and removes the scratch directory."""
        for name in self.run_names():
            path = os.path.join(self.root, name)
            try:
                finish_staged_save(path)
                status = read_status(path)
                running = status.pop("running", None) if status else None
                if running is None:
                    continue
                if running.get("phase") == "saving the results" and running.get("outputs"):
                    replace_outputs(path, running["scratch"], running["outputs"],
                                    status.get("results"))
                    status["outcome"], status["error"], status["exit_status"] = \
                        "simulated", None, 0
                    status["results"] = {"outputs": running["outputs"], "ended": running["ended"],
                                         "pictures": "interrupted"}
                elif running.get("phase") == "drawing the pictures":
                    status.setdefault("results", {})["pictures"] = "interrupted"
                else:
                    status["outcome"] = "interrupted"
                    status["exit_status"] = None
                    status["error"] = ("interrupted: the studio stopped while %s (started %s); "
                                       "the results shown are those of the run before"
                                       % (running.get("phase", "running"),
                                          running.get("started", "?")))
                write_status(path, status)
            except (OSError, ValueError, KeyError, TypeError, RequestError) as error:
                sys.stderr.write("tavo-studio: %s: cannot recover (%s)\n" % (name, error))
        if os.path.islink(self.scratch_root):
            os.remove(self.scratch_root)
        else:
            shutil.rmtree(self.scratch_root, ignore_errors=True)

    # -- the simulator ---------------------------------------------------------------------

    def tavo_command(self, *arguments, timeout=120):
        result = subprocess.run([self.tavo] + list(arguments), capture_output=True, text=True,
                                timeout=timeout, stdin=subprocess.DEVNULL)
        return result.returncode, result.stdout, result.stderr

    def check(self, path):
        """The problems (empty when the run can start) and the warnings and notices of
        tavo --check on a run directory."""
        status, out, err = self.tavo_command("--check", path)
        problems = without_prefix(err.splitlines())
        if status != 0 and not problems:
            problems = ["tavo --check ended with status %d" % status]
        warnings = [line.split(": ", 1)[1] for line in out.splitlines()
                    if line.startswith(("warning: ", "notice: "))]
        return problems, warnings

    def describe(self, path):
        status, out, err = self.tavo_command("--describe", path)
        if status != 0:
            raise RequestError(422, "the run's inputs cannot be used",
                               without_prefix(err.splitlines()))
        return json.loads(out)

    # -- versions of the inputs ------------------------------------------------------------

    def version(self, path):
        """A digest of the run list and every input file it names (and "tout.txt")."""
        digest = hashlib.sha256()
        lines = self.run_list(path)
        crop = self.crop_file(path, lines)
        for name in [rundir.RUN_LIST, rundir.CONTROL_FILE] + lines[:rundir.LAST_INPUT_LINE] + \
                ([crop] if crop else []):
            digest.update(name.encode("latin-1", "replace") + b"\0")
            full = rundir.resolve(path, name) if name else None
            try:
                with open(full, "rb") as f:
                    digest.update(hashlib.sha256(f.read()).digest())
            except (OSError, TypeError):
                digest.update(b"-")
        return '"%s"' % digest.hexdigest()[:24]

    @staticmethod
    def crop_file(path, lines):
        """The crop parameter file the run's cultivar file names, relative to the run directory
        (None when it names none, or the cultivar file is not a plain name inside the run)."""
        cultivar = lines[rundir.INPUT_LINES["cultivar"] - 1]
        if not rundir.is_plain_relative(cultivar):
            return None
        return rundir.crop_file_of(path, cultivar)

    # -- state -----------------------------------------------------------------------------

    def state(self, name, path):
        job = self.jobs.get(name)
        if job is not None and job.running():
            return "running", job
        status = read_status(path)
        if status is not None and status.get("outcome"):
            return {"simulated": "simulated", "interrupted": "interrupted"}.get(
                status["outcome"], "failed"), job
        summary = self.run_list(path)[15]
        if summary and os.path.isfile(os.path.join(path, summary)):
            return "simulated", job
        return "never run", job

    def results_summary(self, path, status):
        """The summary file of the run's last results (a season that ended, run by the studio
        or not), or None when it has none."""
        lines = self.run_list(path)
        if not lines[15] or not rundir.is_plain_relative(lines[15]):
            return None
        summary = os.path.join(path, lines[15])
        return summary if os.path.isfile(summary) and inside(path, summary) else None

    def run_view(self, name, details=True):
        path = self.existing_run(name)
        state, job = self.state(name, path)
        status = read_status(path) or {}
        running = state == "running"
        view = {"name": name, "state": state}
        summary_path = self.results_summary(path, status or None)
        view["figures"] = headline_figures(summary_path) if summary_path else {}
        if not details:
            return view
        results = status.get("results") or {}
        view["phase"] = job.phase if running else None
        view["progress"] = job.progress if running else (
            1.0 if state == "simulated" else 0.0)
        view["exit_status"] = None if running else status.get("exit_status")
        view["error"] = None if running else status.get("error")
        view["results"] = ({"ended": results.get("ended"),
                            "current": state in ("simulated", "running")
                            and status.get("outcome") == "simulated"}
                           if summary_path else None)
        view["summary"] = None
        if summary_path:
            with open(summary_path, encoding="latin-1") as f:
                view["summary"] = f.read()
        pictures, stamp = [], 0
        plots = self.plots_dir(path)
        if plots and summary_path:
            for entry in os.listdir(plots):
                full = os.path.join(plots, entry)
                if entry.endswith(".png") and FILE_PATTERN.fullmatch(entry) and \
                        os.path.isfile(full) and not os.path.islink(full):
                    pictures.append(entry)
                    stamp = max(stamp, int(os.stat(full).st_mtime_ns // 1000))
        pictures.sort(key=lambda p: (p != "dashboard.png", p))
        view["pictures"] = ["/runs/%s/plots/%s" % (name, p) for p in pictures]
        view["pictures_version"] = "%d-%d" % (len(pictures), stamp)
        view["plot_note"] = job.plot_note if running else status.get("plot_note")
        pictures_state = results.get("pictures")
        if not running and pictures_state == "interrupted":
            view["plot_note"] = ("the pictures were not all drawn: the studio stopped while "
                                 "drawing them (run again to draw them)")
        lines = self.run_list(path)
        outputs = set(results.get("outputs") or []) | \
            rundir.RunList(lines[:rundir.RUN_LIST_LINES]).output_names()
        files = []
        if summary_path:
            for entry in sorted(os.listdir(path)):
                full = os.path.join(path, entry)
                if os.path.isfile(full) and not os.path.islink(full) and (
                        entry in outputs or re.fullmatch(r"(Z\d\d|Target\d+|gridbldr|events)"
                                                         r"\.txt", entry)):
                    files.append({"name": entry, "url": "/runs/%s/files/%s" % (name, entry),
                                  "bytes": os.path.getsize(full)})
        view["files"] = files
        return view

    # -- running ---------------------------------------------------------------------------

    def start(self, name):
        path = self.existing_run(name)
        lines = self.run_list(path)
        for number in range(rundir.LAST_INPUT_LINE + 1, rundir.RUN_LIST_LINES + 1):
            output = lines[number - 1]
            if not rundir.is_plain_relative(output) or not inside(path, os.path.join(
                    path, os.path.dirname(output) or ".")):
                raise RequestError(403, "Run.dat, line %d: the output %s would lie outside the "
                                   "run directory" % (number, output))
        with self.run_lock(name):
            job = self.jobs.get(name)
            if job is not None and job.running():
                raise RequestError(409, "run %s is already running" % name)
            try:
                description = self.describe(path)
            except RequestError as error:
                status = read_status(path) or {}
                status.update({"outcome": "failed", "exit_status": 2,
                               "error": "; ".join(error.problems) or str(error)})
                write_status(path, status)
                raise
            job = Job(self, name, path, description["days"]["start"], description["days"]["end"])
            self.jobs[name] = job
            job.start()
        return job

    def cancel(self, name):
        self.existing_run(name)
        job = self.jobs.get(name)
        if job is None or not job.running():
            raise RequestError(409, "run %s is not running" % name)
        job.cancel()

    # -- inputs ----------------------------------------------------------------------------

    def inputs(self, name):
        """The --describe JSON of a run and the version of its inputs."""
        path = self.existing_run(name)
        with self.run_lock(name):
            return self.describe(path), self.version(path)

    def changed_files(self, path, inputs, current, lines):
        """The text of each file whose section in inputs differs from the run's files."""
        if not isinstance(inputs, dict):
            raise RequestError(400, "expected a JSON object in the form of GET .../inputs")
        events = inputs.get("events", {})
        if not isinstance(events, dict):
            raise RequestError(400, "expected the events as an object")
        texts = {}
        for section, line in SECTION_LINES.items():
            file_name = lines[line - 1]
            if section in ("fertilization", "spray", "irrigation"):
                if section not in events and not (section == "irrigation"
                                                  and "irrigation_method" in events):
                    continue
                keys = (section,) + (("irrigation_method", "irrigation_values")
                                     if section == "irrigation" else ())
                new = {k: events.get(k, current["events"].get(k)) for k in keys}
                old = {k: current["events"].get(k) for k in keys}
                if section != "irrigation":
                    new, old = new[section], old[section]
            else:
                if section not in inputs:
                    continue
                new, old = inputs[section], current[section]
            if new == old:
                continue
            if not rundir.is_plain_relative(file_name):
                raise RequestError(403, "the %s file %s is not inside the run directory"
                                   % (section, file_name))
            target = confined(path, file_name, "the %s file" % section)
            crop_file = current["crop"]["file"] if section == "cultivar" else ""
            text = write_section(section, new, target, crop_file)
            try:
                unchanged = write_section(section, old, target, crop_file) == text
            except RequestError:
                unchanged = False
            if not unchanged:
                texts[file_name] = text
        if "crop" in inputs:
            crop = inputs["crop"]
            if not isinstance(crop, dict):
                raise RequestError(400, "expected the crop parameters as {\"parameters\": [...]}")
            new = crop.get("parameters")
            old = current["crop"]["parameters"]
            pairs = [(p.get("name"), p.get("value")) if isinstance(p, dict) else p
                     for p in new] if isinstance(new, list) else new
            if pairs != [(p["name"], p["value"]) for p in old]:
                if not current["crop"]["file"]:
                    raise RequestError(409, "the cultivar file names no crop parameter file: "
                                       "attach one first (POST .../crop)")
                relative = self.crop_file(path, lines)
                if not relative or not rundir.is_plain_relative(relative):
                    raise RequestError(403, "the crop parameter file %s is not inside the run "
                                       "directory" % current["crop"]["file"])
                target = confined(path, relative, "the crop parameter file")
                texts[relative] = crop_text(new, [p["name"] for p in old], target)
        return texts

    def save_inputs(self, name, inputs, validate_only=False, version=None):
        """Checks the sections of inputs that differ from the run's files in a scratch copy
        with tavo --check and, when it passes (and version is the inputs' current version),
        puts the new files in place as one set, the old ones kept in the run's history.
        Returns the new description with the check's warnings, and the new version."""
        path = self.existing_run(name)
        with self.run_lock(name):
            current = self.describe(path)
            lines = self.run_list(path)
            if not validate_only:
                if version is None:
                    raise RequestError(428, "a save needs the If-Match header: the ETag of the "
                                       "inputs it changes (GET .../inputs)")
                if version != self.version(path):
                    raise RequestError(412, "the inputs changed since they were read: load them "
                                       "again", headers={"ETag": self.version(path)})
            texts = self.changed_files(path, inputs, current, lines)
            return self.check_and_save(name, path, texts, lines, validate_only)

    def attach_crop(self, name, file_name, version=None):
        """Writes a new crop parameter file with the model's own values beside the run's
        cultivar file and names it there, checked and saved as one set like a save of the
        inputs. Returns the new description with the check's warnings, and the new version."""
        path = self.existing_run(name)
        if not isinstance(file_name, str) or not re.fullmatch(CROP_FILE_PATTERN, file_name):
            raise RequestError(400, "expected the crop parameter file as a plain name ending in "
                               "\".crop\" (letters, digits, '.', '_', '-'), found %s"
                               % json.dumps(file_name)[:100])
        with self.run_lock(name):
            current = self.describe(path)
            lines = self.run_list(path)
            if version is None:
                raise RequestError(428, "attaching a crop file needs the If-Match header: the "
                                   "ETag of the inputs (GET .../inputs)")
            if version != self.version(path):
                raise RequestError(412, "the inputs changed since they were read: load them "
                                   "again", headers={"ETag": self.version(path)})
            if current["crop"]["file"]:
                raise RequestError(409, "the cultivar file names the crop parameter file %s "
                                   "already" % current["crop"]["file"])
            cultivar = lines[rundir.INPUT_LINES["cultivar"] - 1]
            if not rundir.is_plain_relative(cultivar):
                raise RequestError(403, "the cultivar file %s is not inside the run directory"
                                   % cultivar)
            cultivar_path = confined(path, cultivar, "the cultivar file")
            relative = os.path.normpath(os.path.join(os.path.dirname(cultivar), file_name))
            target = confined(path, relative, "the crop parameter file")
            if os.path.lexists(target):
                raise RequestError(409, "a file %s exists already: choose another name"
                                   % relative)
            # The cultivar file stays as it is, with the name on a line of its own after it.
            with open(cultivar_path, encoding="latin-1") as f:
                cultivar_text = f.read()
            known = current["crop"]["parameters"]
            texts = {
                cultivar: cultivar_text.rstrip() + "\n" + file_name + "\n",
                relative: crop_text([{"name": p["name"], "value": p["default"]} for p in known],
                                    [p["name"] for p in known], target,
                                    ["# crop parameters: KEY VALUE (docs/inputs.md); the model's "
                                     "own values"]),
            }
            return self.check_and_save(name, path, texts, lines, False)

    def check_and_save(self, name, path, texts, lines, validate_only):
        """Checks the run with the files of texts in a scratch copy and, unless validate_only,
        puts them in place as one set, the previous files kept in the run's history."""
        with tempfile.TemporaryDirectory(prefix="tavo-studio-") as scratch:
            copy = os.path.join(scratch, "run")
            copy_inputs(path, copy, lines)
            for file_name, text in texts.items():
                target = os.path.join(copy, file_name)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w", encoding="latin-1") as f:
                    f.write(text)
            problems, warnings = self.check(copy)
            if problems:
                raise RequestError(400, "the inputs cannot be used", problems)
            if validate_only or not texts:
                description = self.describe(copy)
                return self.with_warnings(description, warnings, lines), self.version(path)
        job = self.jobs.get(name)
        if job is not None and job.running():
            raise RequestError(409, "run %s is running: save when it has ended" % name)
        stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S-%f")
        history = os.path.join(path, HISTORY_DIR, stamp)
        for file_name in texts:
            target = os.path.join(path, file_name)
            if os.path.isfile(target):
                kept = os.path.join(history, file_name)
                os.makedirs(os.path.dirname(kept), exist_ok=True)
                shutil.copy2(target, kept)
        save_files(path, texts)
        return self.with_warnings(self.describe(path), warnings, lines), self.version(path)

    @staticmethod
    def with_warnings(description, warnings, lines):
        description["warnings"] = [field_of_problem(w, lines) for w in warnings]
        return description

    def copy_run(self, name, new_name, inputs=None):
        """A new run with the inputs of name, changed by inputs (the form's) when given."""
        path = self.existing_run(name)
        target = self.run_path(new_name)
        with self.lock:
            if os.path.lexists(target):
                raise RequestError(409, "a run %s exists already" % new_name)
            copy_inputs(path, target, self.run_list(path), extra=["README.md"])
        if inputs is not None:
            try:
                self.save_inputs(new_name, inputs, version=self.version(target))
            except Exception:
                shutil.rmtree(target, ignore_errors=True)
                raise


class Job:
    """One season running in the background, in phases: preparing the scratch copy,
    simulating (tavo, its progress from the soil times it prints), saving the results (the
    outputs moved into the run), drawing the pictures (tools/tavo-plot). Cancel stops any
    phase: before the results are saved the run keeps its last results."""

    def __init__(self, studio, name, path, start_day, end_day):
        self.studio, self.name, self.path = studio, name, path
        self.start_day, self.end_day = start_day, end_day
        self.progress = 0.0
        self.phase = "preparing"
        self.plot_note = None
        self.process = None
        self.process_lock = threading.Lock()
        self.cancelled = threading.Event()
        self.done = threading.Event()
        self.started = now()

    def running(self):
        return not self.done.is_set()

    def start(self):
        threading.Thread(target=self.work, daemon=True, name="run " + self.name).start()

    def cancel(self):
        self.cancelled.set()
        with self.process_lock:
            process = self.process
        if process is not None:
            stop(process)

    def mark(self, phase, **more):
        """Records the phase in the run's status, for a studio started after this one stops."""
        self.phase = phase
        status = read_status(self.path) or {}
        status["running"] = dict({"phase": phase, "started": self.started,
                                  "pid": os.getpid()}, **more)
        write_status(self.path, status)

    def launch(self, command, **options):
        """Starts a process in a session of its own (so that cancel reaches its children);
        None when the run was cancelled before."""
        with self.process_lock:
            if self.cancelled.is_set():
                return None
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                            start_new_session=True, text=True, **options)
            return self.process

    def work(self):
        scratch = None
        outcome = {"outcome": "failed", "exit_status": None, "error": "cancelled"}
        try:
            os.makedirs(self.studio.scratch_root, exist_ok=True)
            scratch = tempfile.mkdtemp(prefix=self.name + "-", dir=self.studio.scratch_root)
            self.mark("preparing", scratch=scratch)
            copy = os.path.join(scratch, "run")
            copied = set(rundir.copy_inputs(self.path, copy))
            self.phase = "simulating"
            status, messages = self.simulate(copy)
            if self.cancelled.is_set():
                outcome["exit_status"] = status if status not in (0, None) else -1
                return
            if status != 0:
                errors = [m for m in messages if " not found: " not in m]
                outcome.update({"exit_status": status, "error": "\n".join(errors)
                                or "tavo ended with status %d" % status})
                return
            outputs = sorted(output_files(copy, copied))
            ended = now()
            self.mark("saving the results", scratch=copy, outputs=outputs, ended=ended)
            previous = (read_status(self.path) or {}).get("results")
            replace_outputs(self.path, copy, outputs, previous)
            plots = self.studio.plots_dir(self.path)
            if plots:
                for entry in os.listdir(plots):
                    if entry.endswith(".png"):
                        os.remove(os.path.join(plots, entry))
            outcome = {"outcome": "simulated", "exit_status": 0, "error": None,
                       "results": {"outputs": outputs, "ended": ended, "pictures": "drawing"}}
            record = read_status(self.path) or {}
            record.update(outcome)
            write_status(self.path, record)
            self.progress = 1.0
            self.mark("drawing the pictures")
            outcome["results"]["pictures"], outcome["plot_note"] = self.draw(scratch)
        except (OSError, RequestError, rundir.UnsafeName) as error:
            if outcome.get("outcome") == "simulated":  # the results are in place already
                outcome["results"]["pictures"] = "failed"
                outcome["plot_note"] = "the pictures could not be drawn: %s" % error
            else:
                outcome.update({"outcome": "failed", "exit_status": None,
                                "error": "the run could not be prepared or saved: %s" % error})
        finally:
            record = read_status(self.path) or {}
            record.pop("running", None)
            record.update(outcome)
            try:
                write_status(self.path, record)
            finally:
                if scratch:
                    shutil.rmtree(scratch, ignore_errors=True)
                self.done.set()

    def simulate(self, copy):
        """Runs tavo on the scratch copy; its exit status (None when cancelled before it
        started) and its messages."""
        with tempfile.TemporaryFile(mode="w+") as err:
            process = self.launch([self.studio.tavo, copy], stdout=subprocess.PIPE, stderr=err,
                                  cwd=copy)
            if process is None:
                return None, []
            self.mark("simulating", scratch=os.path.dirname(copy), process=process.pid)
            span = max(self.end_day + 1 - self.start_day, 1)
            for line in process.stdout:
                match = SOIL_TIME.match(line)
                if match:
                    self.progress = min(max((float(match.group(1)) - self.start_day) / span,
                                            0.0), 1.0)
            status = process.wait()
            err.seek(0)
            text = err.read().replace(copy + os.sep, "").replace(copy, self.name)
            return status, [m[len("tavo: "):] for m in text.splitlines()
                            if m.startswith("tavo: ")]

    def draw(self, scratch):
        """Draws the pictures into the scratch directory with tools/tavo-plot, moving each into
        RUN/plots as it is written; the pictures' state and a note."""
        plots = self.studio.plots_dir(self.path, create=True)
        if plots is None:
            return "none", "the pictures are not drawn: plots is not a folder of the run"
        out = os.path.join(scratch, "plots")
        with tempfile.TemporaryFile(mode="w+") as err:
            process = self.launch([PYTHON, TAVO_PLOT, self.path, "--out", out,
                                   "--jobs", str(self.studio.plot_jobs)],
                                  stdout=subprocess.PIPE, stderr=err)
            if process is None:
                return "cancelled", "drawing the pictures was cancelled"
            self.mark("drawing the pictures", process=process.pid)
            count = 0
            for line in process.stdout:
                if line.startswith("wrote "):
                    picture = os.path.basename(line[len("wrote "):].rstrip("\n"))
                    source = os.path.join(out, picture)
                    if FILE_PATTERN.fullmatch(picture) and os.path.isfile(source):
                        os.replace(source, os.path.join(plots, picture))
                        count += 1
            status = process.wait()
            err.seek(0)
            message = err.read().strip()
        if self.cancelled.is_set():
            return "cancelled", "drawing the pictures was cancelled after %d" % count
        if status != 0:
            return "failed", message or "tavo-plot ended with status %d" % status
        return "complete", None


def stop(process):
    """SIGTERM to the process's session, SIGKILL when it is still there after a while."""
    def signal_group(number):
        try:
            os.killpg(process.pid, number)
        except (ProcessLookupError, PermissionError):
            pass

    signal_group(signal.SIGTERM)

    def wait_then_kill():
        try:
            process.wait(timeout=STOP_SECONDS)
        except subprocess.TimeoutExpired:
            signal_group(signal.SIGKILL)

    threading.Thread(target=wait_then_kill, daemon=True).start()


def output_files(copy, inputs):
    """The files a season wrote into its scratch copy: every file that is not an input."""
    found = []
    for directory, folders, files in os.walk(copy):
        folders[:] = [f for f in folders if not os.path.islink(os.path.join(directory, f))]
        for entry in files:
            relative = os.path.relpath(os.path.join(directory, entry), copy)
            if relative not in inputs and not os.path.islink(os.path.join(directory, entry)):
                found.append(relative)
    return found


def replace_outputs(path, copy, outputs, previous):
    """Moves the season's outputs from its scratch copy into the run, and removes outputs of
    the previous results that this season did not write. Every destination is confined."""
    for relative in outputs:
        source = os.path.join(copy, relative)
        if not os.path.isfile(source):
            continue  # moved already (a replacement finished after a restart)
        target = confined(path, relative, "the output")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        confined(path, os.path.dirname(relative) or ".", "the output folder")
        os.replace(source, target)
    for relative in (previous or {}).get("outputs") or []:
        if relative not in outputs and rundir.is_plain_relative(relative):
            try:
                os.remove(confined(path, relative, "the output"))
            except (OSError, RequestError):
                pass


def save_files(path, texts):
    """Writes files of the run as one set: staged in RUN/.studio-staging, committed by
    renaming the manifest into place, then each moved over its file."""
    staging = os.path.join(path, STAGING_DIR)
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    names = sorted(texts)
    for index, name in enumerate(names):
        with open(os.path.join(staging, "%03d" % index), "w", encoding="latin-1") as f:
            f.write(texts[name])
            f.flush()
            os.fsync(f.fileno())
    manifest = os.path.join(staging, "manifest.json")
    with open(manifest + ".new", "w") as f:
        json.dump(names, f)
        f.flush()
        os.fsync(f.fileno())
    os.replace(manifest + ".new", manifest)  # the set is saved from here on
    finish_staged_save(path)


def finish_staged_save(path):
    """Completes a committed save (its manifest in place) and drops an uncommitted one."""
    staging = os.path.join(path, STAGING_DIR)
    if os.path.islink(staging) or not os.path.isdir(staging):
        return
    manifest = os.path.join(staging, "manifest.json")
    if os.path.isfile(manifest):
        with open(manifest) as f:
            names = json.load(f)
        for index, name in enumerate(names):
            staged = os.path.join(staging, "%03d" % index)
            if os.path.isfile(staged) and rundir.is_plain_relative(name):
                target = confined(path, name, "the input")
                os.makedirs(os.path.dirname(target), exist_ok=True)
                os.replace(staged, target)
    shutil.rmtree(staging, ignore_errors=True)


def read_status(path):
    try:
        with open(os.path.join(path, STATUS_FILE)) as f:
            status = json.load(f)
    except (OSError, ValueError):
        return None
    if not isinstance(status, dict):
        return None
    if "outcome" not in status and "exit_status" in status:  # written by an earlier studio
        status["outcome"] = "simulated" if status["exit_status"] == 0 else "failed"
    return status


def write_status(path, record):
    target = os.path.join(path, STATUS_FILE)
    with open(target + ".new", "w") as f:
        json.dump(record, f)
    os.replace(target + ".new", target)


def copy_inputs(source, target, lines, extra=()):
    """Copies a run's inputs into a new directory; a name reaching outside is refused."""
    try:
        rundir.copy_inputs(source, target, rundir.RunList(lines[:rundir.RUN_LIST_LINES]), extra)
    except rundir.UnsafeName as error:
        raise RequestError(403, str(error))

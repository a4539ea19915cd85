"""The run directories under the studio's root, their state, and the seasons running in the
background."""

import datetime
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading

from .. import rundir
from ..summary import headline_figures
from .errors import RequestError
from .forms import SECTION_LINES, write_section

TOOLS = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
TAVO_PLOT = os.path.join(TOOLS, "tavo-plot")
NAME_PATTERN = re.compile(r"[A-Za-z0-9][A-Za-z0-9_.-]{0,63}")
STATUS_FILE = ".studio-status.json"
HISTORY_DIR = ".studio-history"
SOIL_TIME = re.compile(r"^\s*(\d+(?:\.\d*)?)\s*$")


class Studio:
    def __init__(self, root, tavo):
        self.root = os.path.realpath(root)
        self.tavo = tavo
        self.jobs = {}
        self.lock = threading.Lock()

    def run_path(self, name):
        """The run directory of a name from a request: one plain name, inside the root."""
        if not isinstance(name, str) or not NAME_PATTERN.fullmatch(name) or ".." in name:
            raise RequestError(400, "a run name is letters, digits, '.', '_' and '-' (no '..')")
        path = os.path.join(self.root, name)
        if os.path.islink(path) or os.path.dirname(os.path.realpath(path)) != self.root:
            raise RequestError(403, "run %s lies outside the studio's root" % name)
        return path

    def existing_run(self, name):
        path = self.run_path(name)
        if not os.path.isfile(os.path.join(path, "Run.dat")):
            raise RequestError(404, "no run directory %s (with a Run.dat)" % name)
        return path

    def run_names(self):
        return rundir.run_directories(self.root, NAME_PATTERN)

    # -- the simulator ---------------------------------------------------------------------

    def tavo_command(self, *arguments, timeout=120):
        result = subprocess.run([self.tavo] + list(arguments), capture_output=True, text=True,
                                timeout=timeout)
        return result.returncode, result.stdout, result.stderr

    def check(self, path):
        """The problems --check finds in a run directory (empty when the run can start)."""
        status, _, err = self.tavo_command("--check", path)
        problems = [line[len("tavo: "):] if line.startswith("tavo: ") else line
                    for line in err.splitlines() if line.strip()]
        if status != 0 and not problems:
            problems = ["tavo --check ended with status %d" % status]
        return problems

    def describe(self, path):
        status, out, err = self.tavo_command("--describe", path)
        if status != 0:
            problems = [line[len("tavo: "):] if line.startswith("tavo: ") else line
                        for line in err.splitlines() if line.strip()]
            raise RequestError(422, "the run's inputs cannot be used", problems)
        return json.loads(out)

    # -- state -----------------------------------------------------------------------------

    def run_list(self, path):
        lines = rundir.run_list_lines(os.path.join(path, rundir.RUN_LIST))
        return lines + [""] * (rundir.RUN_LIST_LINES - len(lines))

    def state(self, name, path):
        job = self.jobs.get(name)
        if job is not None and job.running():
            return "running", job
        status = read_status(path)
        if status is not None:
            return ("simulated" if status.get("exit_status") == 0 else "failed"), job
        summary = self.run_list(path)[15]
        if summary and os.path.isfile(os.path.join(path, summary)):
            return "simulated", job
        return "never run", job

    def run_view(self, name, details=True):
        path = self.existing_run(name)
        state, job = self.state(name, path)
        view = {"name": name, "state": state}
        status = read_status(path) or {}
        lines = self.run_list(path)
        summary_path = os.path.join(path, lines[15]) if lines[15] else None
        figures = {}
        if state == "simulated" and summary_path and os.path.isfile(summary_path):
            figures = headline_figures(summary_path)
        view["figures"] = figures
        if not details:
            return view
        view["progress"] = job.progress if state == "running" else (
            1.0 if state == "simulated" else 0.0)
        view["phase"] = job.phase if state == "running" else None
        view["exit_status"] = None if state == "running" else status.get("exit_status")
        view["error"] = None if state == "running" else status.get("error")
        view["summary"] = None
        if state == "simulated" and summary_path and os.path.isfile(summary_path):
            with open(summary_path, encoding="latin-1") as f:
                view["summary"] = f.read()
        plots = os.path.join(path, "plots")
        pictures = sorted(p for p in os.listdir(plots) if p.endswith(".png")) \
            if os.path.isdir(plots) and state != "running" else []
        pictures.sort(key=lambda p: (p != "dashboard.png", p))
        view["pictures"] = ["/runs/%s/plots/%s" % (name, p) for p in pictures]
        view["plot_note"] = status.get("plot_note")
        outputs = rundir.RunList(lines[:rundir.RUN_LIST_LINES]).output_names()
        files = []
        for entry in sorted(os.listdir(path)):
            full = os.path.join(path, entry)
            if os.path.isfile(full) and not os.path.islink(full) and (
                    entry in outputs or re.match(r"^(Z\d\d|Target\d+|gridbldr|events)\.txt$",
                                                 entry) or entry == lines[16]):
                files.append({"name": entry, "url": "/runs/%s/files/%s" % (name, entry),
                              "bytes": os.path.getsize(full)})
        view["files"] = files if state != "running" else []
        return view

    # -- running ---------------------------------------------------------------------------

    def start(self, name):
        path = self.existing_run(name)
        with self.lock:
            job = self.jobs.get(name)
            if job is not None and job.running():
                raise RequestError(409, "run %s is already running" % name)
            try:
                description = self.describe(path)
            except RequestError as error:
                write_status(path, {"exit_status": 2, "error": "; ".join(error.problems)})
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

    def save_inputs(self, name, inputs, validate_only=False):
        """Writes the sections of inputs that differ from the run's files into a scratch copy,
        checks it with tavo --check and, when it passes, puts the new files in place (the old
        ones go into the run's history). Returns the new description."""
        path = self.existing_run(name)
        if not isinstance(inputs, dict):
            raise RequestError(400, "expected a JSON object in the form of GET .../inputs")
        current = self.describe(path)
        lines = self.run_list(path)
        texts = {}
        for section, line in SECTION_LINES.items():
            file_name = lines[line - 1]
            if section in ("fertilization", "spray", "irrigation"):
                events = inputs.get("events", {})
                if section not in events and not (section == "irrigation"
                                                  and "irrigation_method" in events):
                    continue
                new = {k: events.get(k, current["events"].get(k)) for k in
                       (section,) + (("irrigation_method", "irrigation_values")
                                     if section == "irrigation" else ())}
                old = {k: current["events"].get(k) for k in new}
            else:
                if section not in inputs:
                    continue
                new, old = inputs[section], current[section]
            if new == old:
                continue
            if not file_name or os.path.isabs(file_name) or ".." in file_name.split("/"):
                raise RequestError(400, "the %s file %s is not inside the run directory"
                                   % (section, file_name))
            if section != "irrigation":
                new = new[section] if section in ("fertilization", "spray") else new
            texts[file_name] = write_section(section, new, os.path.join(path, file_name))
        with tempfile.TemporaryDirectory(prefix="tavo-studio-") as scratch:
            copy = os.path.join(scratch, "run")
            copy_inputs(path, copy, lines)
            for file_name, text in texts.items():
                target = os.path.join(copy, file_name)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w", encoding="latin-1") as f:
                    f.write(text)
            problems = self.check(copy)
            if problems:
                raise RequestError(400, "the inputs cannot be used", problems)
            if validate_only or not texts:
                return self.describe(copy)
        with self.lock:
            job = self.jobs.get(name)
            if job is not None and job.running():
                raise RequestError(409, "run %s is running: save when it has ended" % name)
            stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S-%f")
            history = os.path.join(path, HISTORY_DIR, stamp)
            for file_name, text in texts.items():
                target = os.path.join(path, file_name)
                if os.path.isfile(target):
                    kept = os.path.join(history, file_name)
                    os.makedirs(os.path.dirname(kept), exist_ok=True)
                    shutil.copy2(target, kept)
                with open(target + ".studio-new", "w", encoding="latin-1") as f:
                    f.write(text)
                os.replace(target + ".studio-new", target)
        return self.describe(path)

    def copy_run(self, name, new_name):
        path = self.existing_run(name)
        target = self.run_path(new_name)
        with self.lock:
            if os.path.exists(target):
                raise RequestError(409, "a run %s exists already" % new_name)
            copy_inputs(path, target, self.run_list(path), extra=["README.md"])


class Job:
    """One season running in the background: the tavo process, its progress from the soil
    times it prints, and tools/tavo-plot once it has ended."""

    def __init__(self, studio, name, path, start_day, end_day):
        self.studio, self.name, self.path = studio, name, path
        self.start_day, self.end_day = start_day, end_day
        self.progress = 0.0
        self.phase = "simulating"
        self.process = None
        self.cancelled = False
        self.done = threading.Event()

    def running(self):
        return not self.done.is_set()

    def start(self):
        remove_status(self.path)
        for leftover in (os.path.join(self.path, "plots"),):
            shutil.rmtree(leftover, ignore_errors=True)
        self.err = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([self.studio.tavo, self.path], stdout=subprocess.PIPE,
                                        stderr=self.err, stdin=subprocess.DEVNULL, text=True)
        threading.Thread(target=self.follow, daemon=True).start()

    def follow(self):
        span = max(self.end_day + 1 - self.start_day, 1)
        try:
            for line in self.process.stdout:
                match = SOIL_TIME.match(line)
                if match:
                    self.progress = min(max((float(match.group(1)) - self.start_day) / span,
                                            0.0), 1.0)
            status = self.process.wait()
            self.err.seek(0)
            messages = [l for l in self.err.read().splitlines() if l.startswith("tavo: ")]
            self.err.close()
            record = {"exit_status": status, "error": None, "plot_note": None}
            if self.cancelled:
                record["error"] = "cancelled"
                record["exit_status"] = status if status != 0 else -1
            elif status != 0:
                errors = [m[len("tavo: "):] for m in messages if " not found: " not in m]
                record["error"] = "\n".join(errors) or "tavo ended with status %d" % status
            else:
                self.phase = "drawing the pictures"
                record["plot_note"] = self.plot()
            write_status(self.path, record)
        finally:
            self.done.set()

    def plot(self):
        try:
            result = subprocess.run(["/usr/bin/python3", TAVO_PLOT, self.path],
                                    capture_output=True, text=True, timeout=300)
        except (OSError, subprocess.TimeoutExpired) as error:
            return "tavo-plot could not run: %s" % error
        return None if result.returncode == 0 else result.stderr.strip()

    def cancel(self):
        self.cancelled = True
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()


def read_status(path):
    try:
        with open(os.path.join(path, STATUS_FILE)) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def write_status(path, record):
    with open(os.path.join(path, STATUS_FILE), "w") as f:
        json.dump(record, f)


def remove_status(path):
    try:
        os.remove(os.path.join(path, STATUS_FILE))
    except OSError:
        pass


def copy_inputs(source, target, lines, extra=()):
    """Copies a run's inputs into a new directory; a name reaching outside is refused."""
    try:
        rundir.copy_inputs(source, target, rundir.RunList(lines[:rundir.RUN_LIST_LINES]), extra)
    except rundir.UnsafeName as error:
        raise RequestError(403, str(error))

"""The history of a run's saves: before the studio writes input files it keeps the previous
versions in ".studio-history/TIME/". A save can be restored: its files go back in place (after
the inputs so restored pass a check), and the versions they replace become a history entry of
their own, so a restore can itself be undone."""

import datetime
import os
import re
import shutil
import tempfile

HISTORY_DIR = ".studio-history"
ENTRY_PATTERN = re.compile(r"^\d{8}-\d{6}-\d{6}$")


class HistoryError(ValueError):
    def __init__(self, status, message, problems=None):
        super().__init__(message)
        self.status = status
        self.problems = problems or []


def stamp_now():
    return datetime.datetime.now().strftime("%Y%m%d-%H%M%S-%f")


def entry_files(directory):
    """The regular files of a history entry, as names relative to it."""
    files = []
    for folder, subfolders, names in os.walk(directory):
        subfolders[:] = [s for s in subfolders if not os.path.islink(os.path.join(folder, s))]
        for name in names:
            full = os.path.join(folder, name)
            if os.path.isfile(full) and not os.path.islink(full):
                files.append(os.path.relpath(full, directory))
    return sorted(files)


def entries(path):
    """[{"id", "time" (ISO), "files"}], the newest first."""
    history = os.path.join(path, HISTORY_DIR)
    if not os.path.isdir(history) or os.path.islink(history):
        return []
    found = []
    for name in sorted(os.listdir(history), reverse=True):
        full = os.path.join(history, name)
        if ENTRY_PATTERN.match(name) and os.path.isdir(full) and not os.path.islink(full):
            when = datetime.datetime.strptime(name, "%Y%m%d-%H%M%S-%f")
            found.append({"id": name, "time": when.isoformat(timespec="seconds"),
                          "files": entry_files(full)})
    return found


def keep(path, names, stamp=None):
    """Copies the current versions of `names` (relative to the run) into a new entry."""
    stamp = stamp or stamp_now()
    target = os.path.join(path, HISTORY_DIR, stamp)
    for name in names:
        current = os.path.join(path, name)
        if os.path.isfile(current):
            kept = os.path.join(target, name)
            os.makedirs(os.path.dirname(kept), exist_ok=True)
            shutil.copy2(current, kept)
    return stamp


def write_each(path, texts):
    """Writes files of the run (name: text), each replaced at once."""
    for name, text in texts.items():
        target = os.path.join(path, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target + ".studio-new", "w", encoding="latin-1", newline="") as f:
            f.write(text)
        os.replace(target + ".studio-new", target)


def restore(path, entry, copy_inputs, check, write_files=write_each):
    """Puts the files of a history entry back. `copy_inputs(source, target)` copies a run's
    inputs into a new directory; `check(directory)` gives the problems of a run directory;
    `write_files(path, texts)` writes the restored files (as one set, where it can). Returns the
    id of the entry that keeps the replaced versions."""
    if not isinstance(entry, str) or not ENTRY_PATTERN.match(entry):
        raise HistoryError(400, "expected a history entry as YYYYMMDD-HHMMSS-FFFFFF")
    directory = os.path.join(path, HISTORY_DIR, entry)
    if not os.path.isdir(directory) or os.path.islink(directory):
        raise HistoryError(404, "no saved version %s" % entry)
    files = entry_files(directory)
    for name in files:
        target = os.path.realpath(os.path.join(path, name))
        if not target.startswith(os.path.realpath(path) + os.sep):
            raise HistoryError(403, "%s lies outside the run directory" % name)
    with tempfile.TemporaryDirectory(prefix="tavo-restore-") as scratch:
        copy = os.path.join(scratch, "run")
        copy_inputs(path, copy)
        for name in files:
            os.makedirs(os.path.dirname(os.path.join(copy, name)), exist_ok=True)
            shutil.copy2(os.path.join(directory, name), os.path.join(copy, name))
        problems = check(copy)
        if problems:
            raise HistoryError(400, "the saved version cannot be used now", problems)
    texts = {}
    for name in files:
        with open(os.path.join(directory, name), encoding="latin-1", newline="") as f:
            texts[name] = f.read()
    kept = keep(path, files)
    write_files(path, texts)
    return kept

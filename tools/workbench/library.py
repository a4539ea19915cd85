"""New runs from the bundled library, and deleting and renaming runs. The library is the run
directories of examples/ (and of its folders of fitted cultivars, when their inputs are all
there) and the fitted cultivar files of examples/cultivars and examples/fitted."""

import os
import re
import shutil

RUN_LIST_LINES = 17
CULTIVAR_FOLDERS = ("cultivars", "fitted")
NAME_PATTERN = re.compile(r"^[A-Za-z0-9][A-Za-z0-9_.-]{0,63}$")


class LibraryError(ValueError):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def run_list(path):
    with open(os.path.join(path, "Run.dat"), encoding="latin-1") as f:
        lines = [line.rstrip("\r\n") for line in f]
    return (lines + [""] * RUN_LIST_LINES)[:RUN_LIST_LINES]


def plain(name):
    return bool(name) and not os.path.isabs(name) and ".." not in re.split(r"[/\\]", name)


def copy_inputs(source, target):
    """Copies a run's inputs (Run.dat, "tout.txt", the files of lines 1 to 13 with plain
    relative names, regular files only) into the new directory `target`."""
    os.makedirs(target)
    root = os.path.realpath(source)
    for name in ["Run.dat", "tout.txt"] + run_list(source)[:13]:
        full = os.path.join(source, name)
        if not plain(name) or os.path.islink(full) or not os.path.isfile(full) or \
                not os.path.realpath(full).startswith(root + os.sep):
            continue
        destination = os.path.join(target, name)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        shutil.copy2(full, destination)


def complete(path):
    """A run directory whose input files (lines 1 and 3 to 12) all lie in it."""
    lines = run_list(path)
    return all(plain(lines[i]) and os.path.isfile(os.path.join(path, lines[i]))
               for i in [0] + list(range(2, 12)))


def first_line(path):
    try:
        with open(path, encoding="latin-1") as f:
            return f.readline().strip()
    except OSError:
        return ""


def readme_title(path):
    line = first_line(os.path.join(path, "README.md"))
    return line.lstrip("# ").strip()


def catalogue(examples):
    """{"examples": [{"id", "title"}], "cultivars": [{"id", "name", "description"}]}."""
    found = {"examples": [], "cultivars": []}
    if not os.path.isdir(examples):
        return found
    for name in sorted(os.listdir(examples)):
        path = os.path.join(examples, name)
        if os.path.isfile(os.path.join(path, "Run.dat")) and complete(path):
            found["examples"].append({"id": name, "title": readme_title(path)})
    for folder in CULTIVAR_FOLDERS:
        base = os.path.join(examples, folder)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            path = os.path.join(base, name)
            if name.endswith(".cul") and os.path.isfile(path):
                line = first_line(path)
                found["cultivars"].append({"id": folder + "/" + name,
                                           "name": (line.split() or [name])[0],
                                           "description": line})
            elif os.path.isfile(os.path.join(path, "Run.dat")) and complete(path):
                found["examples"].append({"id": folder + "/" + name, "title": readme_title(path)})
            elif os.path.isdir(path):
                for inner in sorted(os.listdir(path)):
                    full = os.path.join(path, inner)
                    if inner.endswith(".cul") and os.path.isfile(full):
                        line = first_line(full)
                        found["cultivars"].append({"id": "%s/%s/%s" % (folder, name, inner),
                                                   "name": (line.split() or [inner])[0],
                                                   "description": line})
    return found


def new_run(examples, target, example, cultivar=None):
    """A new run directory `target` with the inputs of a library example and, when named, a
    fitted cultivar in place of the example's (copied into the run under its own name)."""
    items = catalogue(examples)
    if example not in [e["id"] for e in items["examples"]]:
        raise LibraryError(404, "no example %s in the library" % (example,))
    if cultivar is not None and cultivar not in [c["id"] for c in items["cultivars"]]:
        raise LibraryError(404, "no fitted cultivar %s in the library" % (cultivar,))
    if os.path.lexists(target):
        raise LibraryError(409, "a run %s exists already" % os.path.basename(target))
    source = os.path.join(examples, *example.split("/"))
    copy_inputs(source, target)
    if cultivar is not None:
        file_name = os.path.basename(cultivar)
        shutil.copy2(os.path.join(examples, *cultivar.split("/")),
                     os.path.join(target, file_name))
        lines = run_list(target)
        lines[5] = file_name
        with open(os.path.join(target, "Run.dat"), "w", encoding="latin-1") as f:
            f.write("\n".join(lines) + "\n")
    readme = os.path.join(source, "README.md")
    if os.path.isfile(readme):
        shutil.copy2(readme, target)


def delete_run(path, name, confirm):
    """Removes a run directory; `confirm` must repeat its name."""
    if confirm != name:
        raise LibraryError(400, "to delete run %s, confirm with its name" % name)
    shutil.rmtree(path)


def rename_run(path, new_path, name, confirm):
    if confirm != name:
        raise LibraryError(400, "to rename run %s, confirm with its name" % name)
    if os.path.lexists(new_path):
        raise LibraryError(409, "a run %s exists already" % os.path.basename(new_path))
    os.rename(path, new_path)

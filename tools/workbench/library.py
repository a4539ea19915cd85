"""New runs from the bundled library, and deleting and renaming runs. The library is the run
directories of examples/ (and of its folders of fitted cultivars, when their inputs are all
there) and the fitted cultivar files of examples/cultivars and examples/fitted."""

import os
import shutil

from tavo_tools import rundir

CULTIVAR_FOLDERS = ("cultivars", "fitted")


class LibraryError(ValueError):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def run_list(path):
    try:
        return list(rundir.read_run_list(path).lines)
    except rundir.RunListError as error:
        raise LibraryError(422, str(error))


def copy_inputs(source, target):
    """Copies a run's inputs (the run list, "tout.txt", the files of lines 1 to 13) into the
    directory `target`; a name reaching outside the run is refused before anything is copied."""
    try:
        rundir.copy_inputs(source, target)
    except rundir.UnsafeName as error:
        raise LibraryError(403, str(error))
    except rundir.RunListError as error:
        raise LibraryError(422, str(error))


def complete(path):
    """A run directory whose input files (lines 1 and 3 to 12) all lie in it."""
    try:
        lines = run_list(path)
    except LibraryError:
        return False
    return all(rundir.is_plain_relative(lines[i]) and os.path.isfile(os.path.join(path, lines[i]))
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
        cultivar_path = os.path.join(examples, *cultivar.split("/"))
        shutil.copy2(cultivar_path, os.path.join(target, file_name))
        # The crop parameter file it names goes beside it; the fitted seasons of a folder share
        # the one in the folder above them.
        crop = rundir.crop_file_of(os.path.dirname(cultivar_path), file_name)
        if crop and not os.path.isabs(crop) and ".." not in crop.split(os.sep):
            for folder in (os.path.dirname(cultivar_path),
                           os.path.dirname(os.path.dirname(cultivar_path))):
                if os.path.isfile(os.path.join(folder, crop)):
                    shutil.copy2(os.path.join(folder, crop), os.path.join(target, crop))
                    break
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

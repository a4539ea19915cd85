"""A run directory: its run list "Run.dat", the files it names, and copying its inputs."""

import os
import re
import shutil

RUN_LIST = "Run.dat"
RUN_LIST_LINES = 17  # file names, one a line
LAST_INPUT_LINE = 13  # lines 1 to 13 name inputs, 14 to 17 outputs
CONTROL_FILE = "tout.txt"  # the soil output control file, read beside the run list
NAME_FIELD = 119  # characters of a file name the simulator reads

# The inputs of the run list, by line number.
INPUT_LINES = {
    "weather": 1,
    "second_weather": 2,
    "parameters": 3,
    "soil_nitrogen": 4,
    "soil_layers": 5,
    "cultivar": 6,
    "fertilization": 7,
    "spray": 8,
    "irrigation": 9,
    "cultivation": 10,
    "soil_grid": 11,
    "management": 12,
    "values": 13,
}


class RunListError(Exception):
    """A run list that cannot be used; the message names the file and the line."""


class UnsafeName(Exception):
    """A file name of a run list that reaches outside its run directory."""


class RunList:
    """The 17 lines of a run list and the names derived from them (as the simulator derives
    them: the daily table's name up to its last point, then plt, car, nit, wtr, wrn)."""

    def __init__(self, lines, path=None):
        self.path = path
        self.lines = list(lines)

    def __getitem__(self, index):
        return self.lines[index]

    def line(self, number):
        """The name on a line, 1-based."""
        return self.lines[number - 1]

    @property
    def inputs(self):
        return self.lines[:LAST_INPUT_LINE]

    @property
    def outputs(self):
        return self.lines[LAST_INPUT_LINE:]

    def derived(self, extension):
        table = self.lines[14]
        point = table.rfind(".")
        return (table[:point + 1] if point >= 0 else "") + extension

    def output_names(self):
        """Every output file the run list names or implies."""
        return set(self.outputs) | {self.derived(e) for e in ("plt", "car", "nit", "wtr", "wrn")}


def run_list_lines(path):
    """The lines of a run list file without line ends; OSError when it cannot be read."""
    with open(path, encoding="latin-1", newline="") as f:
        lines = f.read().split("\n")
    if lines[-1] == "":
        lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def read_run_list(directory):
    """The run list of a run directory; RunListError when it is missing or short."""
    path = os.path.join(directory, RUN_LIST)
    try:
        lines = run_list_lines(path)
    except OSError as error:
        raise RunListError("%s: cannot read the run list (%s)" % (path, error.strerror))
    if len(lines) < RUN_LIST_LINES:
        raise RunListError("%s: expected %d lines of file names, found %d"
                           % (path, RUN_LIST_LINES, len(lines)))
    return RunList(lines[:RUN_LIST_LINES], path)


def resolve(directory, name):
    """A run list's name as a path: absolute names as they are, others in the directory."""
    return name if os.path.isabs(name) else os.path.join(directory, name)


def is_plain_relative(name):
    """True for a relative name without '..' parts (and not empty)."""
    return bool(name) and not os.path.isabs(name) and ".." not in re.split(r"[/\\]", name)


def inside(directory, path):
    """True when path, after resolving symlinks, lies inside directory (resolved too)."""
    root = os.path.realpath(directory)
    full = os.path.realpath(path)
    return full == root or full.startswith(root + os.sep)


def input_names(run_list):
    """The names a copy of the run's inputs holds: the run list, the soil output control file
    and the inputs of lines 1 to 13, each once, in that order (empty lines left out)."""
    names = []
    for name in [RUN_LIST, CONTROL_FILE] + list(run_list.inputs):
        if name and name not in names:
            names.append(name)
    return names


def crop_file_of(source, cultivar):
    """The crop parameter file the cultivar file names (the first token after its name line, its
    switch and its eleven factors), relative to the run directory; None when it names none."""
    try:
        with open(os.path.join(source, cultivar), encoding="latin-1") as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    tokens = " ".join(lines[1:]).split()
    if len(tokens) < 13:
        return None
    # The factors may share a line with more text: the crop file is on a line after them.
    count = 0
    for number, line in enumerate(lines[1:], start=1):
        count += len(line.split())
        if count >= 12:
            rest = " ".join(lines[number + 1:]).split()
            if not rest:
                return None
            return os.path.normpath(os.path.join(os.path.dirname(cultivar), rest[0]))
    return None


def inputs_to_copy(source, run_list=None, extra=()):
    """The relative names of the run's inputs that exist in source (see input_names, plus the
    names in extra), to be copied. Absolute names are shared files, not copied. A relative name
    with '..', or one that resolves (through symlinks) outside source, raises UnsafeName."""
    run_list = run_list or read_run_list(source)
    names = []
    wanted = input_names(run_list) + [n for n in extra if n]
    cultivar = run_list.line(6)
    if cultivar and not os.path.isabs(cultivar) and is_plain_relative(cultivar):
        crop = crop_file_of(source, cultivar)
        if crop:
            wanted.append(crop)
    for name in wanted:
        if os.path.isabs(name):
            continue
        if not is_plain_relative(name):
            raise UnsafeName("%s: the name %s reaches outside the run directory" % (source, name))
        full = os.path.join(source, name)
        if not os.path.lexists(full):
            continue
        if not inside(source, full):
            raise UnsafeName("%s: %s leads outside the run directory" % (source, name))
        if os.path.isfile(full) and name not in names:
            names.append(name)
    return names


def copy_inputs(source, target, run_list=None, extra=()):
    """Copies a run's inputs (inputs_to_copy) from source into the directory target (created if
    missing); every name is checked before anything is copied. Returns the copied names."""
    names = inputs_to_copy(source, run_list, extra)
    os.makedirs(target, exist_ok=True)
    for name in names:
        destination = os.path.join(target, name)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        shutil.copyfile(os.path.join(source, name), destination)
    return names


def run_directories(root, pattern=None):
    """The names of the run directories (holding a run list) directly under root, sorted;
    symlinked entries are left out, and names not matching pattern when one is given."""
    names = []
    for entry in sorted(os.listdir(root)):
        path = os.path.join(root, entry)
        if pattern is not None and not pattern.fullmatch(entry):
            continue
        if not os.path.islink(path) and os.path.isfile(os.path.join(path, RUN_LIST)):
            names.append(entry)
    return names

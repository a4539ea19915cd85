"""Readers of a run's output files: the plant file, the day file, the daily table, the soil
balances and profile tables and the mesh listing "gridbldr.txt". A reader returns None when its
file does not exist and raises InputError (naming the file and the line) when it cannot be read.
"""

import math
import os
import re

from . import rundir


class InputError(Exception):
    """A file of the run that cannot be used: the message names the file and the line."""

    def __init__(self, path, line, expected):
        where = path if not line else "%s, line %d" % (path, line)
        super().__init__("%s: %s" % (where, expected))


# ---------------------------------------------------------------------------------------------
# Reading the run's files


def read_lines(path):
    """The lines of a text file without their line ends; None when the file does not exist."""
    if not os.path.isfile(path):
        return None
    try:
        with open(path, "r", encoding="latin-1", newline="") as f:
            return f.read().replace("\r\n", "\n").split("\n")
    except OSError as error:
        raise InputError(path, 0, "cannot read the file (%s)" % error.strerror)


def number(text):
    """The value of a number's text, None when it is not one (or not finite)."""
    try:
        value = float(text)
    except ValueError:
        return None
    return value if math.isfinite(value) else None


def fixed_fields(line, widths):
    """Numbers in fixed-width fields; None when a field is missing or not a number."""
    values, start = [], 0
    for width in widths:
        field = line[start:start + width]
        if len(field) < width:
            return None
        value = number(field)
        if value is None:
            return None
        values.append(value)
        start += width
    return values


class RunFiles:
    """The file names of a run, from its "Run.dat"."""

    def __init__(self, run_dir):
        self.run_dir = run_dir
        path = os.path.join(run_dir, rundir.RUN_LIST)
        try:
            lines = rundir.run_list_lines(path)
        except OSError:
            raise InputError(path, 0, "cannot open the run list (is %s a run directory?)"
                             % run_dir)
        if len(lines) < rundir.RUN_LIST_LINES:
            raise InputError(path, len(lines), "expected %d lines of file names, found %d"
                             % (rundir.RUN_LIST_LINES, len(lines)))
        self.run_list = rundir.RunList([line[:rundir.NAME_FIELD]
                                        for line in lines[:rundir.RUN_LIST_LINES]], path)
        names = self.run_list
        self.weather = self.resolve(names[0])
        self.day_file = self.resolve(names[13])
        self.daily_table = self.resolve(names[14])
        self.summary = self.resolve(names[15])
        self.plant_file = self.resolve(names.derived("plt"))
        self.carbon_file = self.resolve(names.derived("car"))

    def resolve(self, name):
        return rundir.resolve(self.run_dir, name)


def read_plant_file(path):
    """Columns of the plant file by their names, day by day."""
    lines = read_lines(path)
    if lines is None:
        return None
    if len(lines) < 2 or not lines[1].split():
        raise InputError(path, 2, "expected the line of column names of the plant file")
    names = lines[1].split()
    columns = {name: [] for name in names}
    for index, line in enumerate(lines[2:], start=3):
        tokens = line.split()
        if not tokens:
            continue
        values = [number(t) for t in tokens]
        if len(tokens) != len(names) or None in values:
            raise InputError(path, index, "expected %d numbers, as the column names, found \"%s\""
                             % (len(names), line.strip()[:60]))
        for name, value in zip(names, values):
            columns[name].append(value)
    return columns


def read_day_file(path):
    """The day file's weather records: day of year, maximum and minimum temperature (F), rain
    (inches), radiation (Langley) and wind run (miles per day), the last values of each line."""
    lines = read_lines(path)
    if lines is None:
        return None
    days = []
    for index, line in enumerate(lines, start=1):
        tokens = line.split()
        if not tokens:
            continue
        values = [number(t) for t in tokens]
        if len(values) < 21 or None in values:
            raise InputError(path, index, "expected a day record of 21 numbers, found \"%s\""
                             % line.strip()[:60])
        max_f, min_f, rain, radiation, wind, _ = values[-6:]
        days.append({"day": int(values[0]), "max_f": max_f, "min_f": min_f, "rain": rain,
                     "radiation": radiation, "wind": wind})
    return days


DAILY_TABLE_WIDTHS = [8, 5, 4, 4, 6, 5, 5, 4, 4, 6, 6, 6, 6]
DAILY_TABLE_ROW = re.compile(r"^\s*\d\d/\d\d/\d\d\s")


def read_daily_table(path):
    """Rows of the daily table: days after emergence and the leaf area index."""
    lines = read_lines(path)
    if lines is None:
        return None
    rows = {}
    for line in lines:
        if not DAILY_TABLE_ROW.match(line):
            continue  # contents, headers and the day's error messages
        tokens = line.split()
        if len(tokens) != 13:
            start, tokens = 0, []
            for width in DAILY_TABLE_WIDTHS:
                tokens.append(line[start:start + width])
                start += width
        dae, lai = number(tokens[1]), number(tokens[4])
        if dae is not None and lai is not None:
            rows[int(dae)] = lai
    return rows


def read_balance(path, widths):
    """Rows of numbers in fixed-width fields (the header lines are skipped)."""
    lines = read_lines(path)
    if lines is None:
        return None
    rows = []
    for line in lines:
        values = fixed_fields(line, widths)
        if values is None:
            tokens = line.split()
            values = [number(t) for t in tokens]
            if len(tokens) != len(widths) or None in values:
                continue
        rows.append(values)
    return rows


class Grid:
    """The soil mesh of "gridbldr.txt": node lattice, coordinates and elements."""

    def __init__(self, path):
        lines = read_lines(path)
        if lines is None:
            raise InputError(path, 0, "cannot open the mesh listing")
        self.path = path
        position = [0]

        def fail(expected):
            raise InputError(path, position[0] + 1, expected)

        def next_line():
            while position[0] < len(lines) and not lines[position[0]].strip():
                position[0] += 1
            if position[0] == len(lines):
                fail("expected more of the mesh listing, found the end of the file")
            position[0] += 1
            return lines[position[0] - 1]

        def ints(line, count, what):
            tokens = line.split()
            values = [number(t) for t in tokens]
            if len(tokens) != count or None in values:
                fail("expected %d whole numbers (%s), found \"%s\"" % (count, what, line.strip()))
            return [int(v) for v in values]

        header = fixed_fields(next_line(), [10] * 7)
        if header is None:
            fail("expected seven lengths of the soil grid")
        self.slab_width = header[0]
        self.column_x, self.row_z, self.row_layer = [], [], []
        while True:
            line = next_line()
            if line.strip() == "Y":
                break
            tokens = line.split()
            if len(tokens) != 2 or number(tokens[1]) is None:
                fail("expected a column number and its x, or \"Y\", found \"%s\"" % line.strip())
            self.column_x.append(number(tokens[1]))
        while True:
            line = next_line()
            if line.strip() == "KXB":
                break
            tokens = line.split()
            if len(tokens) != 3 or number(tokens[1]) is None or number(tokens[2]) is None:
                fail("expected a row number, its z and its layer, or \"KXB\", found \"%s\""
                     % line.strip())
            self.row_z.append(number(tokens[1]))
            self.row_layer.append(int(number(tokens[2])))
        columns, rows = len(self.column_x), len(self.row_z)
        if columns < 2 or rows < 2:
            fail("expected at least two columns and two rows of nodes")
        self.surface_nodes = ints(next_line(), columns, "surface nodes")
        ints(next_line(), columns, "bottom nodes")
        if next_line().strip() != "Grid":
            fail("expected \"Grid\"")
        if ints(next_line(), 2, "column and row counts") != [columns, rows]:
            fail("expected the counts %d and %d of the columns and rows" % (columns, rows))
        self.node_at = [ints(next_line(), columns, "nodes of a row") for _ in range(rows)]
        if next_line().strip() != "Neigh":
            fail("expected \"Neigh\"")
        self.element_at = [ints(next_line(), columns - 1, "elements of a row of cells")
                           for _ in range(rows - 1)]

        self.node_count = 1 + max(n for row in self.node_at for n in row)
        self.node_x = [0.0] * self.node_count
        self.node_z = [0.0] * self.node_count
        self.node_position = {}
        for r, row in enumerate(self.node_at):
            for c, n in enumerate(row):
                if n >= 0:
                    self.node_x[n], self.node_z[n] = self.column_x[c], self.row_z[r]
                    self.node_position[n] = (r, c)
        # Elements in their numbering: corners bottom-left, bottom-right, top-right, top-left,
        # leaving out the lattice positions without a node (a triangle).
        self.elements = {}
        for r, row in enumerate(self.element_at):
            for c, e in enumerate(row):
                if e < 0:
                    continue
                corners = [self.node_at[r + 1][c], self.node_at[r + 1][c + 1],
                           self.node_at[r][c + 1], self.node_at[r][c]]
                corners = [n for n in corners if n >= 0]
                if len(corners) >= 3:
                    self.elements[e] = corners
        self.element_count = 1 + max(self.elements) if self.elements else 0
        self.width = self.column_x[-1] - self.column_x[0]  # cm across the slab

    def surface(self):
        """The ground surface line: x and z of the topmost node of each column."""
        return ([self.node_x[n] for n in self.surface_nodes],
                [self.node_z[n] for n in self.surface_nodes])

    def polygon(self, e):
        return [(self.node_x[n], self.node_z[n]) for n in self.elements[e]]


def read_profiles(path, width, grid):
    """Profile tables of "Z01.txt", "Z02.txt" or "Z07.txt": (time, values by node) per output
    time; nodes outside the printed columns have no value."""
    lines = read_lines(path)
    if lines is None:
        return None
    blocks = []
    for index, line in enumerate(lines, start=1):
        if "Time =" in line:
            time = number(line.split("=", 1)[1])
            if time is None:
                raise InputError(path, index, "expected the output time after \"Time =\"")
            blocks.append((time, []))
        elif blocks and line.strip() and not line.lstrip().startswith("Depth"):
            fields = [line[5 + i * width:5 + (i + 1) * width]
                      for i in range((len(line) - 5) // width)]
            blocks[-1][1].append([number(f) if f.strip() != "-" else None for f in fields])
    profiles = []
    for time, rows in blocks:
        values = [None] * grid.node_count
        for r, row in enumerate(rows[:len(grid.row_z)]):
            for c, value in enumerate(row[:len(grid.column_x)]):
                n = grid.node_at[r][c]
                if n >= 0 and value is not None:
                    values[n] = value
        profiles.append((time, values))
    return profiles


def read_root_tables(path, grid):
    """Root mass density (g/cm3) by element at each output time of "Z06.txt": the first of each
    output time's three blocks."""
    lines = read_lines(path)
    if lines is None:
        return None
    blocks, index = [], 0
    while index < len(lines):
        line = lines[index]
        index += 1
        if not line.startswith(" Time = "):
            continue
        time = number(line[len(" Time = "):])
        if time is None:
            raise InputError(path, index, "expected the output time after \"Time =\"")
        values = []
        for row in lines[index:index + len(grid.row_z) - 1]:
            for i in range((len(row) - 5) // 12):
                values.append(number(row[5 + 12 * i:17 + 12 * i]))
        index += len(grid.row_z) - 1
        blocks.append((time, values[:grid.element_count]))
    return [blocks[i] for i in range(0, len(blocks), 3)]

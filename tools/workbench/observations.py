"""Field observations of a run, in the long format tools/calibrate reads: a header line and one
row per observation with the columns date (YYYY-MM-DD) or days_after_emergence, variable and
value (empty for the phenology events). The workbench keeps them in the run directory as
"observations.csv"."""

import csv
import io
import os
import tempfile

from . import calibration

FILE = "observations.csv"
COLUMNS = ["date", "days_after_emergence", "variable", "value"]
MAX_ROWS = 10000


class ObservationError(ValueError):
    """Observations that cannot be used; the message names the line and what was expected."""


def rows_to_text(rows):
    """The CSV text of observation rows (dicts with some of COLUMNS); other keys are refused."""
    if not isinstance(rows, list) or len(rows) > MAX_ROWS:
        raise ObservationError("expected the observations as a list of at most %d rows" % MAX_ROWS)
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(COLUMNS)
    for number, row in enumerate(rows, start=1):
        if not isinstance(row, dict) or set(row) - set(COLUMNS):
            raise ObservationError("row %d: expected an object with the keys %s"
                                   % (number, ", ".join(COLUMNS)))
        cells = []
        for key in COLUMNS:
            value = row.get(key)
            if value is None:
                value = ""
            if isinstance(value, bool) or not isinstance(value, (str, int, float)):
                raise ObservationError("row %d: expected %s as text or a number" % (number, key))
            value = str(value) if not isinstance(value, float) else repr(value)
            if "\n" in value or "\r" in value or len(value) > 100:
                raise ObservationError("row %d: %s is not one short value" % (number, key))
            cells.append(value)
        writer.writerow(cells)
    return out.getvalue()


def text_to_rows(text):
    """The rows of a CSV text, as dicts of the columns the workbench knows."""
    lines = [line for line in text.splitlines()
             if line.strip() and not line.lstrip().startswith("#")]
    reader = csv.DictReader(lines)
    return [{key: (row.get(key) or "").strip() for key in COLUMNS} for row in reader]


def parse(run_directory, text):
    """Reads observations of a run with tools/calibrate's reader; their series by variable.
    Messages name "observations.csv" and its line."""
    tool = calibration.module()
    if not isinstance(text, str) or len(text) > 1 << 20:
        raise ObservationError("expected the observations as CSV text of at most 1 MB")
    with tempfile.TemporaryDirectory(prefix="tavo-observations-") as scratch:
        path = os.path.join(scratch, FILE)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        try:
            run = tool.RunDirectory(run_directory)
            observed = tool.Observations(path, run)
        except tool.UsageError as error:
            message = str(error).replace(path, FILE).replace(os.path.realpath(run_directory) +
                                                               os.sep, "")
            raise ObservationError(message)
    observed.path = os.path.join(run_directory, FILE)
    return observed


def save(run_directory, text):
    """Checks observations against the run and writes them (atomically) into it."""
    observed = parse(run_directory, text)
    target = os.path.join(run_directory, FILE)
    fd, scratch = tempfile.mkstemp(prefix=".observations-", dir=run_directory)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(scratch, target)
    return observed


def load(run_directory):
    """The run's saved observations text, or None."""
    path = os.path.join(run_directory, FILE)
    if os.path.islink(path) or not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()

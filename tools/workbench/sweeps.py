"""Scenario sweeps: a base run and one or two factors, each with its values. Every combination
becomes a run directory (tools/make-scenarios makes them from a table; a cultivar factor gets a
cultivar file of its own), tavo-batch runs them all on every core, and the results table joins
the factor values to each season line; the picture draws the yield against the first factor, a
line per value of the second."""

import csv
import datetime
import io
import itertools
import json
import math
import os
import re
import shutil
import subprocess
import sys

from tavo_tools.cultivar import FACTOR_NAMES

from . import calibration

TOOLS = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
MAKE_SCENARIOS = os.path.join(TOOLS, "make-scenarios")
# Run parameters a sweep may vary, by the column names of tools/make-scenarios.
PARAMETERS = {"row_spacing_in": "number", "plants_per_ft": "number",
              "planting_depth_in": "number", "latitude": "number", "co2_ppm": "number",
              "deep_soil_temperature_F": "number", "time_step_h": "number",
              "start_date": "date", "emergence_date": "date", "end_date": "date"}
MAX_VALUES = 50
MAX_RUNS = 400
DEFINITION = "sweep.json"
STATUS = "status.json"
RESULTS = "results.csv"
TABLE = "table.csv"
PICTURE = "yield.png"
# tavo-batch's columns around the season line's.
BATCH_COLUMNS = ("run_directory", "exit_status", "error", "wall_time_s")


class SweepError(ValueError):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def factor_names():
    return list(PARAMETERS) + FACTOR_NAMES


def checked_value(factor, value):
    """A factor value as the token written into the inputs."""
    kind = PARAMETERS.get(factor, "number")
    if kind == "date":
        if not isinstance(value, str) or not re.match(r"^\d{4}-\d{2}-\d{2}$", value):
            raise SweepError(400, "expected the values of %s as YYYY-MM-DD" % factor)
        try:
            date = datetime.date.fromisoformat(value)
        except ValueError:
            raise SweepError(400, "%s: %s is not a date" % (factor, value))
        return "%d/%d/%d" % (date.month, date.day, date.year)
    try:
        finite = (isinstance(value, (int, float)) and not isinstance(value, bool)
                  and math.isfinite(float(value)))
    except (TypeError, ValueError, OverflowError):
        finite = False
    if not finite:
        raise SweepError(400, "expected the values of %s as finite numbers" % factor)
    if factor in FACTOR_NAMES and value <= 0:
        raise SweepError(400, "expected the values of %s above 0" % factor)
    return "%.10g" % value


def check_definition(body):
    """{"name", "base", "factors": [{"factor", "values"}]} checked; the list of combinations."""
    if not isinstance(body, dict):
        raise SweepError(400, "expected a JSON object with name, base and factors")
    factors = body.get("factors")
    if not isinstance(factors, list) or not 1 <= len(factors) <= 2:
        raise SweepError(400, "expected one or two factors")
    names = factor_names()
    for factor in factors:
        if not isinstance(factor, dict) or factor.get("factor") not in names:
            raise SweepError(400, "expected each factor as {\"factor\": one of %s, \"values\"}"
                             % ", ".join(names))
        values = factor.get("values")
        if not isinstance(values, list) or not 1 <= len(values) <= MAX_VALUES:
            raise SweepError(400, "expected 1 to %d values of %s" % (MAX_VALUES,
                                                                     factor["factor"]))
        tokens = [checked_value(factor["factor"], v) for v in values]
        if len(set(tokens)) != len(tokens):
            raise SweepError(400, "a value of %s is given twice" % factor["factor"])
    if len(factors) == 2 and factors[0]["factor"] == factors[1]["factor"]:
        raise SweepError(400, "the two factors are the same")
    combinations = list(itertools.product(*[f["values"] for f in factors]))
    if len(combinations) > MAX_RUNS:
        raise SweepError(400, "%d runs: a sweep makes at most %d" % (len(combinations),
                                                                     MAX_RUNS))
    return [f["factor"] for f in factors], combinations


def prepare(directory, base, body):
    """Makes the sweep's run directories under `directory` (new) from the base run."""
    tool = calibration.module()
    factors, combinations = check_definition(body)
    os.makedirs(directory)
    cultivar = None
    if any(f in FACTOR_NAMES for f in factors):
        try:
            run = tool.RunDirectory(base)
            cultivar = tool.Cultivar(run.input_path(6))
        except tool.UsageError as error:
            shutil.rmtree(directory)
            raise SweepError(422, str(error).replace(base + os.sep, ""))
    header = ["name"] + [f for f in factors if f in PARAMETERS]
    if cultivar is not None:
        header.append("cultivar_file")
        os.makedirs(os.path.join(directory, "cultivars"))
    rows = []
    for number, combination in enumerate(combinations, start=1):
        name = "run-%03d" % number
        row = [name]
        changed = {}
        for factor, value in zip(factors, combination):
            if factor in PARAMETERS:
                row.append(checked_value(factor, value))
            else:
                changed[FACTOR_NAMES.index(factor)] = value
        if cultivar is not None:
            file_name = "sweep-%03d.cul" % number
            with open(os.path.join(directory, "cultivars", file_name), "w") as f:
                f.write(cultivar.text(changed))
            row.append(os.path.join("cultivars", file_name))
        rows.append(row)
    with open(os.path.join(directory, "scenarios.csv"), "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(header)
        writer.writerows(rows)
    result = subprocess.run([sys.executable, MAKE_SCENARIOS, base,
                             os.path.join(directory, "scenarios.csv"),
                             os.path.join(directory, "runs")],
                            capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        message = result.stderr.strip().replace(directory + os.sep, "").replace(base + os.sep,
                                                                                 "")
        shutil.rmtree(directory)
        raise SweepError(422, message or "the runs could not be made")
    definition = {"name": body.get("name"), "base": body.get("base"), "factors": factors,
                  "combinations": [list(c) for c in combinations]}
    write_json(os.path.join(directory, DEFINITION), definition)
    write_json(os.path.join(directory, STATUS), {"state": "waiting"})
    return definition


def write_json(path, value):
    with open(path + ".new", "w") as f:
        json.dump(value, f)
    os.replace(path + ".new", path)


def read_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def run(directory, batch, jobs=None, started=None, cancelled=None):
    """Runs the sweep's seasons through tavo-batch; writes the results table and picture.
    `started(process)` is told the tavo-batch process (to stop it); `cancelled` (an Event),
    when set, means the sweep was cancelled."""
    if cancelled is not None and cancelled.is_set():
        write_json(os.path.join(directory, STATUS),
                   {"state": "cancelled", "error": "cancelled before it started"})
        return
    write_json(os.path.join(directory, STATUS), {"state": "running"})
    command = [batch, "-j", str(jobs or os.cpu_count() or 1), "--no-console", "--out",
               os.path.join(directory, RESULTS), os.path.join(directory, "runs", "runs.txt")]
    with open(os.path.join(directory, "tavo-batch.txt"), "w") as log:
        try:
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=log,
                                       stdin=subprocess.DEVNULL)
        except OSError as error:
            write_json(os.path.join(directory, STATUS),
                       {"state": "failed", "error": "tavo-batch could not run: %s" % error})
            return
        if started:
            started(process)
        status = process.wait()
    if cancelled is not None and cancelled.is_set():
        write_json(os.path.join(directory, STATUS), {
            "state": "cancelled", "error": "cancelled (tavo-batch ended with status %d)" % status})
        return
    if status not in (0, 1):
        with open(os.path.join(directory, "tavo-batch.txt")) as log:
            message = log.read().strip()[-2000:]
        write_json(os.path.join(directory, STATUS), {
            "state": "cancelled" if status < 0 else "failed",
            "error": "tavo-batch ended with status %d%s" % (status,
                                                            ": " + message if message else "")})
        return
    rows = results(directory)
    try:
        with open(os.path.join(directory, PICTURE), "wb") as f:
            f.write(picture(read_json(os.path.join(directory, DEFINITION)), rows))
        note = None
    except Exception as error:  # the table stands without the picture
        note = "the picture could not be drawn: %s" % error
    failed = sum(1 for r in rows if r["exit_status"] != 0)
    write_json(os.path.join(directory, STATUS), {"state": "done", "failed": failed,
                                                 "note": note})


def results(directory):
    """The results table: per run its factor values, exit status, error and season line."""
    definition = read_json(os.path.join(directory, DEFINITION))
    with open(os.path.join(directory, RESULTS), newline="") as f:
        reader = csv.DictReader(f)
        batch_rows = list(reader)
        season_columns = [c for c in reader.fieldnames or [] if c not in BATCH_COLUMNS]
    rows = []
    for number, (combination, batch_row) in enumerate(zip(definition["combinations"],
                                                          batch_rows), start=1):
        row = {"run": "run-%03d" % number}
        row.update(dict(zip(definition["factors"], combination)))
        row["exit_status"] = int(batch_row["exit_status"])
        row["error"] = batch_row["error"]
        for column in season_columns:
            try:
                value = float(batch_row.get(column) or "nan")
            except ValueError:
                value = math.nan
            row[column] = value if math.isfinite(value) else None
        rows.append(row)
    with open(os.path.join(directory, TABLE), "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=list(rows[0]) if rows else ["run"],
                                lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)
    return rows


def picture(definition, rows):
    """The yield of each run against the first factor, a line per value of the second."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    factors = definition["factors"]
    first = factors[0]
    values = [c[0] for c in definition["combinations"]]
    ordered = sorted(set(values), key=lambda v: v)
    position = {v: i for i, v in enumerate(ordered)}
    numeric = all(isinstance(v, (int, float)) for v in ordered)
    figure, axis = plt.subplots(figsize=(7, 4.5))
    groups = {}
    for row in rows:
        key = row[factors[1]] if len(factors) == 2 else None
        groups.setdefault(key, []).append(row)
    for key, group in groups.items():
        group.sort(key=lambda r: position[r[first]])
        xs = [r[first] if numeric else position[r[first]] for r in group]
        ys = [r["yield_bales_per_acre"] if r["yield_bales_per_acre"] is not None
              else float("nan") for r in group]
        axis.plot(xs, ys, "o-", label=None if key is None else "%s = %s" % (factors[1], key))
    if not numeric:
        axis.set_xticks(range(len(ordered)))
        axis.set_xticklabels([str(v) for v in ordered], rotation=30, fontsize=8)
    axis.set_xlabel(first)
    axis.set_ylabel("lint yield (bales/acre)")
    axis.set_title("sweep %s of run %s" % (definition.get("name"), definition.get("base")))
    if len(factors) == 2:
        axis.legend(fontsize=8)
    figure.tight_layout()
    out = io.BytesIO()
    figure.savefig(out, format="png", dpi=80)
    plt.close(figure)
    return out.getvalue()

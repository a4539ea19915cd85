"""A run as one zip file: its inputs, its outputs, its pictures and CSV copies of the daily
tables (the plant day file, the daily table and the plant, carbon, nitrogen and water files)."""

import csv
import io
import os
import re
import zipfile

from tavo_tools import rundir

DAY_FILE_COLUMNS = [
    "day_of_year", "mainstem_nodes", "squares", "green_bolls", "open_bolls", "total_bolls",
    "plant_height_in", "leaf_area_in2", "leaf_blade_weight_oz", "stem_weight_oz",
    "square_weight_oz", "green_boll_weight_oz", "open_boll_weight_oz", "fruit_weight_oz",
    "shoot_weight_oz", "tmax_F", "tmin_F", "rain_in", "radiation_ly", "wind_miles_day",
    "dd60_F_day"]
OTHER_OUTPUTS = re.compile(r"^(Z\d\d|Target\d+|gridbldr|events)\.txt$")
DAILY_ROW = re.compile(r"^\d\d/\d\d/\d\d\s")


def inside(path, name):
    """The file `name` of a run list, when it is a regular file inside the run directory."""
    if not rundir.is_plain_relative(name):
        return None
    full = os.path.join(path, name)
    if not rundir.inside(path, full) or not os.path.isfile(full):
        return None
    return full


def csv_text(header, rows):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(header)
    writer.writerows(rows)
    return out.getvalue()


def daily_table_csv(text):
    """The fixed-width daily table as CSV: its columns and the day's error lines."""
    header, rows = None, []
    for line in text.splitlines():
        tokens = line.split()
        if tokens and tokens[0] == "DATE" and header is None:
            header = tokens + ["errors"]
        elif DAILY_ROW.match(line):
            rows.append(tokens + [""])
        elif line.strip().startswith("ERROR") and rows:
            rows[-1][-1] = (rows[-1][-1] + "; " if rows[-1][-1] else "") + line.strip()
    return csv_text(header or [], rows)


def table_csv(text, header_line):
    """A file of blank-separated columns with a header line of names as CSV."""
    lines = text.splitlines()
    if len(lines) <= header_line:
        return csv_text([], [])
    header = lines[header_line].split()
    return csv_text(header, [line.split() for line in lines[header_line + 1:] if line.split()])


def day_file_csv(text):
    return csv_text(DAY_FILE_COLUMNS, [line.split() for line in text.splitlines()
                                       if line.split()])


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def export(path, name):
    """The zip file's bytes; every member lies under the folder NAME."""
    run_list = rundir.read_run_list(path)
    lines = run_list.lines
    members = []  # (name in the zip, file) or (name, text)
    inputs = ["Run.dat", "tout.txt", "observations.csv", "README.md"] + lines[:13]
    outputs = lines[13:17] + [run_list.derived(e) for e in ("plt", "car", "nit", "wtr", "wrn")]
    outputs += sorted(e for e in os.listdir(path) if OTHER_OUTPUTS.match(e))
    seen = set()
    for folder, names in (("inputs", inputs), ("outputs", outputs)):
        for entry in names:
            full = inside(path, entry)
            if full and (folder, entry) not in seen:
                seen.add((folder, entry))
                members.append(("%s/%s" % (folder, entry), full))
    plots = os.path.join(path, "plots")
    if os.path.isdir(plots) and not os.path.islink(plots):
        for entry in sorted(os.listdir(plots)):
            full = inside(path, os.path.join("plots", entry))
            if full and entry.endswith(".png"):
                members.append(("pictures/" + entry, full))
    conversions = [(lines[13], day_file_csv), (lines[14], daily_table_csv),
                   (run_list.derived("plt"), lambda t: table_csv(t, 1)),
                   (run_list.derived("car"), lambda t: table_csv(t, 0)),
                   (run_list.derived("nit"), lambda t: table_csv(t, 0)),
                   (run_list.derived("wtr"), lambda t: table_csv(t, 0))]
    texts = []
    for entry, convert in conversions:
        full = inside(path, entry)
        if full:
            texts.append(("csv/%s.csv" % os.path.basename(entry).replace(".", "_"),
                          convert(read(full))))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for member, full in members:
            archive.write(full, "%s/%s" % (name, member))
        for member, text in texts:
            archive.writestr("%s/%s" % (name, member), text)
    return out.getvalue()

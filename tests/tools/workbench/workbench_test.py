#!/usr/bin/python3
"""Tests of the studio's workbench (tools/workbench).

    workbench_test.py modules        the modules on small run directories built here
    workbench_test.py api TAVO BATCH the JSON interface through Flask's test client, on copies
                                     of the example season run by TAVO and tavo-batch BATCH
    workbench_test.py browser TAVO BATCH [--screenshots DIR]
                                     the pages in headless Chromium against a real server
                                     (and pictures of the pages in DIR, for the README)

Exit status 0 when every check passes, 77 when skipped (a package missing outside CI), 1
otherwise.
"""

import csv
import functools
import http.client
import http.server
import io
import json
import math
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

SKIP = 77
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.realpath(__file__)))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def close(a, b, tolerance=1e-9):
    return a is not None and b is not None and abs(a - b) <= tolerance * max(1.0, abs(b))


def skip_or_fail(message):
    if os.environ.get("CI") == "true":
        print(message + " (required in CI)")
        sys.exit(1)
    print("skipped: " + message)
    sys.exit(SKIP)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


# ---------------------------------------------------------------------------------------------
# Small run directories


def small_run(directory):
    """A run directory with the files the statistics read: a season emerging on April 24 2012
    (day 115 of a common year), plant heights of 25 cm on day 5 and 60 cm on day 10 after
    emergence, and the first square on May 2 (day 8)."""
    names = ["w.wth", "w2.wth", "p.par", "s.nin", "s.lyr", "c.cul", "f.fer", "s.spr", "i.irr",
             "c.cvt", "g.grd", "m.val", "notes.txt", "t.day", "t.out", "t.sum", "t.lin"]
    write(os.path.join(directory, "Run.dat"), "\n".join(names) + "\n")
    write(os.path.join(directory, "p.par"),
          "2012\n40 3 0\n1.5\n33 390 80\n4/1/2012 4/25/2012 5/10/2012\n1\n0\n")
    write(os.path.join(directory, "c.cul"), "small a test cultivar\n1\n" + " ".join(["1"] * 11) +
          "\n")
    write(os.path.join(directory, "t.sum"),
          "Plants per acre:  40000\nDate of First Square:  May 2 2012 \n"
          "Date of First Flower:  May 9 2012 \n")
    heights = {115 + day: 5.0 * day if day != 10 else 60.0 for day in range(11)}
    write(os.path.join(directory, "t.plt"), "Tavo version 99.5\nday plant_height\n" +
          "".join("%d  %g\n" % (day, h) for day, h in sorted(heights.items())))
    return directory


def modules_test(scratch):
    from workbench import export, history, labels, library, observations, statistics, sweeps
    from workbench import units

    run = small_run(os.path.join(scratch, "small"))

    # Statistics against a hand calculation. Heights observed 0.28 and 0.32 m (mean 0.30) on
    # day 5 and 0.50 m on day 10, simulated 0.25 and 0.60 m: RMSE sqrt((0.05² + 0.1²)/2),
    # bias (-0.05 + 0.1)/2 = 0.025, agreement 1 - 0.0125/((0.15 + 0.1)² + (0.2 + 0.1)²).
    # The first square observed on May 1 (day 7) is simulated on day 8.
    text = ("date,variable,value,replicate\n# a comment line\n2012-04-29,height_m,0.28,1\n"
            "2012-04-29,height_m,0.32,2\n2012-05-04,height_m,0.50,1\n"
            "2012-05-01,first_square,,\n")
    observations.save(run, text)
    rows = {r["variable"]: r for r in statistics.table(run)}
    height = rows.get("height_m", {})
    check(height.get("n") == 2 and close(height.get("observed_mean"), 0.4)
          and close(height.get("simulated_mean"), 0.425), "height means: %s" % height)
    check(close(height.get("rmse"), math.sqrt(0.0125 / 2)), "height RMSE: %s" % height)
    check(close(height.get("mean_bias"), 0.025), "height bias: %s" % height)
    check(close(height.get("index_of_agreement"), 1 - 0.0125 / 0.1525),
          "height agreement: %s" % height)
    square = rows.get("first_square", {})
    check(square.get("observed_mean") == 7 and square.get("simulated_mean") == 8
          and square.get("index_of_agreement") is None, "first square: %s" % square)
    check(statistics.picture(run, "small")[:8] == b"\x89PNG\r\n\x1a\n", "statistics picture")

    # Observations that cannot be used: one message naming the line.
    for body, expected in (
            ("date,variable,value\n2012-04-29,height_cm,3\n", "line 2: unknown variable"),
            ("date,variable,value\n2012-04-29,height_m,0.3\n2012-13-01,height_m,1\n",
             "line 3: expected the date as YYYY-MM-DD"),
            ("date,variable,value\n2012-06-01,height_m,0.3\n",
             "line 2: the day lies outside the simulated season"),
            ("date,variable,value\n2012-04-29,first_flower,3\n",
             "line 2: expected an empty value for the event first_flower"),
            ("date,variable,value\n2012-04-29,height_m,-1\n",
             "line 2: expected the value of height_m as a finite number >= 0"),
            ("variable,value\nheight_m,1\n", "line 1: expected a column named date"),
            ("", "expected a header line")):
        try:
            observations.parse(run, body)
            check(False, "accepted: %r" % body)
        except observations.ObservationError as error:
            check(str(error).startswith("observations.csv") and expected in str(error)
                  and scratch not in str(error), "%r: %s" % (body, error))
    check(read(os.path.join(run, "observations.csv")) == text, "a refused parse wrote the file")
    rows_in = [{"date": "2012-04-29", "variable": "height_m", "value": 0.3},
               {"days_after_emergence": 7, "variable": "first_square"}]
    written = observations.rows_to_text(rows_in)
    check(written == "date,days_after_emergence,variable,value\n2012-04-29,,height_m,0.3\n"
          ",7,first_square,\n", "rows as CSV: %r" % written)
    check(observations.text_to_rows(written)[1] == {"date": "", "days_after_emergence": "7",
                                                     "variable": "first_square", "value": ""},
          "CSV as rows")
    for bad in ([{"variable": "x\nheight_m"}], [{"colour": "red"}], [{"value": [1]}], "x"):
        try:
            observations.rows_to_text(bad)
            check(False, "rows accepted: %r" % (bad,))
        except observations.ObservationError:
            pass

    # Units against independent figures: 1 in = 2.54 cm, 212 °F = 100 °C, a 480-lb bale per
    # acre = 217.724 kg over 0.404686 ha = 538.0 kg/ha, 1 lb/acre = 1.12085 kg/ha, 1 m = 39.37 in.
    for value, quantity, system, expected in (
            (1.0, "length_in", "metric", 2.54), (212.0, "temperature_f", "metric", 100.0),
            (32.0, "temperature_f", "us", 32.0), (1.0, "yield_bales_acre", "metric", 538.0),
            (100.0, "rate_lb_acre", "metric", 112.085), (1.0, "height_m", "us", 39.3701),
            (1000.0, "mass_kg_ha", "us", 892.179), (2.0, "water_in", "metric", 50.8),
            (3.0, "plants_ft", "metric", 9.84252), (0.7, "price_lb", "metric", 1.54324)):
        got = units.convert(value, quantity, system)
        check(abs(got - expected) < 1e-4 * expected, "%s %s in %s: %s, expected %s"
              % (value, quantity, system, got, expected))
    try:
        units.convert(1.0, "length_in", "imperial")
        check(False, "an unknown unit system was accepted")
    except units.UnitError:
        pass

    # Labels: every code documented for the event files has a label and help, and every
    # quantity named exists.
    codes = labels.CODES
    check(sorted(codes["fertilization_method"]) == sorted("BRNKI")
          and sorted(codes["spray_method"]) == ["B", "N"]
          and sorted(codes["spray_material"]) == ["D", "M", "T"]
          and sorted(codes["irrigation_method"]) == ["Dripper", "Flood", "Furrow", "Sprinkler"],
          "codes: %s" % {k: list(v) for k, v in codes.items()})
    for section, entries in list(labels.SECTIONS.items()) + list(codes.items()):
        for key, entry in entries.items():
            check(entry["label"] and entry["help"],
                  "%s.%s has no label or help" % (section, key))
            check(entry["quantity"] is None or entry["quantity"] in units.QUANTITIES,
                  "%s.%s: unknown quantity %s" % (section, key, entry["quantity"]))
    check(labels.PARAMETERS["field_value_3"]["label"] == "Field value 3 (not used)"
          and "θr" in labels.SOIL_LAYERS["theta_a"]["help"]
          and "Ks" in labels.SOIL_LAYERS["k_match"]["help"], "soil and parameter labels")

    # Export: inputs, outputs and CSV copies; the daily table's repeated header and error
    # lines handled; an input linked to a file outside the run left out.
    outside = os.path.join(scratch, "secret.txt")
    write(outside, "not the run's\n")
    os.symlink(outside, os.path.join(run, "w.wth"))
    write(os.path.join(run, "t.out"),
          "Contents: date (DATE)\n    DATE  DAE MSN\n04/24/12    0   1\n"
          "ERROR:  more than one irrigation event on this day\n    DATE  DAE MSN\n"
          "04/25/12    1   2\n")
    write(os.path.join(run, "t.day"), "115 1 0 0 0 0 0.1 1 0 0 0 0 0 0 0 90 60 0 500 100 0\n")
    write(os.path.join(run, "plots", "dashboard.png"), "png")
    archive = zipfile.ZipFile(io.BytesIO(export.export(run, "small")))
    names = set(archive.namelist())
    for member in ("small/inputs/Run.dat", "small/inputs/p.par", "small/inputs/observations.csv",
                   "small/outputs/t.sum", "small/outputs/t.plt", "small/pictures/dashboard.png",
                   "small/csv/t_out.csv", "small/csv/t_plt.csv", "small/csv/t_day.csv"):
        check(member in names, "export lacks %s: %s" % (member, sorted(names)))
    check("small/inputs/w.wth" not in names, "a linked file outside the run was exported")
    daily = list(csv.reader(io.StringIO(archive.read("small/csv/t_out.csv").decode())))
    check(daily == [["DATE", "DAE", "MSN", "errors"],
                    ["04/24/12", "0", "1", "ERROR:  more than one irrigation event on this day"],
                    ["04/25/12", "1", "2", ""]], "daily table as CSV: %s" % daily)
    plant = list(csv.reader(io.StringIO(archive.read("small/csv/t_plt.csv").decode())))
    check(plant[0] == ["day", "plant_height"] and plant[-1] == ["125", "60"] and len(plant) == 12,
          "plant file as CSV: %s" % plant[:2])
    day = list(csv.reader(io.StringIO(archive.read("small/csv/t_day.csv").decode())))
    check(len(day[0]) == 21 and day[1][6] == "0.1" and day[0][6] == "plant_height_in",
          "day file as CSV: %s" % day)
    os.remove(os.path.join(run, "w.wth"))

    # History: a restore puts the saved version back after the check, and keeps the version
    # it replaces; a version the check refuses changes nothing.
    par = os.path.join(run, "p.par")
    original = read(par)
    first = history.keep(run, ["p.par"], "20270101-100000-000000")
    write(par, original.replace("5/10/2012", "5/08/2012"))
    changed = read(par)
    checked = []
    kept = history.restore(run, first, library.copy_inputs,
                           lambda d: checked.append(read(os.path.join(d, "p.par"))) or [])
    check(read(par) == original and checked == [original], "restore: %s" % read(par))
    entries = history.entries(run)
    check([e["id"] for e in entries] == [kept, first] and entries[0]["files"] == ["p.par"]
          and read(os.path.join(run, history.HISTORY_DIR, kept, "p.par")) == changed,
          "history after the restore: %s" % entries)
    try:
        history.restore(run, kept, library.copy_inputs, lambda d: ["p.par: a problem"])
        check(False, "a refused restore succeeded")
    except history.HistoryError as error:
        check(error.status == 400 and error.problems == ["p.par: a problem"], str(error))
    check(read(par) == original, "a refused restore changed the file")
    for entry, status in (("../../x", 400), ("20270101-100000-000001", 404)):
        try:
            history.restore(run, entry, library.copy_inputs, lambda d: [])
            check(False, "restore of %s" % entry)
        except history.HistoryError as error:
            check(error.status == status, "restore of %s: %s" % (entry, error.status))

    # The library: complete example run directories and the fitted cultivars; a new run takes
    # the example's inputs and the chosen cultivar.
    examples = os.path.join(scratch, "examples")
    shutil.copytree(run, os.path.join(examples, "small"))
    for name in ("w.wth", "w2.wth", "s.nin", "s.lyr", "f.fer", "s.spr", "i.irr", "c.cvt",
                 "g.grd", "m.val"):
        write(os.path.join(examples, "small", name), name + "\n")
    shutil.copytree(os.path.join(examples, "small"), os.path.join(examples, "broken"))
    os.remove(os.path.join(examples, "broken", "g.grd"))
    write(os.path.join(examples, "fitted", "pima.cul"), "pima-s7 fitted somewhere\n1\n" +
          " ".join(["2"] * 11) + "\n")
    found = library.catalogue(examples)
    check([e["id"] for e in found["examples"]] == ["small"], "examples: %s" % found)
    check(found["cultivars"] == [{"id": "fitted/pima.cul", "name": "pima-s7",
                                  "description": "pima-s7 fitted somewhere"}],
          "cultivars: %s" % found["cultivars"])
    target = os.path.join(scratch, "root", "mine")
    library.new_run(examples, target, "small", "fitted/pima.cul")
    lines = read(os.path.join(target, "Run.dat")).splitlines()
    check(lines[5] == "pima.cul" and lines[:5] == read(os.path.join(run, "Run.dat"))
          .splitlines()[:5], "new run's list: %s" % lines)
    check(read(os.path.join(target, "pima.cul")).startswith("pima-s7")
          and not os.path.exists(os.path.join(target, "t.sum")), "new run's files")
    for example, cultivar, status in (("broken", None, 404), ("small", "../c.cul", 404),
                                      ("small", None, 409)):
        try:
            library.new_run(examples, target, example, cultivar)
            check(False, "new run from %s %s" % (example, cultivar))
        except library.LibraryError as error:
            check(error.status == status, "new run from %s: %s" % (example, error))

    # Daily series of a comparison in US units: 0.5 m = 19.685 in, 1000 kg/ha = 892.18 lb/acre.
    from workbench import compare

    result = {"series": {v: {} for v in compare.SERIES}, "units": {v: "" for v in compare.SERIES}}
    result["series"]["height_m"]["a"] = [["2012-06-01", 0.5]]
    result["series"]["tops_kg_ha"]["a"] = [["2012-06-01", 1000.0]]
    result["series"]["leaf_area_index"]["a"] = [["2012-06-01", 2.0]]
    result["units"]["leaf_area_index"] = "m2/m2"
    shown = compare.in_units(result, "us")
    check(close(shown["height_m"][0]["a"][0][1], 0.5 / 0.0254, 1e-9)
          and shown["height_m"][1] == "in", "height in US units: %s" % (shown["height_m"],))
    check(close(shown["tops_kg_ha"][0]["a"][0][1], 1000 / 1.1208511, 1e-6)
          and shown["tops_kg_ha"][1] == "lb/acre", "tops in US units: %s" % (shown["tops_kg_ha"],))
    check(shown["leaf_area_index"] == ({"a": [["2012-06-01", 2.0]]}, "m2/m2"), "LAI unchanged")
    check(compare.picture(result, "us")[:4] == b"\x89PNG", "compare picture in US units")

    # Sweep definitions that cannot be used.
    for body in ({"factors": []}, {"factors": [{"factor": "colour", "values": [1]}]},
                 {"factors": [{"factor": "plants_per_ft", "values": [2, 2]}]},
                 {"factors": [{"factor": "plants_per_ft", "values": ["2"]}]},
                 {"factors": [{"factor": "plants_per_ft", "values": [10 ** 400]}]},
                 {"factors": [{"factor": "photosynthesis", "values": [0]}]},
                 {"factors": [{"factor": "end_date", "values": ["2012-02-30"]}]},
                 {"factors": [{"factor": "co2_ppm", "values": list(range(30))},
                              {"factor": "latitude", "values": list(range(30))}]}):
        try:
            sweeps.check_definition(body)
            check(False, "sweep accepted: %s" % str(body)[:100])
        except sweeps.SweepError as error:
            check(error.status == 400, "sweep %s: %s" % (str(body)[:80], error))
    factors, combinations = sweeps.check_definition(
        {"factors": [{"factor": "plants_per_ft", "values": [2, 3]},
                     {"factor": "end_date", "values": ["2012-05-08"]}]})
    check(factors == ["plants_per_ft", "end_date"]
          and combinations == [(2, "2012-05-08"), (3, "2012-05-08")], "combinations")


# ---------------------------------------------------------------------------------------------
# The JSON interface


def make_app(studio_module, studio):
    """The studio's application with the workbench, on port 80 for the test client."""
    from workbench import web

    return studio_module.create_app(studio, 80, blueprints=(web.create_blueprint(studio, SOURCE),))


def season_line(path):
    return [float(x) for x in read(path).split()]


def summary_value(path, label):
    for line in read(path).splitlines():
        if line.startswith(label + ":"):
            return line.split(":", 1)[1].strip()
    return None


def api_test(scratch, tavo, batch):
    from tavo_tools import studio as studio_module

    root = os.path.join(scratch, "root")
    os.makedirs(root)
    shutil.copytree(os.path.join(SOURCE, "examples", "maricopa"), os.path.join(root, "field"))
    studio = studio_module.Studio(root, tavo)
    app = make_app(studio_module, studio)
    app.config["TAVO_BATCH"] = batch
    client = app.test_client()
    # The test client's requests name localhost at port 80.
    token = {"X-Studio-Token": app.config["TOKEN"], "Host": "localhost:80"}

    def call(method, url, body=None, headers=None, **options):
        response = client.open(url, method=method, json=body,
                               headers=dict(token, **(headers or {})), **options)
        return response.status_code, response.get_json(silent=True)

    # Safety: a foreign Host is refused on every request; a changing request needs JSON, the
    # same origin and the token.
    new = {"name": "early", "example": "maricopa", "cultivar": "cultivars/upland-dp77.cul"}
    for method, url, headers, body, expected in (
            ("GET", "/api/library", {"Host": "evil.example"}, None, 421),
            ("GET", "/api/library", {"Host": "localhost:9999"}, None, 421),
            ("POST", "/api/runs", {"Host": "evil.example:80"}, new, 421),
            ("POST", "/api/runs", {"X-Studio-Token": ""}, new, 403),
            ("POST", "/api/runs", {"X-Studio-Token": "guess"}, new, 403),
            ("POST", "/api/runs", {"Origin": "http://evil.example"}, new, 403),
            ("POST", "/api/runs", {"Origin": "null"}, new, 403),
            ("POST", "/api/runs", {"Sec-Fetch-Site": "cross-site"}, new, 403),
            ("PUT", "/api/runs/field/observations", {"Origin": "http://localhost:81"},
             {"csv": ""}, 403)):
        status, answer = call(method, url, body, headers)
        check(status == expected and "error" in (answer or {}),
              "%s %s with %s: %s %s" % (method, url, headers, status, answer))
    for data, content_type, expected in (
            ("name=early", "application/x-www-form-urlencoded", 415),
            ('{"name": "early"', "application/json", 400),
            ('{"name": ' + "[" * 100000 + "]" * 100000 + "}", "application/json", 400),
            ('{"name": "early", "example": NaN}', "application/json", 400),
            ('["early"]', "application/json", 400)):
        response = client.post("/api/runs", data=data, content_type=content_type,
                               headers=token)
        check(response.status_code == expected and response.is_json,
              "body %r: %s" % (data[:40], response.status_code))
    for name in ("../evil", "early\n", ".hidden", "a" * 65, 7):
        status, _ = call("POST", "/api/runs", dict(new, name=name))
        check(status == 400, "new run named %r: %s" % (name, status))
    check(sorted(os.listdir(root)) == ["field"], "a refused request made a run")

    # A new run from the example with the fitted cultivar.
    status, answer = call("GET", "/api/library")
    check(status == 200 and {"maricopa", "rainfed-bed"} <= {e["id"] for e in answer["examples"]}
          and "cultivars/upland-dp77.cul" in [c["id"] for c in answer["cultivars"]],
          "library: %s" % answer)
    status, answer = call("POST", "/api/runs", new)
    check(status == 201, "new run: %s %s" % (status, answer))
    early = os.path.join(root, "early")
    lines = read(os.path.join(early, "Run.dat")).splitlines()
    check(lines[5] == "upland-dp77.cul" and read(os.path.join(early, "upland-dp77.cul")) ==
          read(os.path.join(SOURCE, "examples", "cultivars", "upland-dp77.cul")),
          "the new run's cultivar: %s" % lines[5])
    check(call("POST", "/api/runs", new)[0] == 409, "a second run of one name")
    check(call("POST", "/api/runs", dict(new, example="../maricopa"))[0] == 404,
          "an example outside the library")

    # Labels for every value --describe gives.
    response = client.get("/api/runs/field/inputs", headers=token)
    described, version = response.get_json(), response.headers.get("ETag")
    _, all_labels = call("GET", "/api/labels")
    sections = all_labels["sections"]
    for section, keys in (("parameters", described["parameters"]),
                          ("soil_layers", described["soil_layers"][0]),
                          ("fertilization", described["events"]["fertilization"][0]),
                          ("spray", described["events"]["spray"][0]),
                          ("irrigation", described["events"]["irrigation"][0]),
                          ("irrigation", {k: 0 for k in described["events"]
                                          if k.startswith("irrigation_")}),
                          ("cultivation", described["events"]["cultivation"][0]),
                          ("management", described["management"])):
        missing = set(keys) - set(sections[section]) - {"day_of_year", "calendar_date"}
        check(not missing, "%s without a label: %s" % (section, missing))

    # Statistics before observations: 400; before the season: 409.
    status, answer = call("GET", "/api/runs/early/statistics")
    check(status == 400 and "no observations" in answer["error"], "no observations: %s" % status)
    status, _ = call("PUT", "/api/runs/early/observations",
                     {"csv": "date,variable,value\n2012-05-01,height_m,0.1\n"})
    status, answer = call("GET", "/api/runs/early/statistics")
    check(status == 409 and "no simulated season" in answer["error"],
          "statistics before the season: %s %s" % (status, answer))

    # Both seasons run; "early" ends on June 30.
    par = os.path.join(early, "maricopa.par")
    write(par, read(par).replace("10/15/12", "6/30/12"))
    for name in ("field", "early"):
        subprocess.run([tavo, os.path.join(root, name)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)

    # Observations made from the simulated plant file, 0.1 m above its height on three days:
    # RMSE 0.1, bias -0.1; the first square observed two days after the simulated one.
    plant = read(os.path.join(root, "field", "maricopa.plt")).splitlines()
    header = plant[1].split()
    heights = {int(r.split()[0]): float(r.split()[header.index("plant_height")]) / 100
               for r in plant[2:]}
    emergence = 115  # April 25 2012 in a common year: the run's emergence
    rows = []
    for day in (30, 60, 90):
        date = time.strftime("%Y-%m-%d", time.strptime("2012 %d" % (emergence + day), "%Y %j"))
        rows.append({"date": date, "variable": "height_m",
                     "value": round(heights[emergence + day] + 0.1, 6)})
    square = summary_value(os.path.join(root, "field", "maricopa.sum"), "Date of First Square")
    square_day = time.strptime(square, "%B %d %Y").tm_yday - emergence
    rows.append({"days_after_emergence": square_day + 2, "variable": "first_square"})
    status, answer = call("PUT", "/api/runs/field/observations", {"rows": rows})
    check(status == 200 and answer["variables"] == {"first_square": 1, "height_m": 3},
          "observations: %s %s" % (status, answer))
    status, answer = call("PUT", "/api/runs/field/observations",
                          {"csv": "date,variable,value\n2013-05-01,height_m,1\n"})
    check(status == 400 and "line 2" in answer["error"] and "2013" in answer["error"],
          "observations of another year: %s %s" % (status, answer))
    status, answer = call("GET", "/api/runs/field/observations")
    check(len(answer["rows"]) == 4, "the refused observations replaced the saved ones")
    status, answer = call("GET", "/api/runs/field/statistics")
    table = {r["variable"]: r for r in answer.get("variables", [])}
    height = table.get("height_m", {})
    check(status == 200 and height.get("n") == 3 and close(height.get("rmse"), 0.1, 1e-5)
          and close(height.get("mean_bias"), -0.1, 1e-5), "height statistics: %s" % height)
    check(table.get("first_square", {}).get("mean_bias") == -2, "first square: %s" % table)
    response = client.get("/api/runs/field/statistics.png", headers=token)
    check(response.status_code == 200 and response.data[:4] == b"\x89PNG", "statistics picture")

    # Compare: the figures of each summary, the daily series by date.
    status, answer = call("GET", "/api/compare?runs=field,early")
    check(status == 200 and [r["name"] for r in answer["runs"]] == ["field", "early"],
          "compare: %s" % status)
    for run in answer["runs"]:
        summary = os.path.join(root, run["name"], "maricopa.sum")
        check(run["figures"]["yield_bales_per_acre"] ==
              float(summary_value(summary, "Yield (bales/acre)"))
              and run["figures"]["harvest"] == summary_value(summary, "Date of Harvest"),
              "figures of %s: %s" % (run["name"], run["figures"]))
    series = answer["series"]["height_m"]
    check(series["field"][0][0] == "2012-04-24" and series["early"][-1][0] == "2012-06-29"
          and close(series["field"][30][1], heights[emergence + 30], 1e-5),
          "height series: %s %s" % (series["field"][:2], series["early"][-1:]))
    response = client.get("/api/compare.png?runs=field,early", headers=token)
    check(response.status_code == 200 and response.data[:4] == b"\x89PNG", "compare picture")
    for query, expected in (("runs=field,field", 400), ("runs=", 400), ("runs=field,nope", 404),
                            ("runs=field,..", 400)):
        check(call("GET", "/api/compare?" + query)[0] == expected, "compare %s" % query)
    check(call("GET", "/api/compare.png?runs=field&units=imperial")[0] == 400, "units=imperial")

    # Export: the inputs as they are, and the daily table's rows as CSV.
    response = client.get("/api/runs/field/export", headers=token)
    archive = zipfile.ZipFile(io.BytesIO(response.data))
    check(archive.read("field/inputs/maricopa.par") ==
          open(os.path.join(root, "field", "maricopa.par"), "rb").read(), "exported inputs")
    out_rows = [l for l in read(os.path.join(root, "field", "maricopa.out")).splitlines()
                if l[:2].isdigit() and l[2] == "/"]
    table_rows = list(csv.reader(io.StringIO(archive.read("field/csv/maricopa_out.csv")
                                             .decode())))
    check(len(table_rows) == len(out_rows) + 1 and table_rows[1][0] == out_rows[0].split()[0],
          "exported daily table: %s rows for %s" % (len(table_rows), len(out_rows)))
    check("field/outputs/maricopa.sum" in archive.namelist(), "exported summary")

    # History: a save through the studio keeps the old file; restoring it puts it back.
    original = read(os.path.join(root, "field", "maricopa.par"))
    inputs = json.loads(json.dumps(described))
    inputs["parameters"]["end_date"] = "2012-09-30"
    status, _ = call("PUT", "/api/runs/field/inputs", inputs,
                     {"If-Match": version} if version else {})
    check(status == 200 and read(os.path.join(root, "field", "maricopa.par")) != original,
          "studio save: %s" % status)
    status, answer = call("GET", "/api/runs/field/history")
    entries = answer["entries"]
    check(len(entries) == 1 and entries[0]["files"] == ["maricopa.par"], "history: %s" % entries)
    status, answer = call("POST", "/api/runs/field/history/%s/restore" % entries[0]["id"], {})
    check(status == 200 and read(os.path.join(root, "field", "maricopa.par")) == original,
          "restore: %s %s" % (status, answer))
    check(len(call("GET", "/api/runs/field/history")[1]["entries"]) == 2, "restore kept")
    check(call("POST", "/api/runs/field/history/20000101-000000-000000/restore", {})[0] == 404,
          "restore of an unknown save")

    # Sweep: 2 densities x 2 photosynthesis factors through tavo-batch, each row the season
    # line of its run directory.
    sweep = {"name": "density", "base": "early",
             "factors": [{"factor": "plants_per_ft", "values": [2, 4]},
                         {"factor": "photosynthesis", "values": [0.8, 1.2]}]}
    status, answer = call("POST", "/api/sweeps", sweep)
    check(status == 202 and answer["runs"] == 4, "sweep: %s %s" % (status, answer))
    check(call("POST", "/api/sweeps", sweep)[0] == 409, "a second sweep of one name")
    deadline = time.time() + 300
    while time.time() < deadline:
        status, answer = call("GET", "/api/sweeps/density")
        if answer["state"] not in ("waiting", "running"):
            break
        time.sleep(0.2)
    check(answer["state"] == "done" and len(answer["results"] or []) == 4,
          "sweep ended: %s" % answer)
    runs_dir = os.path.join(root, ".sweeps", "density", "runs")
    for row, (density, factor) in zip(answer["results"] or [],
                                      [(2, 0.8), (2, 1.2), (4, 0.8), (4, 1.2)]):
        line = season_line(os.path.join(runs_dir, row["run"], "maricopa.lin"))
        cultivar = read(os.path.join(runs_dir, row["run"], "sweep-%s.cul" % row["run"][-3:]))
        check(row["plants_per_ft"] == density and row["photosynthesis"] == factor
              and row["exit_status"] == 0 and line[1] == density
              and row["yield_bales_per_acre"] == line[8]
              and cultivar.split()[-2] == "%g" % factor,
              "sweep row %s: %s against %s" % (row.get("run"), row, line))
    picture = client.get("/api/sweeps/density/picture.png", headers=token).data
    check(picture[:4] == b"\x89PNG", "sweep picture")
    listed = call("GET", "/api/sweeps")[1]["sweeps"]
    check([s["name"] for s in listed] == ["density"], "sweeps: %s" % listed)
    check(all(r["name"] != ".sweeps" for r in call("GET", "/api/runs")[1]["runs"]),
          "the sweeps folder is listed as a run")
    # A sweep left running by a studio that stopped is shown as interrupted.
    stale = os.path.join(root, ".sweeps", "stale")
    shutil.copytree(os.path.join(root, ".sweeps", "density"), stale)
    write(os.path.join(stale, "status.json"), '{"state": "running"}')
    check(call("GET", "/api/sweeps/stale")[1]["state"] == "interrupted", "a stale sweep")

    # Cancel: of a running sweep (a tavo-batch that waits to be stopped) and of one waiting
    # for it; both end cancelled.
    waiting_batch = os.path.join(scratch, "waiting-batch")
    write(waiting_batch, "#!/bin/sh\nexec sleep 300\n")
    os.chmod(waiting_batch, 0o755)
    app.config["TAVO_BATCH"] = waiting_batch

    def state_of(name, leaving):
        deadline = time.time() + 120
        while time.time() < deadline:
            state = call("GET", "/api/sweeps/" + name)[1]["state"]
            if state not in leaving:
                return state
            time.sleep(0.1)
        return state

    first = dict(sweep, name="first", factors=sweep["factors"][:1])
    second = dict(first, name="second")
    check(call("POST", "/api/sweeps", first)[0] == 202 and state_of("first", ["waiting"]) ==
          "running", "the first sweep is not running")
    check(call("POST", "/api/sweeps", second)[0] == 202
          and call("GET", "/api/sweeps/second")[1]["state"] == "waiting", "the second waits")
    check(call("POST", "/api/sweeps/second/cancel", {})[0] == 202, "cancel the waiting sweep")
    check(call("POST", "/api/sweeps/first/cancel", {})[0] == 202, "cancel the running sweep")
    for name in ("first", "second"):
        check(state_of(name, ["waiting", "running"]) == "cancelled", "%s not cancelled" % name)
    check(call("POST", "/api/sweeps/first/cancel", {})[0] == 409, "cancel of an ended sweep")
    app.config["TAVO_BATCH"] = batch
    check(call("DELETE", "/api/sweeps/first", {"confirm": "second"})[0] == 400
          and call("DELETE", "/api/sweeps/first", {"confirm": "first"})[0] == 200
          and not os.path.exists(os.path.join(root, ".sweeps", "first")), "delete a sweep")

    for body, expected in ((dict(sweep, name="x", base="nope"), 404),
                           (dict(sweep, name="y", factors=[{"factor": "colour",
                                                            "values": [1]}]), 400)):
        check(call("POST", "/api/sweeps", body)[0] == expected, "sweep %s" % body["name"])

    # Rename and delete need the run's name as confirmation.
    check(call("POST", "/api/runs/early/rename", {"name": "late"})[0] == 400, "unconfirmed")
    for new_name in ("field", "early"):
        check(call("POST", "/api/runs/early/rename",
                   {"name": new_name, "confirm": "early"})[0] == 409, "rename onto %s" % new_name)
    status, _ = call("POST", "/api/runs/early/rename", {"name": "late", "confirm": "early"})
    check(status == 200 and os.path.isdir(os.path.join(root, "late"))
          and not os.path.exists(early), "rename: %s" % status)
    check(call("DELETE", "/api/runs/late", {"confirm": "early"})[0] == 400, "delete unconfirmed")
    status, _ = call("DELETE", "/api/runs/late", {"confirm": "late"})
    check(status == 200 and not os.path.exists(os.path.join(root, "late")), "delete: %s" % status)
    check(call("DELETE", "/api/runs/late", {"confirm": "late"})[0] == 404, "delete twice")

    # The pages answer.
    for url in ("/workbench", "/runs/field/workbench", "/compare?runs=field", "/sweeps/density",
                "/help"):
        response = client.get(url, headers=token)
        check(response.status_code == 200 and app.config["TOKEN"] in response.text,
              "page %s: %s" % (url, response.status_code))


# ---------------------------------------------------------------------------------------------
# The pages in headless Chromium


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def browser_test(scratch, tavo, batch, screenshots=None):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver")
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import Select, WebDriverWait
    except ImportError:
        webdriver = None
    if not chromium or not driver_path or webdriver is None:
        skip_or_fail("chromium, chromedriver or python3-selenium missing")
    root = os.path.join(scratch, "root")
    os.makedirs(root)
    shutil.copytree(os.path.join(SOURCE, "examples", "maricopa"), os.path.join(root, "field"))
    port = free_port()
    log = open(os.path.join(scratch, "server.log"), "w+")
    environment = dict(os.environ, TAVO_BATCH=batch)
    server = subprocess.Popen(["/usr/bin/python3", os.path.join(SOURCE, "tools", "tavo-studio"),
                               "--root", root, "--port", str(port), "--tavo", tavo],
                              stdout=log, stderr=subprocess.STDOUT, env=environment)
    base = "http://127.0.0.1:%d" % port
    deadline = time.time() + 60
    while time.time() < deadline:
        try:
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            connection.request("GET", "/api/runs")
            connection.getresponse().read()
            break
        except OSError:
            time.sleep(0.1)
    profile = tempfile.mkdtemp(prefix="tavo-chromium-", dir=scratch)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1400,1800", "--user-data-dir=" + profile):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    browser = webdriver.Chrome(service=Service(executable_path=driver_path), options=options)
    try:
        wait = WebDriverWait(browser, 120)

        def text_of(element_id):
            return browser.find_element(By.ID, element_id).text

        def screenshot(name):
            if screenshots:
                browser.execute_script("window.scrollTo(0, 0)")
                browser.save_screenshot(os.path.join(screenshots, name))

        # New run from the library: the example with the fitted cultivar.
        browser.get(base + "/workbench")
        wait.until(lambda b: len(b.find_elements(By.CSS_SELECTOR, "#new-cultivar option")) > 1)
        browser.find_element(By.ID, "new-name").send_keys("dp77")
        Select(browser.find_element(By.ID, "new-example")).select_by_value("maricopa")
        Select(browser.find_element(By.ID, "new-cultivar")).select_by_value(
            "cultivars/upland-dp77.cul")
        browser.find_element(By.ID, "create").click()
        wait.until(lambda b: b.current_url.endswith("/runs/dp77"))
        check(read(os.path.join(root, "dp77", "Run.dat")).splitlines()[5] == "upland-dp77.cul",
              "the new run's cultivar")
        # The new run at 2 plants per foot, the example at 3.5.
        par = os.path.join(root, "dp77", "maricopa.par")
        write(par, read(par).replace("40 3.5 0", "40 2 0"))
        for name in ("field", "dp77"):
            subprocess.run([tavo, os.path.join(root, name)], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)

        # The run page's forms: each label's meaning, unit and codes as its tooltip; in metric
        # units each US value converted beside its field (40 in = 101.6 cm).
        browser.get(base + "/runs/field")
        spacing = wait.until(lambda b: b.find_element(By.ID, "parameter-row_spacing"))
        wait.until(lambda b: spacing.find_element(By.XPATH, "ancestor::tr/td[1]")
                   .get_attribute("title"))

        def tooltip(xpath):
            return browser.find_element(By.XPATH, xpath).get_attribute("title") or ""

        for xpath, expected in (
                ("//input[@id='parameter-row_spacing']/ancestor::tr/td[1]",
                 "Row spacing (in): Distance between crop rows"),
                ("//input[@id='parameter-field_value_3']/ancestor::tr/td[1]",
                 "the model ignores it"),
                ("//table[@id='layers-table']//th[7]", "dry anchor of the retention curve"),
                ("//table[@id='layers-table']//th[12]", "Kk, conductivity at the matching point"),
                ("//table[@id='fertilization-table']//th[2]", "K: Knifed"),
                ("//input[@id='factor-8']/ancestor::tr/td[2]", "first square")):
            check(expected in tooltip(xpath), "tooltip of %s: %r" % (xpath, tooltip(xpath)))
        Select(browser.find_element(By.ID, "units")).select_by_value("metric")
        hint = spacing.find_element(By.XPATH, "following-sibling::span[@class='unit-hint note']")
        check(hint.text == "= 101.6 cm", "row spacing in metric units: %r" % hint.text)
        Select(browser.find_element(By.ID, "units")).select_by_value("us")
        check(hint.text == "", "the hint in US units: %r" % hint.text)
        browser.find_element(By.ID, "workbench-link").click()
        wait.until(lambda b: b.current_url.endswith("/runs/field/workbench"))

        # Observations typed in, statistics and picture shown; units switched.
        browser.get(base + "/runs/field/workbench")
        area = wait.until(lambda b: b.find_element(By.ID, "observations-csv"))
        wait.until(lambda b: area.get_attribute("value"))
        area.clear()
        area.send_keys("date,variable,value\n2012-06-01,height_m,0.5\n2012-07-01,height_m,0.9\n"
                       "2012-07-01,leaf_area_index,2\n")
        browser.find_element(By.ID, "observations-save").click()
        wait.until(lambda b: text_of("observations-state") == "saved")
        # The mean of 0.5 and 0.9 m is 0.7 m, 27.56 in (the first display: US units).
        row = wait.until(lambda b: b.find_element(By.CSS_SELECTOR,
                                                  "tr[data-variable=height_m]"))
        check(row.find_element(By.CSS_SELECTOR, ".observed_mean").text == "27.56"
              and "Plant height (in)" in row.text, "statistics in US units: %s" % row.text)
        picture = browser.find_element(By.ID, "statistics-picture")
        wait.until(lambda b: b.execute_script(
            "return arguments[0].complete && arguments[0].naturalWidth > 0", picture))
        Select(browser.find_element(By.ID, "units")).select_by_value("metric")
        row = browser.find_element(By.CSS_SELECTOR, "tr[data-variable=height_m]")
        check(row.find_element(By.CSS_SELECTOR, ".observed_mean").text == "0.7"
              and "Plant height (m)" in row.text, "statistics in metric units: %s" % row.text)
        screenshot("studio-statistics.png")
        # A file read into the box, then saved: a variable it does not know is refused.
        upload = os.path.join(scratch, "measured.csv")
        write(upload, area.get_attribute("value").replace("\r", "") + "2012-07-01,height_cm,3\n")
        browser.find_element(By.ID, "observations-file").send_keys(upload)
        wait.until(lambda b: "measured.csv" in text_of("observations-state"))
        check(area.get_attribute("value") == read(upload), "the file in the box: %r"
              % area.get_attribute("value"))
        browser.find_element(By.ID, "observations-save").click()
        wait.until(lambda b: "line 5: unknown variable" in text_of("observations-error"))

        # History: a save (with this page's token and the inputs' version), then its
        # restore with a confirmation.
        page_token = browser.find_element(By.CSS_SELECTOR, "meta[name=studio-token]") \
            .get_attribute("content")
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
        connection.request("GET", "/api/runs/field/inputs")
        response = connection.getresponse()
        inputs = json.loads(response.read())
        version = response.getheader("ETag")
        original = read(os.path.join(root, "field", "maricopa.par"))
        inputs["parameters"]["co2"] = 420
        headers = {"Content-Type": "application/json", "X-Studio-Token": page_token}
        if version:
            headers["If-Match"] = version
        connection.request("PUT", "/api/runs/field/inputs", json.dumps(inputs), headers)
        response = connection.getresponse()
        check(response.status == 200, "studio save: %s %s" % (response.status, response.read()))
        browser.get(base + "/runs/field/workbench")
        restore = wait.until(lambda b: b.find_element(By.CSS_SELECTOR, "#history-table .restore"))
        restore.click()
        browser.switch_to.alert.accept()
        wait.until(lambda b: text_of("history-error") == "restored")
        check(read(os.path.join(root, "field", "maricopa.par")) == original, "restored file")

        # The list of runs in both unit systems: the yield of the summary, 480-lb bales per
        # acre, is 538.0 kg/ha of lint per bale.
        browser.get(base + "/")
        field_yield = float(summary_value(os.path.join(root, "field", "maricopa.sum"),
                                          "Yield (bales/acre)"))
        for system, text, heading in (("us", "%.2f" % field_yield, "Yield (bales/acre)"),
                                      ("metric", "%.0f" % (field_yield * 538.0),
                                       "Yield (kg/ha)")):
            Select(wait.until(lambda b: b.find_element(By.ID, "units"))).select_by_value(system)
            shown_yield = wait.until(lambda b: b.find_element(
                By.XPATH, "//a[text()='field']/ancestor::tr/td[@data-figure="
                "'yield_bales_per_acre']"))
            head = browser.find_element(By.XPATH, "//table[@id='runs']//th[3]").text
            check(shown_yield.text == text and head == heading, "list in %s units: %s %s"
                  % (system, shown_yield.text, head))

        # Compare: the two runs side by side in the list's order, in metric units (chosen
        # above, kept).
        browser.get(base + "/workbench")
        box = wait.until(lambda b: b.find_element(By.CSS_SELECTOR, "input.choose[value=field]"))
        box.click()
        browser.find_element(By.CSS_SELECTOR, "input.choose[value=dp77]").click()
        browser.find_element(By.ID, "compare").click()
        row = wait.until(lambda b: b.find_element(By.CSS_SELECTOR,
                                                  "tr[data-figure=yield_bales_per_acre]"))
        yields = [float(summary_value(os.path.join(root, n, "maricopa.sum"),
                                      "Yield (bales/acre)")) for n in ("dp77", "field")]
        cells = [c.text for c in row.find_elements(By.CSS_SELECTOR, "td.number")]
        check(cells == ["%g" % float("%.4g" % (y * 538.0)) for y in yields]
              and "kg/ha" in row.text, "compared yields %s against %s" % (cells, yields))
        picture = browser.find_element(By.ID, "series-picture")
        wait.until(lambda b: b.execute_script(
            "return arguments[0].complete && arguments[0].naturalWidth > 0", picture))
        screenshot("studio-compare.png")

        # A sweep from the form: 3 densities, the table and the picture.
        browser.get(base + "/workbench")
        wait.until(lambda b: len(b.find_elements(By.CSS_SELECTOR, "#sweep-base option")) == 2)
        browser.find_element(By.ID, "sweep-name").send_keys("density")
        Select(browser.find_element(By.ID, "sweep-base")).select_by_value("dp77")
        Select(browser.find_element(By.ID, "sweep-factor-1")).select_by_value("plants_per_ft")
        browser.find_element(By.ID, "sweep-values-1").send_keys("2, 3 4")
        browser.find_element(By.ID, "sweep-start").click()
        wait.until(lambda b: b.current_url.endswith("/sweeps/density"))
        wait.until(lambda b: text_of("state").startswith("done"))
        rows = browser.find_elements(By.CSS_SELECTOR, "#results tbody tr")
        check(len(rows) == 3 and [r.find_elements(By.TAG_NAME, "td")[1].text for r in rows] ==
              ["2", "3", "4"], "sweep table: %s" % [r.text for r in rows])
        picture = browser.find_element(By.ID, "sweep-picture")
        wait.until(lambda b: b.execute_script(
            "return arguments[0].complete && arguments[0].naturalWidth > 0", picture))
        screenshot("studio-sweep.png")

        # Labels and codes.
        browser.get(base + "/help")
        codes = [e.get_attribute("data-code") for e in browser.find_elements(
            By.CSS_SELECTOR, "table[data-kind=fertilization_method] tr[data-code]")]
        check(codes == list("BRNKI"), "fertilization codes: %s" % codes)
        theta = browser.find_element(By.CSS_SELECTOR,
                                     "table[data-section=soil_layers] tr[data-key=theta_a]")
        check("dry anchor" in theta.text, "θa: %s" % theta.text)
        unit = browser.find_element(By.CSS_SELECTOR,
                                    "table[data-section=parameters] tr[data-key=row_spacing] .unit")
        check(unit.text == "cm", "row spacing unit in metric: %s" % unit.text)

        # Rename and delete from the list, each confirmed.
        browser.get(base + "/workbench")
        button = wait.until(lambda b: b.find_element(By.CSS_SELECTOR,
                                                     "tr[data-name=dp77] .rename"))
        button.click()
        prompt = browser.switch_to.alert
        prompt.send_keys("dp77-b")
        prompt.accept()
        browser.switch_to.alert.accept()
        wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "tr[data-name=dp77-b]"))
        browser.find_element(By.CSS_SELECTOR, "tr[data-name=dp77-b] .delete").click()
        browser.switch_to.alert.dismiss()
        check(os.path.isdir(os.path.join(root, "dp77-b")), "a dismissed delete deleted")
        browser.find_element(By.CSS_SELECTOR, "tr[data-name=dp77-b] .delete").click()
        browser.switch_to.alert.accept()
        wait.until(lambda b: not b.find_elements(By.CSS_SELECTOR, "tr[data-name=dp77-b]"))
        check(not os.path.exists(os.path.join(root, "dp77-b")), "the run was not deleted")

        # A page of another origin (served here on another port) cannot change anything: its
        # no-cors request reaches the studio without the token and names its origin.
        site = os.path.join(scratch, "site")
        write(os.path.join(site, "index.html"), "<p>another site</p>")
        quiet = type("QuietHandler", (http.server.SimpleHTTPRequestHandler,),
                     {"log_message": lambda *arguments: None})
        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                functools.partial(quiet, directory=site))
        threading.Thread(target=other.serve_forever, daemon=True).start()
        try:
            browser.get("http://127.0.0.1:%d/index.html" % other.server_address[1])
            status = browser.execute_async_script(
                "const done = arguments[0];"
                "fetch('http://127.0.0.1:%d/api/runs', {method: 'POST', mode: 'no-cors',"
                " headers: {'Content-Type': 'text/plain'}, body: JSON.stringify({name: 'x',"
                " example: 'maricopa'})}).then(r => done(r.type)).catch(e => done(String(e)));"
                % port)
        finally:
            other.shutdown()
        log.seek(0)
        check(status == "opaque" and '"POST /api/runs HTTP/1.1" 403' in log.read()
              and not os.path.exists(os.path.join(root, "x")),
              "a foreign page's request: %s" % status)
    finally:
        browser.quit()
        server.terminate()
        server.wait(timeout=10)
        log.seek(0)
        output = log.read()
    return output


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ("modules", "api", "browser"):
        sys.stderr.write(__doc__)
        return 2
    try:
        import flask  # noqa: F401
        import matplotlib  # noqa: F401
    except ImportError as error:
        skip_or_fail("python3-%s missing" % error.name)
    scratch = tempfile.mkdtemp(prefix="tavo-workbench-test-")
    log = ""
    try:
        if sys.argv[1] == "modules":
            modules_test(scratch)
        elif sys.argv[1] == "api":
            api_test(scratch, sys.argv[2], sys.argv[3])
        else:
            screenshots = sys.argv[5] if sys.argv[4:5] == ["--screenshots"] else None
            log = browser_test(scratch, sys.argv[2], sys.argv[3], screenshots)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if failures and log:
        print("server log:\n" + log[-3000:])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

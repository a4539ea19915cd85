#!/usr/bin/env python3
"""Tests of tools/calibrate.

    calibrate_test.py CALIBRATE parse
        the observations reader, the simulated variables and the statistics on small fixtures
        written here, against hand-computed values; bad observations are exit 2 naming the line
    calibrate_test.py CALIBRATE fit TAVO TAVO_BATCH EXAMPLE_DIR
        a short season of the example (60 days after emergence) run with a photosynthesis factor
        of 1.05 gives the observations; compared with that cultivar they fit exactly, and a fit
        of the factor from the example's 0.896312 within 0.6 to 1.4 recovers 1.05 within 2 %; the
        same seed repeats the same generations at another -j
    calibrate_test.py CALIBRATE seasons TAVO TAVO_BATCH EXAMPLE_DIR
        two short seasons with their own cultivars and one crop file: the true set checks to its
        six digits, a fit of stem_nitrogen recovers its true 1.2 within 5 %, and bounds beyond the
        range measured on cotton are refused

Exit status 0 when every check passes, 77 when scipy or matplotlib is missing, 1 otherwise.
"""

import csv
import importlib.machinery
import importlib.util
import math
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def close(actual, expected, tolerance=1e-9):
    return actual is not None and abs(actual - expected) <= tolerance * max(1.0, abs(expected))


def load_tool(path):
    loader = importlib.machinery.SourceFileLoader("calibrate_tool", path)
    module_spec = importlib.util.spec_from_loader("calibrate_tool", loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


RUN_LIST = (
    "weather.wth\nweather.wth\nrun.par\nsoil.nit\nsoil.lyr\ncultivar.cul\nfert.evt\nspray.evt\n"
    "irrig.evt\ncult.evt\nsoil.grd\nmanage.val\nnotes.txt\nplant.day\nseason.out\nseason.sum\n"
    "season.lin\n"
)
# A 2004 season (a leap year): emergence typed 5/13, day 133 = 12 May; end typed 10/1, day 274.
PARAMETERS = "2004\n36 3 0\n1\n31 380 70\n5/1/04 5/13/04 10/1/04\n1.0\n0\n"
CULTIVAR = "Upland test cultivar\n1\n1.0 60.0 0.55 0.4 200.0 0.011 1.0 1.0 0.3 1.0 1.75\n"

OBSERVATIONS = """# replicates of one day are averaged
date,days_after_emergence,variable,value,replicate
2004-06-22,,leaf_area_index,1.2,1
2004-06-22,,leaf_area_index,1.6,2
,50,leaf_area_index,2.0,1
2004-06-12,,first_square,,
"""

PLANT_COLUMNS = (
    "day plant_height total_leaf_area internode_dry_weight leaf_blade_dry_weight "
    "petiole_dry_weight square_dry_weight flower_dry_weight green_boll_dry_weight "
    "open_boll_dry_weight abscised_square_dry_weight abscised_boll_dry_weight mainstem_nodes "
    "vegetative_branch_nodes total_fruiting_nodes total_leaf_count total_squares total_flowers "
    "total_green_bolls total_open_bolls total_abscised_squares total_abscised_bolls root_weight "
    "taproot_dry_weight yield"
)
# Day 174 (41 days after emergence): height 80 cm, 500 cm2 of leaf on 2 g of blades; stems
# 3 + 1 g, squares 0.5 g, flowers 0.25 g, bolls 2 + 1 g, roots 1.5 + 0.5 g; 4 squares,
# 3 + 2 bolls, yield 1 bale/acre.
PLANT_DAY = "174 80 500 3 2 1 0.5 0.25 2 1 0 0 14 2 20 30 4 1 3 2 0 0 1.5 0.5 1"
# 10 plants per m2: 40468.564224 plants per acre.
SUMMARY = (
    "Plants per acre:  40468.564224\n"
    "Date Emerged:  May 12 2004 \n"
    "Date of First Square:  June 11 2004 \n"
    "Date of First Flower:  December 31 2003 \n"
)

# Simulated values on day 174, by hand: g per plant x 10 plants/m2 x 10 = kg/ha.
EXPECTED = {
    "first_square": 30,  # 11 June is day 163
    "first_flower": 142,  # none: the day after the end (day 274 is 141 days after emergence)
    "height_m": 0.8,
    "leaf_area_index": 0.5,  # 500 cm2 x 10 / 10000
    "specific_leaf_area_cm2_g": 250,
    "mainstem_nodes": 14,
    "squares_per_m2": 40,
    "bolls_per_m2": 50,
    "open_bolls_per_m2": 20,
    "leaf_kg_ha": 200,
    "stem_kg_ha": 400,
    "root_kg_ha": 200,
    "bolls_kg_ha": 300,
    "tops_kg_ha": 975,  # 2 + 1 + 3 + 0.5 + 0.25 + 2 + 1 = 9.75 g
    "tops_g_per_plant": 9.75,
    "lint_bales_per_acre": 1,
    "lint_kg_ha": 538.0086,  # 480 lb/acre x 1.120851 (kg/ha per lb/acre)
}

# Bad observation files: the text and the line the message must name.
BAD_OBSERVATIONS = [
    ("date,variable,value\n2004-06-22,leaf_area,1\n", "line 2: unknown variable"),
    ("date,variable,value\n2004-06-22,height_m,tall\n", "line 2: expected the value"),
    ("date,variable,value\n2004-06-22,height_m,-1\n", "line 2: expected the value"),
    ("date,variable,value\n2004-06-22,height_m,nan\n", "line 2: expected the value"),
    ("date,variable,value\n2004-06-22,height_m,1\n2004-6-31,height_m,1\n", "line 3: expected the date"),
    ("date,variable,value\n2003-06-22,height_m,1\n", "line 2: the date 2003-06-22 is not in the run's year"),
    ("date,variable,value\n2004-05-01,height_m,1\n", "line 2: the day lies outside the simulated season"),
    ("days_after_emergence,variable,value\n142,height_m,1\n", "line 2: the day lies outside"),
    ("days_after_emergence,variable,value\n4.5,height_m,1\n", "line 2: expected days_after_emergence"),
    ("date,days_after_emergence,variable,value\n,,height_m,1\n", "line 2: expected a date or"),
    ("date,variable,value\n2004-06-12,first_square,30\n", "line 2: expected an empty value"),
    ("date,variable,value\n2004-06-22,height_m\n", "line 2: expected 3 fields"),
    ("# notes\ndate,value\n", "line 2: expected a column named variable"),
    ("variable,value\n", "line 1: expected a column named date or days_after_emergence"),
    ("date,variable,value\n", "expected observations after the header"),
    ("", "expected a header line"),
]


def parse_tests(tool_path):
    tool = load_tool(tool_path)
    work = tempfile.mkdtemp(prefix="calibrate-test-")
    try:
        write(os.path.join(work, "Run.dat"), RUN_LIST)
        write(os.path.join(work, "run.par"), PARAMETERS)
        write(os.path.join(work, "cultivar.cul"), CULTIVAR)
        run = tool.RunDirectory(work)
        check(run.emergence_day == 133 and run.end_day == 274, "run days")

        # The reader: dates of the real (leap-year) calendar, days after emergence, replicates.
        observations_path = os.path.join(work, "observed.csv")
        write(observations_path, OBSERVATIONS)
        observations = tool.Observations(observations_path, run)
        series = observations.series
        check(list(series) == ["first_square", "leaf_area_index"], f"variables {list(series)}")
        lai = [(day, round(mean, 9)) for day, mean, _ in series["leaf_area_index"]]
        check(lai == [(41, 1.4), (50, 2.0)], f"leaf area index {lai}")
        check([(d, m) for d, m, _ in series["first_square"]] == [(31, 31.0)],
              f"first square {series['first_square']}")

        # The simulated variables of a plant file row and a summary, against hand values.
        write(os.path.join(work, "season.plt"),
              f"Tavo version 99.5\n{PLANT_COLUMNS}\n{PLANT_DAY}\n")
        write(os.path.join(work, "season.sum"), SUMMARY)
        season = tool.Season(work, run.lines, run)
        check(sorted(EXPECTED) == sorted(set(tool.VARIABLES) - {
            "leaf_g_per_plant", "stem_g_per_plant", "root_g_per_plant", "bolls_g_per_plant"}),
            "every variable has an expected value")
        for variable, expected in EXPECTED.items():
            actual = season.at(variable, 41)
            check(close(actual, expected, 1e-6), f"{variable}: {actual}, expected {expected}")

        # Statistics by hand: observed 1 2 3 4, simulated 2 2 4 3: errors 1 0 1 -1; observed
        # mean 2.5; sum of (|S - 2.5| + |O - 2.5|)^2 = 4 + 1 + 4 + 4 = 13.
        stats = tool.statistics([(1, 2), (2, 2), (3, 4), (4, 3)])
        check(stats["n"] == 4, "n")
        check(close(stats["rmse"], math.sqrt(0.75)), f"RMSE {stats['rmse']}")
        check(close(stats["mean_bias"], 0.25), f"mean bias {stats['mean_bias']}")
        check(close(stats["index_of_agreement"], 1 - 3 / 13), f"index {stats['index_of_agreement']}")
        check(close(stats["observed_mean"], 2.5) and close(stats["simulated_mean"], 2.75), "means")
        perfect = tool.statistics([(1, 1), (3, 3)])
        check(perfect["rmse"] == 0 and perfect["index_of_agreement"] == 1, f"perfect {perfect}")
        check(tool.statistics([(5, 6)])["index_of_agreement"] is None, "one pair: no index")
        check(tool.statistics([(5, 5), (5, 5)])["index_of_agreement"] is None, "no spread")
        # The objective: RMSE over the observed mean per variable, summed.
        table = {"a": stats, "b": tool.statistics([(0, 1), (0, 3)])}
        check(close(tool.objective(table, ["a", "b"]), math.sqrt(0.75) / 2.5 + math.sqrt(5)),
              "objective")

        # Bad observations: exit 2 and the line named, before any season is run.
        for text, expected in BAD_OBSERVATIONS:
            write(observations_path, text)
            result = subprocess.run(
                [sys.executable, tool_path, "--compare", "--batch", "/nonexistent", work,
                 observations_path], capture_output=True, text=True)
            check(result.returncode == 2 and f"{observations_path}" in result.stderr
                  and expected in result.stderr,
                  f"{text!r}: status {result.returncode}, {result.stderr.strip()}")
        # Bad command lines.
        for arguments, expected in [
            (["--factor", "leaf=1:2"], "unknown factor \"leaf\""),
            (["--factor", "10=2:1"], "expected bounds"),
            (["--factor", "10=1:2", "--factor", "photosynthesis=1:3"], "named twice"),
            ([], "expected at least one --factor"),
        ]:
            result = subprocess.run([sys.executable, tool_path] + arguments
                                    + [work, observations_path], capture_output=True, text=True)
            check(result.returncode == 2 and expected in result.stderr,
                  f"{arguments}: status {result.returncode}, {result.stderr.strip()}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def fit_tests(tool_path, tavo, batch, example):
    work = tempfile.mkdtemp(prefix="calibrate-test-")
    try:
        base = os.path.join(work, "base")
        shutil.copytree(example, base)
        parameters = os.path.join(base, "maricopa.par")
        with open(parameters) as f:
            text = f.read()
        check("10/15/12" in text, "the example ends on 10/15/12")
        write(parameters, text.replace("10/15/12", "6/24/12"))  # 60 days after emergence
        truth = os.path.join(work, "truth")
        shutil.copytree(base, truth)
        cultivar = os.path.join(base, "upland.cul")
        with open(cultivar) as f:
            lines = f.read().splitlines()
        factors = lines[2].split()
        check(factors[9] == "0.896312", f"the example's photosynthesis factor {factors[9]}")
        factors[9] = "1.05"
        true_cultivar = os.path.join(work, "true.cul")
        write(true_cultivar, "\n".join(lines[:2] + [" ".join(factors)] + lines[3:]) + "\n")
        shutil.copy(true_cultivar, os.path.join(truth, "upland.cul"))
        if len(lines) > 3:  # the crop file it names, beside it
            shutil.copy(os.path.join(base, lines[3]), work)
        subprocess.run([tavo, truth], check=True, stdout=subprocess.DEVNULL)

        # Observations from the plant file of the true season, every tenth day, in g per plant.
        with open(os.path.join(truth, "maricopa.plt")) as f:
            rows = [line.split() for line in f.read().splitlines()[1:]]
        header, rows = rows[0], rows[1:]
        column = {name: header.index(name) for name in header}
        sums = {
            "leaf_g_per_plant": ["leaf_blade_dry_weight"],
            "stem_g_per_plant": ["internode_dry_weight", "petiole_dry_weight"],
            "tops_g_per_plant": ["leaf_blade_dry_weight", "petiole_dry_weight",
                                 "internode_dry_weight", "square_dry_weight",
                                 "flower_dry_weight", "green_boll_dry_weight",
                                 "open_boll_dry_weight"],
        }
        observed = ["days_after_emergence,variable,value"]
        for day in (20, 30, 40, 50, 60):
            for variable, names in sums.items():
                value = sum(float(rows[day][column[name]]) for name in names)
                observed.append(f"{day},{variable},{value:.6g}")
        observations = os.path.join(work, "observed.csv")
        write(observations, "\n".join(observed) + "\n")

        common = [sys.executable, tool_path, "--batch", batch]
        # Compared with the true cultivar the observations fit to their six digits.
        out = os.path.join(work, "compare")
        result = subprocess.run(common + ["--compare", "--cultivar", true_cultivar, "--out", out,
                                          base, observations], capture_output=True, text=True)
        if check(result.returncode == 0, f"compare: {result.stdout}{result.stderr}"):
            for row in read_csv(os.path.join(out, "statistics.csv")):
                check(int(row["n"]) == 5, f"compare {row}")
                check(float(row["rmse"]) <= 1e-5 * float(row["observed_mean"]), f"compare {row}")
                check(row["index_of_agreement"] == "1", f"compare {row}")
            check(os.path.getsize(os.path.join(out, "observed-vs-simulated.png")) > 10000,
                  "compare picture")

        # A fit of the photosynthesis factor from the example's 0.896312; then its first two
        # generations again at another -j, which must repeat them.
        history = []
        for jobs, generations, name in (("4", "6", "fit"), ("3", "2", "fit-again")):
            out = os.path.join(work, name)
            result = subprocess.run(
                common + ["--factor", "photosynthesis=0.6:1.4", "--seed", "5", "--generations",
                          generations, "--population", "10", "-j", jobs, "--out", out, base,
                          observations], capture_output=True, text=True)
            if not check(result.returncode == 0, f"fit: {result.stdout}{result.stderr}"):
                return
            progress = [line for line in result.stdout.splitlines()
                        if line.startswith("generation ")]
            check(len(progress) >= 2, f"progress lines: {result.stdout}")
            with open(os.path.join(out, "generations.csv")) as f:
                history.append(f.read().splitlines())
            check(len(history[-1]) == len(progress) + 1, f"generations.csv {history[-1]}")
            if name == "fit-again":
                break
            with open(os.path.join(out, "fitted.cul")) as f:
                text = f.read()
            values = text.splitlines()[2].split()
            value = float(values[9])
            check(abs(value - 1.05) <= 0.02 * 1.05, f"fitted photosynthesis {value}, true 1.05")
            check(values[:9] + values[10:] == factors[:9] + factors[10:],
                  f"the other factors are kept: {values}")
            check(text.splitlines()[1] == lines[1], "the switch is kept")
            check(os.path.getsize(os.path.join(out, "observed-vs-simulated.png")) > 10000,
                  "fit picture")
        check(history[1] == history[0][: len(history[1])],
              f"the same seed repeats the generations at -j 3: {history}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def seasons_tests(tool_path, tavo, batch, example):
    """Two short seasons sharing one crop file, each with its own cultivar: the true set checks
    to its six digits, a fit of a crop parameter recovers its true value, and a range beyond the
    one measured on cotton is refused."""
    work = tempfile.mkdtemp(prefix="calibrate-seasons-")
    try:
        seasons = []
        for number, photosynthesis in ((1, "0.861716"), (2, "0.95")):
            base = os.path.join(work, f"base-{number}")
            shutil.copytree(example, base)
            parameters = os.path.join(base, "maricopa.par")
            with open(parameters) as f:
                text = f.read()
            write(parameters, text.replace("10/15/12", "6/24/12"))
            with open(os.path.join(base, "upland.cul")) as f:
                lines = f.read().splitlines()[:3]
            factors = lines[2].split()
            factors[9] = photosynthesis
            write(os.path.join(base, "upland.cul"),
                  "\n".join(lines[:2] + [" ".join(factors), "lean.crop"]) + "\n")
            truth = os.path.join(work, f"truth-{number}")
            shutil.copytree(base, truth)
            write(os.path.join(truth, "lean.crop"), "stem_nitrogen 1.2\n")
            subprocess.run([tavo, truth], check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(truth, "maricopa.plt")) as f:
                rows = [line.split() for line in f.read().splitlines()[1:]]
            header, rows = rows[0], rows[1:]
            column = {name: header.index(name) for name in header}
            observed = ["days_after_emergence,variable,value"]
            for day in (20, 30, 40, 50, 60):
                stem = sum(float(rows[day][column[n]])
                           for n in ("internode_dry_weight", "petiole_dry_weight"))
                leaf = float(rows[day][column["leaf_blade_dry_weight"]])
                observed += [f"{day},stem_g_per_plant,{stem:.6g}",
                             f"{day},leaf_g_per_plant,{leaf:.6g}"]
            observations = os.path.join(work, f"observed-{number}.csv")
            write(observations, "\n".join(observed) + "\n")
            seasons += ["--season", base, observations]
        true_crop = os.path.join(work, "true.crop")
        write(true_crop, "stem_nitrogen 1.2\n")
        start_crop = os.path.join(work, "lean.crop")
        write(start_crop, "stem_nitrogen 2.0\n")
        common = [sys.executable, tool_path, "--batch", batch] + seasons

        out = os.path.join(work, "check")
        result = subprocess.run(common + ["--check", "--crop", true_crop, "--out", out],
                                capture_output=True, text=True)
        if check(result.returncode == 0, f"check: {result.stdout}{result.stderr}"):
            for number in (1, 2):
                for row in read_csv(os.path.join(out, f"statistics-{number}.csv")):
                    check(float(row["rmse"]) <= 1e-5 * float(row["observed_mean"]),
                          f"check season {number}: {row}")
            scores = read_csv(os.path.join(out, "seasons.csv"))
            check(len(scores) == 2 and all(float(r["objective"]) < 1e-4 for r in scores),
                  f"seasons.csv {scores}")

        out = os.path.join(work, "fit")
        result = subprocess.run(
            common + ["--crop", start_crop, "--crop-parameter", "stem_nitrogen=0.8:2.0",
                      "--seed", "3", "--generations", "8", "--population", "6", "-j", "4",
                      "--out", out], capture_output=True, text=True)
        if check(result.returncode == 0, f"fit: {result.stdout}{result.stderr}"):
            with open(os.path.join(out, "fitted.crop")) as f:
                values = dict(line.split()[:2] for line in f if not line.startswith("#"))
            value = float(values["stem_nitrogen"])
            check(abs(value - 1.2) <= 0.05 * 1.2, f"fitted stem_nitrogen {value}, true 1.2")
            check(values["leaf_nitrogen"] == "3.5", f"the other parameters are kept: {values}")
            for number in (1, 2):
                with open(os.path.join(out, f"fitted-{number}.cul")) as f:
                    cultivar = f.read().splitlines()
                check(cultivar[3] == "fitted.crop", f"fitted-{number}.cul names the crop file")

        result = subprocess.run(
            common + ["--crop", start_crop, "--crop-parameter", "stem_nitrogen=0.4:2.0"],
            capture_output=True, text=True)
        check(result.returncode == 2 and "measured on cotton" in result.stderr,
              f"a range beyond the measured one: {result.returncode} {result.stderr}")
    finally:
        if not os.environ.get("KEEP"):
            shutil.rmtree(work, ignore_errors=True)


def main():
    try:
        import matplotlib  # noqa: F401
        import scipy  # noqa: F401
    except ImportError as error:
        print(f"skipped: {error} (Debian: apt-get install python3-scipy python3-matplotlib)")
        return SKIP
    tool = sys.argv[1]
    if sys.argv[2] == "parse":
        parse_tests(tool)
    elif sys.argv[2] == "seasons":
        seasons_tests(tool, *sys.argv[3:6])
    else:
        fit_tests(tool, *sys.argv[3:6])
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

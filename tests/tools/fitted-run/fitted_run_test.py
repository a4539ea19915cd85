"""Checks of tools/fitted-run: its refusals, and, where the shared measured data are present,
runnable copies of the fitted seasons with their observations. Status 77 skips."""
import csv
import os
import subprocess
import sys
import tempfile

SKIP = 77
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def fitted_run(tool, name, dest, environment):
    return subprocess.run([sys.executable, tool, name, dest], capture_output=True, text=True,
                          env=environment)


def main():
    tool, tavo, converter, shared = sys.argv[1:5]
    environment = dict(os.environ, TAVO_WEATHER=converter)
    with tempfile.TemporaryDirectory() as work:
        absent = dict(environment, TAVO_SHARED_DATA=os.path.join(work, "no-such-data"))
        result = fitted_run(tool, "maricopa-1989", os.path.join(work, "a"), absent)
        check(result.returncode == 2 and "shared measured data are absent" in result.stderr,
              f"without the shared data: {result.returncode} {result.stderr}")
        check(not os.path.exists(os.path.join(work, "a")), "nothing is made without the data")
        result = fitted_run(tool, "maricopa-1990", os.path.join(work, "b"), environment)
        check(result.returncode == 2 and "unknown fitted season" in result.stderr,
              f"an unknown season: {result.stderr}")
        os.makedirs(os.path.join(work, "used"))
        open(os.path.join(work, "used", "file"), "w").close()
        result = fitted_run(tool, "maricopa-1989", os.path.join(work, "used"), environment)
        check(result.returncode == 2 and "not an empty directory" in result.stderr,
              f"a directory in use: {result.stderr}")
        if not os.path.isdir(os.path.join(shared, "experiments")):
            print("skipped the copies: no shared data at", shared)
            return 1 if failures else SKIP
        present = dict(environment, TAVO_SHARED_DATA=shared)
        # (season, last day, a measured season-end row it must hold)
        for name, last, row in (("maricopa-1989", "1989-09-18", ("1989-09-18", "lint_kg_ha", "2002")),
                                ("camilla-2004-rainfed", "2004-09-30",
                                 ("2004-09-30", "lint_kg_ha", "1088"))):
            dest = os.path.join(work, name)
            result = fitted_run(tool, name, dest, present)
            if not check(result.returncode == 0, f"{name}: {result.stderr}"):
                continue
            checked = subprocess.run([tavo, "--check", dest], capture_output=True, text=True)
            check(checked.returncode == 0, f"{name}: tavo --check: {checked.stderr}")
            with open(os.path.join(dest, "observed.csv"), newline="") as f:
                rows = list(csv.DictReader(f))
            check(all(r["date"] <= last for r in rows), f"{name}: observations after {last}")
            check(any((r["date"], r["variable"], r["value"]) == row for r in rows),
                  f"{name}: no {row} among the observations")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

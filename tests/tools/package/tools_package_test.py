#!/usr/bin/python3
"""Tests of tools/tavo_tools. Exit status 0 when every check passes, 1 otherwise."""

import os
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.realpath(__file__)))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from tavo_tools import rundir, summary, units  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def write(path, text=""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def run_list(inputs, outputs=("out.day", "out.tbl", "out.sum", "out.mgt")):
    names = list(inputs) + [""] * (13 - len(inputs)) + list(outputs)
    return "\r\n".join(names) + "\r\n"


def copy_tests(top):
    # A run whose inputs lie in the directory, in a sub-directory and outside (an absolute
    # name, a shared file), with outputs of a season beside them.
    shared = os.path.join(top, "shared.wth")
    write(shared)
    run = os.path.join(top, "run")
    write(os.path.join(run, "Run.dat"), run_list([shared, "", "a.par", "soil/n.nin", "l.lyr"]))
    for name in ("a.par", "soil/n.nin", "l.lyr", "tout.txt", "README.md", "out.sum", "out.plt",
                 "plots/dashboard.png"):
        write(os.path.join(run, name), name)
    copied = rundir.copy_inputs(run, os.path.join(top, "copy"), extra=["README.md"])
    check(copied == ["Run.dat", "tout.txt", "a.par", "soil/n.nin", "l.lyr", "README.md"],
          "copied: %s" % copied)
    found = sorted(os.path.relpath(os.path.join(d, f), os.path.join(top, "copy"))
                   for d, _, files in os.walk(os.path.join(top, "copy")) for f in files)
    check(found == sorted(copied), "the copy holds %s" % found)
    with open(os.path.join(top, "copy", "soil", "n.nin")) as f:
        check(f.read() == "soil/n.nin", "the copied file's text")

    # Names reaching outside the run: refused before anything is copied.
    os.symlink(shared, os.path.join(run, "linked.cul"))
    os.symlink(top, os.path.join(run, "folder"))
    for name in ("../shared.wth", "soil/../../shared.wth", "linked.cul", "folder/shared.wth"):
        write(os.path.join(run, "Run.dat"), run_list(["a.par", "", name]))
        target = os.path.join(top, "refused")
        try:
            rundir.copy_inputs(run, target)
            check(False, "%s: copied" % name)
        except rundir.UnsafeName as error:
            check(name.split("/")[0] in str(error), "%s: message %s" % (name, error))
        check(not os.path.exists(target), "%s: the target was created" % name)

    # A short run list: one message naming the file and the count.
    write(os.path.join(run, "Run.dat"), "a.par\n" * 16)
    try:
        rundir.read_run_list(run)
        check(False, "a run list of 16 lines was read")
    except rundir.RunListError as error:
        check("Run.dat" in str(error) and "found 16" in str(error), "short: %s" % error)


def run_list_names():
    # The simulator's rule: the daily table's name up to its last point, then the extension.
    for table, plant in (("out.tbl", "out.plt"), ("a.b.tbl", "a.b.plt"), ("table", "plt"),
                         ("dir.x/table", "dir.plt")):
        names = rundir.RunList([""] * 14 + [table, "s", "m"])
        check(names.derived("plt") == plant, "%s: %s" % (table, names.derived("plt")))


def units_tests():
    # The international acre is 43 560 square feet of 0.3048 m; a bale is 480 lb.
    check(abs(units.HA_PER_ACRE - 43560 * 0.3048 ** 2 / 1e4) < 1e-15, "acre")
    check(abs(units.SQUARE_METRES_PER_ACRE - 4046.8564224) < 1e-9, "square metres per acre")
    check(abs(units.KG_HA_PER_LB_ACRE - 1.12085116) < 1e-8, "lb/acre in kg/ha")
    check(abs(units.KG_HA_PER_BALE_ACRE - 480 * 1.12085116) < 1e-5, "bales/acre in kg/ha")


def summary_tests(top):
    path = os.path.join(top, "season.sum")
    write(path, "Year:  2012\nManagement Events:\n"
          "04/13/12 irrigation  method: Furrow  amount (in): 3.5\n\n"
          "Date Emerged:  April 24 2012 \nRainfall Over Season (inches):  0.948\n"
          "Water transpired (inches):  15.5\n"
          "Water evaporated from soil surface (inches):  5.25\nYield (bales/acre):  1.25\n")
    figures = summary.headline_figures(path)
    check(figures == {"emergence": "April 24 2012", "rain_in": 0.948, "transpiration_in": 15.5,
                      "evaporation_in": 5.25, "et_in": 20.75, "yield_bales_per_acre": 1.25},
          "figures: %s" % figures)
    events = summary.read_summary(path)["events"]
    check(len(events) == 1 and events[0]["kind"] == "irrigation"
          and abs(events[0]["amount"] - 88.9) < 1e-9, "events: %s" % events)
    check(summary.headline_figures(os.path.join(top, "missing.sum")) == {}, "missing summary")


def main():
    with tempfile.TemporaryDirectory(prefix="tavo-tools-") as top:
        copy_tests(top)
        summary_tests(top)
    run_list_names()
    units_tests()
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Smoke tests of tools/tavo-plot.

    plot_smoke.py TAVO_PLOT                      a small synthetic run directory written here in
                                                 the output formats of the simulator
    plot_smoke.py TAVO_PLOT TAVO EXAMPLE_DIR     a copy of the bundled example's inputs (never
                                                 its outputs), run by TAVO

The images are written, are PNGs of the expected size and are not blank; a directory without a
run list, and a damaged mesh listing, are errors with exit status 2.

Exit status 0 when every check passes, 77 when matplotlib is missing (outside CI), 1 otherwise.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools"))
from tavo_tools import rundir  # noqa: E402

SKIP = 77
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


# ---------------------------------------------------------------------------------------------
# A synthetic season: emergence on day 110, 60 days of records, a soil mesh of 9 columns and
# 7 rows with a two-row bed under the plant row (triangles at the bed's slope).

EMERGENCE = 110
DAYS = 60
COLUMN_X = [-50.8, -40.0, -30.0, -20.0, -12.0, -8.0, -4.0, -2.0, 0.0]
ROW_Z = [10.0, 5.0, 0.0, -10.0, -25.0, -50.0, -100.0]
BED_START = {0: 6, 1: 5}  # first column with a node in the bed rows
PROFILE_COLUMNS = 7
OUTPUT_TIMES = [120.0, 150.0]


def mesh():
    node_at, n = [], 0
    for r in range(len(ROW_Z)):
        row = []
        for c in range(len(COLUMN_X)):
            if c >= BED_START.get(r, 0):
                row.append(n)
                n += 1
            else:
                row.append(-1)
        node_at.append(row)
    element_at, e = [], 0
    for r in range(len(ROW_Z) - 1):
        row = []
        for c in range(len(COLUMN_X) - 1):
            if node_at[r + 1][c + 1] >= 0 and node_at[r][c + 1] >= 0:
                row.append(e)
                e += 1
            else:
                row.append(-1)
        element_at.append(row)
    return node_at, element_at, n, e


def gridbldr_text():
    node_at, element_at, _, _ = mesh()
    text = "%10.4f%10.4f%10.4f%10.4f%10.4f%10.4f%10.4f\n\n" % (
        50.8, 0.0, 0.0, 10.0 / 2.54 * 2.54, 6.0, 5.0, 10.0)
    for c, x in enumerate(COLUMN_X):
        text += "%5d%11.4f\n" % (c + 1, x)
    text += "\nY\n"
    for r, z in enumerate(ROW_Z):
        text += "%5d%10.4f%5d\n" % (r + 1, z, 0 if r < 4 else 1)
    surface = [next(node_at[r][c] for r in range(len(ROW_Z)) if node_at[r][c] >= 0)
               for c in range(len(COLUMN_X))]
    text += "\n\n KXB\n" + "".join("%4d" % n for n in surface) + "\n"
    text += "".join("%4d" % n for n in node_at[-1]) + "\n"
    text += "\n\n  Grid\n%6d%6d\n" % (len(COLUMN_X), len(ROW_Z))
    for row in node_at:
        text += "".join("%4d" % n for n in row) + "\n"
    text += "\n\n  Neigh\n"
    for row in element_at:
        text += "".join("%4d" % e for e in row) + "\n"
    return text


def cut(text, width):
    return text[:width]


def profile_text(title, value, fmt, width, dash):
    node_at, _, _, _ = mesh()
    text = title
    for time in OUTPUT_TIMES:
        text += cut("\n\n Time = %8.4f\n" % time, 19) + "Depth"
        text += "".join(cut("%12.1f" % COLUMN_X[c], 12) for c in range(PROFILE_COLUMNS))
        text += "\n\n"
        for r, z in enumerate(ROW_Z):
            text += cut("%6.2f" % z, 5)
            for c in range(PROFILE_COLUMNS):
                n = node_at[r][c]
                text += dash if n < 0 else cut(fmt % value(time, COLUMN_X[c], z), width)
            text += "\n"
    return text


def roots_text():
    _, _, _, elements = mesh()
    text = "        Root weight\nTime       x1          x2          x3          x4          x5" \
           "         x6\n\n"
    for time in OUTPUT_TIMES:
        for block, fmt in enumerate(("%12.3e", "%12.3e", "%12.4e")):
            text += " Time = %g\n" % time
            e, total = 0, 0.0
            for z in ROW_Z[1:]:
                text += cut("%6.2f" % z, 5)
                for _ in range(len(COLUMN_X) - 1):
                    if e == elements:
                        break
                    value = (1e-4 * (time - 100) * math.exp(z / 40.0) * (1 + e % 8)
                             if block == 0 else 1e-3)
                    total += value
                    text += cut(fmt % value, 12)
                    e += 1
                text += "\n"
            if block == 0:
                text += cut("%12.3e" % total, 12)
            text += "\n"
    return text


def balances():
    z03 = "        Nitrogen balance\n   time     Nitr_N      Org_N   Manure_N    Litter_N  " \
          "Ammon_N    All_N    Denitr    Seepag_N  Uptak_N    NBalan\n\n"
    z04 = "        Water balance\n  Time     Water_Act    Cum_seepage  Cum_Water_In  " \
          "Cum_Act_evap  Cum_Water_Up   Water_difr    Water_mass\n\n"
    z05 = "        NO3 balance\n  Time     Cont_NO3    C_NO3_seepage C_NO3_uptake  " \
          "Cont_NO3-NO3_init\n\n"
    for day in range(100, 100 + DAYS + 10, 2):
        f = (day - 100) / 70.0
        z03 += "".join(cut("%10.4f" % v, 10) for v in (
            day, 0.05 * (1 - 0.5 * f), 1.2 - 0.01 * f, 0.0, 0.02, 0.01, 1.3, 0.001 * f,
            0.002 * f, 0.03 * f, 1e-5)) + "\n"
        z04 += cut("%8.3f" % day, 8) + "".join(cut("%14.4e" % v, 14) for v in (
            1500.0 - 50 * f, 20 * f, 150 * f, 60 * f, 120 * f, -50 * f, 1e-3)) + "\n"
        z05 += cut("%8.3f" % day, 8) + "".join(cut("%14.4e" % v, 14) for v in (
            0.2 * (1 - 0.5 * f), 0.01 * f, 0.09 * f, -0.1 * f)) + "\n"
    return z03, z04, z05


PLANT_COLUMNS = (
    "day plant_height total_leaf_area internode_dry_weight leaf_blade_dry_weight "
    "petiole_dry_weight square_dry_weight flower_dry_weight green_boll_dry_weight "
    "open_boll_dry_weight abscised_square_dry_weight abscised_boll_dry_weight mainstem_nodes "
    "vegetative_branch_nodes total_fruiting_nodes total_leaf_count total_squares total_flowers "
    "total_green_bolls total_open_bolls total_abscised_squares total_abscised_bolls root_weight "
    "taproot_dry_weight yield c_supply_demand n_supply_demand water_supply_demand "
    "expansion_factor mepiquat_chloride_concentration").split()


def season_files():
    plant = "Tavo version 99.5\n" + " ".join(PLANT_COLUMNS) + "\n"
    day_file = ""
    table = ("Contents: date (DATE),  days after emergence (DAE),\n"
             "number of mainstem nodes (MSN), plant height (in.) (HT),\n"
             "leaf area index (LAI), number of fruiting sites (NFS),\n"
             "number of squares (NSQ), number of green bolls (NGB),\n"
             "number of open bolls (NOB), nitrogen supply/demand (NSD),\n"
             "carbon supply/demand (CSD), water supply demand (WSD),\n"
             "degree-days above 60 F (DD60)\n")
    header = "%8s%5s%4s%4s%6s%5s%5s%4s%4s%6s%6s%6s%6s\n" % (
        "DATE", "DAE", "MSN", "HT", "LAI", "NFS", "NSQ", "NGB", "NOB", "NSD", "CSD", "WSD",
        "DD60")
    table += header
    lines = 0
    for i in range(DAYS):
        day = EMERGENCE + i
        f = i / (DAYS - 1.0)
        s = 1 / (1 + math.exp(-10 * (f - 0.5)))
        nodes = int(2 + 18 * s)
        squares, green, open_bolls = int(30 * s * (1 - f)), int(12 * s * f), int(4 * f * f)
        weights = [3 * s, 8 * s, 2 * s, 1.5 * s * (1 - f), 0.1 * s, 10 * s * f, 6 * f * f,
                   0.2 * f, 0.4 * f]
        values = ([100 * s, 3000 * s] + weights +
                  [nodes, 1, int(40 * s), int(20 + 40 * s), squares, 1, green, open_bolls,
                   int(5 * f), int(2 * f), 5 * s, 1 + 2 * s, 0.06 * f * f, 0.9 - 0.3 * f,
                   0.8 + 0.1 * math.sin(i), 0.95, 0.9, 0.0])
        plant += "%d  " % day + "".join("%g " % v for v in values) + "\n"
        max_f, min_f = 95 + 8 * math.sin(i / 5.0), 65 + 5 * math.sin(i / 7.0)
        day_file += ("%d " % day + "".join("%d " % v for v in (nodes, squares, green, open_bolls,
                                                               green + open_bolls))
                     + "".join("%g " % v for v in (40 * s, 460 * s, 0.1, 0.3, 0.05, 0.35, 0.2,
                                                   0.5, 1.0))
                     + "%g %g %g %g %g %g \n" % (max_f, min_f, 0.4 if i % 17 == 3 else 0.0,
                                                  600 + 50 * math.cos(i / 3.0), 90, 20 * i))
        lines += 1
        if lines == 14:
            table += header
            lines = 0
        month, dom = (4, day - 91) if day <= 120 else ((5, day - 121) if day <= 151 else
                                                        (6, day - 152))
        table += "%8s%5i%4i%4.0f%6.2f%5i%5i%4i%4i%6.2f%6.2f%6.2f%6.0f\n" % (
            "%02d/%02d/12" % (month, dom), i, nodes, 100 * s / 2.54, 3.5 * s, int(40 * s),
            squares, green, open_bolls, 0.8, 0.9, 0.95, 20 * i)
        if i == 7:
            table += "ERROR:  more than one irrigation event on this day\n"
    summary = ("Year:  2012\nSoil:  loam\nCultivar:  upland\nRowspacing (inches):  40\n"
               "Plants per foot of row:  1.5\nPlants per acre:  19602\n\n\nManagement Events:\n"
               "04/09/12 fertilization  method: broadcast  amount (lb/acre): 50\n"
               "\tChemical analysis:\n\t\tpercent nitrate: 0\tpercent ammonium: 100\n"
               "\t\tpercent organic nitrogen: 0\tpercent carbon: 0\n"
               "\t\tpercent phosphate: 0\tpercent potash: 0\n"
               "05/24/12 irrigation  method: Furrow  amount (in): 3.5\n"
               "05/29/12 cultivation  method: H  hoe distance:10  depth: 3\n"
               "06/04/12 spray_application  material: M\n"
               "\t  amount (oz a.i./acre): 0.35  amt. per plant (oz): 0.000216955\n"
               "\nDate Emerged:  April 19 2012 \nDate of First Square:  May 20 2012 \n"
               "Yield (bales/acre):  0.06\nRainfall Over Season (inches):  1.2\n"
               "Irrigation Applied (inches):  3.5\n"
               "Fertilizer Nitrogen Applied (lb/acre):  50\n\n\n*** Warnings ***\n")
    return plant, day_file, table, summary


def write_run(directory, emerged=True):
    def write(name, text):
        with open(os.path.join(directory, name), "w") as f:
            f.write(text)

    write("Run.dat", "season.wth\nseason2.wth\nseason.par\nsoil.nin\nloam.lyr\nupland.cul\n"
          "season.fer\nseason.spr\nseason.irr\nseason.cvt\nseason.grd\nseason.val\nnotes.txt\n"
          "season.day\nseason.out\nseason.sum\nseason.lin\n")
    plant, day_file, table, summary = season_files()
    if not emerged:
        plant = "\n".join(plant.split("\n")[:2]) + "\n"
        day_file, table = "", "\n".join(table.split("\n")[:8]) + "\n"
    write("season.plt", plant)
    write("season.day", day_file)
    write("season.out", table)
    write("season.sum", summary)
    write("gridbldr.txt", gridbldr_text())
    write("Z01.txt", profile_text("        Water potential\n",
                                  lambda t, x, z: -50.0 - 20 * (t - 100) + 3 * z + x,
                                  "%12.3f", 12, "       -    "))
    write("Z02.txt", profile_text("       Solute concentration\n",
                                  lambda t, x, z: 1e-4 * math.exp(z / 30.0) * (1 + x / 100.0),
                                  "%13.4e", 13, "       -     "))
    write("Z07.txt", profile_text("        Temperature\n",
                                  lambda t, x, z: 20 + 0.1 * (t - 100) + z / 20.0,
                                  "%12.3f", 12, "       -    "))
    write("Z06.txt", roots_text())
    z03, z04, z05 = balances()
    write("Z03.txt", z03)
    write("Z04.txt", z04)
    write("Z05.txt", z05)


# ---------------------------------------------------------------------------------------------
# Image checks


def png_size(path):
    """Width and height of a PNG image, from its header."""
    with open(path, "rb") as f:
        data = f.read(24)
    if len(data) < 24 or data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG image" % path)
    return struct.unpack(">II", data[16:24])


def check_image(path, size):
    """A PNG of the size, and a picture: a blank image of this size compresses to a few KB."""
    if not check(os.path.isfile(path), "missing image %s" % path):
        return
    name = os.path.basename(path)
    check(png_size(path) == size, "%s: %s pixels, expected %s" % (name, png_size(path), size))
    check(os.path.getsize(path) > 30000, "%s looks blank: %d bytes"
          % (name, os.path.getsize(path)))


def run(tool, *arguments):
    result = subprocess.run([tool] + list(arguments), capture_output=True, text=True)
    return result.returncode, result.stdout, result.stderr


IMAGES = {"dashboard.png": (1400, 2000), "soil-balances.png": (1400, 1000),
          "soil-profile-01.png": (1600, 800), "soil-profiles.png": (1600, 1600)}


def plot(tool, run_dir, out_dir):
    """Runs the tool; None when it worked, else the exit status for the test."""
    status, out, err = run(tool, run_dir, "--out", out_dir)
    if status == 3:
        if os.environ.get("CI"):
            print("matplotlib is missing in CI (.ci/run installs python3-matplotlib):\n" + err)
            return 1
        print("SKIPPED: " + err.strip())
        return SKIP
    if not check(status == 0, "tavo-plot exited with %d:\n%s%s" % (status, out, err)):
        return 1
    for name, size in IMAGES.items():
        check_image(os.path.join(out_dir, name), size)
        check("wrote %s" % os.path.join(out_dir, name) in out, "not listed: %s" % name)
    check(err == "", "notes on a complete run: %s" % err)
    return None


def synthetic(tool, top):
    run_dir = os.path.join(top, "synthetic")
    os.mkdir(run_dir)
    write_run(run_dir)
    out_dir = os.path.join(top, "images")
    status = plot(tool, run_dir, out_dir)
    if status is not None:
        return status
    check_image(os.path.join(out_dir, "soil-profile-02.png"), (1600, 800))
    check(not os.path.exists(os.path.join(out_dir, "soil-profile-03.png")),
          "a profile image for a time the run did not print")

    # A run that ended before emergence still gets its dashboard, in the default folder.
    early = os.path.join(top, "early")
    os.mkdir(early)
    write_run(early, emerged=False)
    status, out, err = run(tool, early, "--only", "dashboard")
    check(status == 0, "run before emergence: exit %d\n%s" % (status, err))
    check_image(os.path.join(early, "plots", "dashboard.png"), (1400, 2000))
    check(sorted(os.listdir(os.path.join(early, "plots"))) == ["dashboard.png"],
          "--only dashboard drew more")

    # Not a run directory: one message naming the run list, exit status 2.
    status, out, err = run(tool, top)
    check(status == 2, "no Run.dat: exit %d" % status)
    check("Run.dat" in err and err.count("\n") == 1, "no Run.dat: message %r" % err)

    # A damaged mesh listing names the file and the line.
    with open(os.path.join(run_dir, "gridbldr.txt"), "w") as f:
        f.write(gridbldr_text().replace("  Grid", "  Gird"))
    status, out, err = run(tool, run_dir, "--out", out_dir)
    check(status == 2 and "gridbldr.txt, line" in err and "expected \"Grid\"" in err,
          "damaged gridbldr.txt: exit %d, %r" % (status, err))
    return None


def example(tool, tavo, example_dir, top):
    run_dir = os.path.join(top, "example")
    # Only the inputs: whatever a season left in the example directory must not count.
    rundir.copy_inputs(example_dir, run_dir)
    result = subprocess.run([tavo, run_dir], capture_output=True, text=True)
    if not check(result.returncode == 0, "the example run exited with %d:\n%s"
                 % (result.returncode, result.stderr[-2000:])):
        return 1
    return plot(tool, run_dir, os.path.join(top, "images"))


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="tavo-plot-") as top:
        if len(sys.argv) == 4:
            status = example(tool, sys.argv[2], sys.argv[3], top)
        else:
            status = synthetic(tool, top)
    if status == SKIP:
        return SKIP
    if failures or status:
        print("\n".join(failures))
        return 1
    print("tavo-plot smoke test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

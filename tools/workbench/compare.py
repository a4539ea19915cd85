"""Runs side by side: the headline figures of their season summaries and their daily series
(by calendar date, so that seasons with other emergence dates line up), and a picture of the
series overlaid."""

import datetime
import io
import os

from tavo_tools.summary import headline_figures

from . import calibration, labels, units

FIGURE_ORDER = ["yield_bales_per_acre", "emergence", "first_square", "first_flower", "harvest",
                "irrigation_in", "nitrogen_lb_per_acre", "rain_in", "transpiration_in",
                "evaporation_in", "et_in"]
# Daily series, as the variables of tools/calibrate.
SERIES = ["height_m", "leaf_area_index", "mainstem_nodes", "bolls_per_m2", "tops_kg_ha",
          "lint_kg_ha"]
MAX_RUNS = 8


class CompareError(ValueError):
    pass


def run_season(path):
    """Figures and daily series of a run directory; both empty when it has no season."""
    tool = calibration.module()
    run = tool.RunDirectory(path)
    summary = run.lines[15]
    figures = {}
    if summary and os.path.isfile(os.path.join(path, summary)):
        figures = headline_figures(os.path.join(path, summary))
    series = {}
    try:
        season = tool.Season(path, run.lines, run)
    except (OSError, ValueError, KeyError, IndexError):
        season = None
    if season is not None:
        emergence = run.date_of(run.emergence_day)
        dates = [(emergence + datetime.timedelta(days=day)).isoformat() for day in season.days]
        for variable in SERIES:
            _, values = season.series(variable)
            series[variable] = [[d, round(v, 6)] for d, v in zip(dates, values)]
    return figures, series


def compare(paths):
    """{"runs": [{name, figures}], "series": {variable: {name: [[date, value], ...]}},
    "units": {variable: unit}} for the runs named in `paths` ({name: directory})."""
    if not 1 <= len(paths) <= MAX_RUNS:
        raise CompareError("expected 1 to %d runs to compare" % MAX_RUNS)
    tool = calibration.module()
    runs, series = [], {variable: {} for variable in SERIES}
    for name, path in paths.items():
        try:
            figures, daily = run_season(path)
        except tool.UsageError as error:
            raise CompareError("run %s: %s" % (name, str(error).replace(path + os.sep, "")))
        runs.append({"name": name, "figures": figures, "simulated": bool(daily)})
        for variable, values in daily.items():
            series[variable][name] = values
    return {"runs": runs, "series": series,
            "units": {variable: tool.UNITS[variable] for variable in SERIES}}


def in_units(result, system):
    """The daily series of a comparison (metric, as calibrate's variables are) in a unit
    system: {variable: ({run: [[date, value]]}, unit)}."""
    converted = {}
    for variable in SERIES:
        quantity = labels.OBSERVED[variable]["quantity"]
        unit = units.unit(quantity, system) if quantity else result["units"][variable]
        converted[variable] = ({name: [[d, units.convert(v, quantity, system)] for d, v in values]
                                for name, values in result["series"][variable].items()}, unit)
    return converted


def picture(result, system="metric"):
    """The daily series of a comparison overlaid, one panel per variable, as PNG bytes."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.dates
    import matplotlib.pyplot as plt

    converted = in_units(result, system)
    figure, axes = plt.subplots(2, 3, figsize=(15, 7.2), squeeze=False)
    for axis, variable in zip([a for row in axes for a in row], SERIES):
        series, unit = converted[variable]
        for name, values in series.items():
            dates = [datetime.date.fromisoformat(d) for d, _ in values]
            axis.plot(dates, [v for _, v in values], label=name)
        axis.set_title("%s (%s)" % (labels.OBSERVED[variable]["label"], unit), fontsize=10)
        axis.xaxis.set_major_formatter(matplotlib.dates.DateFormatter("%b %d"))
        axis.tick_params(axis="x", labelsize=8)
    axes[0][0].legend(fontsize=8)
    figure.tight_layout()
    out = io.BytesIO()
    figure.savefig(out, format="png", dpi=80)
    plt.close(figure)
    return out.getvalue()

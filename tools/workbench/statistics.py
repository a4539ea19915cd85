"""Observed against simulated: per observed variable the number of observation days, the
observed and simulated means, the root mean square error, the mean bias (simulated minus
observed) and Willmott's index of agreement, as tools/calibrate computes them; and its picture."""

import io

from . import calibration, observations


class NoSeason(ValueError):
    """The run has no simulated season to compare."""


def season(run_directory):
    tool = calibration.module()
    try:
        run = tool.RunDirectory(run_directory)
        return tool.Season(run_directory, run.lines, run)
    except (tool.UsageError, OSError, ValueError, KeyError, IndexError):
        raise NoSeason("the run has no simulated season (run it first)")


def table(run_directory, observed=None):
    """[{variable, unit, n, observed_mean, simulated_mean, rmse, mean_bias,
    index_of_agreement}] in the order of tools/calibrate's variables."""
    tool = calibration.module()
    if observed is None:
        text = observations.load(run_directory)
        if text is None:
            raise observations.ObservationError("the run has no observations")
        observed = observations.parse(run_directory, text)
    simulated = season(run_directory)
    rows = []
    for variable, values in tool.compare(observed, simulated).items():
        row = {"variable": variable, "unit": tool.UNITS[variable]}
        row.update(values)
        rows.append(row)
    return rows


def picture(run_directory, title):
    """The observed-against-simulated picture of tools/calibrate, as PNG bytes."""
    import matplotlib

    matplotlib.use("Agg")
    tool = calibration.module()
    text = observations.load(run_directory)
    if text is None:
        raise observations.ObservationError("the run has no observations")
    observed = observations.parse(run_directory, text)
    simulated = season(run_directory)
    out = io.BytesIO()
    tool.draw(out, observed, [("simulated", simulated)], title)
    return out.getvalue()

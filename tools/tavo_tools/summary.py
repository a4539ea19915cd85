"""The season summary file: its labelled values, its management events, and the headline
figures the studio and the tools show."""

import re

from .outputs import number, read_lines
from .units import KG_HA_PER_LB_ACRE, MM_PER_INCH


EVENT_LINE = re.compile(
    r"^(\d\d)/(\d\d)/(\d\d) ?(cultivation|fertilization|irrigation|spray_application)\b(.*)$")
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]


def day_of_year(year, month, day):
    """Day of year in the simulator's (Gregorian) calendar."""
    leap = (year % 4 == 0 and year % 100 != 0) or year % 400 == 0
    lengths = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    return sum(lengths[:month - 1]) + day


def parse_event(line):
    """A management event from the first line of its listing, or None."""
    match = EVENT_LINE.match(line)
    if not match:
        return None
    month, day, year = (int(match.group(i)) for i in (1, 2, 3))
    kind, rest = match.group(4), match.group(5)
    event = {"kind": kind, "day": day_of_year(year, month, day), "amount": None, "label": ""}
    if kind == "irrigation":
        amount = re.search(r"amount \(in\):\s*(\S+)", rest)
        method = re.search(r"method:\s*(\S+)", rest)
        event["amount"] = number(amount.group(1)) * MM_PER_INCH if amount else None
        event["label"] = "%.0f mm" % (event["amount"] or 0)
        event["method"] = method.group(1) if method else ""
    elif kind == "fertilization":
        amount = re.search(r"amount \(lb/acre\):\s*(\S+)", rest)
        value = number(amount.group(1)) if amount else None
        event["amount"] = value * KG_HA_PER_LB_ACRE if value is not None else None
        event["label"] = "%.0f kg/ha" % (event["amount"] or 0)
    elif kind == "spray_application":
        material = re.search(r"material:\s*(\S+)", rest)
        event["label"] = material.group(1) if material else ""
    else:
        method = re.search(r"method:\s*(\S+)", rest)
        event["label"] = method.group(1) if method else ""
    return event


def read_summary(path):
    """The season summary: the labelled values and the management events."""
    lines = read_lines(path)
    if lines is None:
        return None
    values, events, in_events = {}, [], False
    for line in lines:
        if line.startswith("Management Events:"):
            in_events = True
            continue
        if line.startswith("Date Emerged:"):
            in_events = False
        if in_events:
            event = parse_event(line)
            if event:
                events.append(event)
            continue
        if ":  " in line:
            label, _, value = line.partition(":  ")
            values.setdefault(label.strip(), value.strip())
    return {"values": values, "events": events}


def read_events_listing(path):
    """The management events of "events.txt", when the summary lacks them."""
    lines = read_lines(path)
    if lines is None:
        return []
    return [event for event in (parse_event(line) for line in lines) if event]


def parse_long_date(text):
    """Day of year of a long date such as "April 25 2012", or None."""
    parts = (text or "").split()
    if len(parts) == 3 and parts[0] in MONTHS and parts[1].isdigit() and parts[2].isdigit():
        day = day_of_year(int(parts[2]), MONTHS.index(parts[0]) + 1, int(parts[1]))
        return day if int(parts[1]) > 0 else None
    return None


# The headline figures of a summary, by label.
FIGURES = {
    "Date Emerged": "emergence",
    "Date of First Square": "first_square",
    "Date of First Flower": "first_flower",
    "Date of Harvest": "harvest",
    "Yield (bales/acre)": "yield_bales_per_acre",
    "Irrigation Applied (inches)": "irrigation_in",
    "Fertilizer Nitrogen Applied (lb/acre)": "nitrogen_lb_per_acre",
    "Rainfall Over Season (inches)": "rain_in",
    "Water transpired (inches)": "transpiration_in",
    "Water evaporated from soil surface (inches)": "evaporation_in",
}


def headline_figures(path):
    """The headline figures of a summary file: numbers as numbers, dates as printed; et_in is
    transpiration plus evaporation. Empty when the file does not exist."""
    summary = read_summary(path)
    figures = {}
    for label, name in FIGURES.items():
        value = (summary or {"values": {}})["values"].get(label)
        if value is None:
            continue
        try:
            figures[name] = float(value)
        except ValueError:
            figures[name] = value
    if isinstance(figures.get("transpiration_in"), float) and \
            isinstance(figures.get("evaporation_in"), float):
        figures["et_in"] = figures["transpiration_in"] + figures["evaporation_in"]
    return figures

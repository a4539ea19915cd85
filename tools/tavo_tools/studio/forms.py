"""The input files written from the run page's forms, in the formats of docs/inputs.md, and
the form field a --check message is about. The values arrive as the JSON of "tavo --describe";
anything that is not of the expected type or form is refused with a RequestError (400)."""

import json
import math
import re

from .errors import RequestError

MAX_TEXT = 100  # characters of one text field (file names in the run list hold 119)
MAX_RECORDS = 1000  # events of one kind
# A crop parameter file's name as a cultivar file may give it: a plain name beside the cultivar.
CROP_FILE_PATTERN = r"[A-Za-z0-9][A-Za-z0-9_.-]{0,58}\.crop"
# A message about a crop parameter file, and the parameter it names.
CROP_MESSAGE = re.compile(r"\S+\.crop(?:, line \d+)?: (?:.*?expected (?:each crop parameter once, "
                          r"found \")?([a-z]+_[a-z_]+))?")
# Run list lines of the files the forms rewrite, by section of the --describe JSON.
SECTION_LINES = {"parameters": 3, "soil_layers": 5, "cultivar": 6, "fertilization": 7,
                 "spray": 8, "irrigation": 9}


def number(value, what):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise RequestError(400, "expected a number for %s, found %s"
                           % (what, json.dumps(value)[:MAX_TEXT]))
    try:
        value = float(value)
    except OverflowError:  # a whole number beyond the range of a double
        value = math.inf
    if not math.isfinite(value):
        raise RequestError(400, "expected a finite number for %s" % what)
    return "%.10g" % value


def text(value, what, pattern=r"[!-~]+"):
    """One word of printable ASCII (the input files are read byte by byte)."""
    if not isinstance(value, str) or len(value) > MAX_TEXT or not re.fullmatch(pattern, value):
        raise RequestError(400, "expected %s as one word of letters, digits and signs (at most "
                           "%d characters), found %s" % (what, MAX_TEXT,
                                                         json.dumps(value)[:MAX_TEXT]))
    return value


def file_date(value, what):
    """An ISO date (of a date picker) as month/day/year, the form of the input files."""
    if not isinstance(value, str) or not re.fullmatch(r"\d{4}-\d{2}-\d{2}", value):
        raise RequestError(400, "expected %s as YYYY-MM-DD, found %s"
                           % (what, json.dumps(value)[:MAX_TEXT]))
    year, month, day = value.split("-")
    return "%d/%d/%s" % (int(month), int(day), year)


def code(value, what):
    if not isinstance(value, str) or not re.fullmatch(r"[A-Za-z]", value):
        raise RequestError(400, "expected %s as one letter, found %s"
                           % (what, json.dumps(value)[:MAX_TEXT]))
    return "'%s'" % value


def records(value, what):
    if not isinstance(value, list) or len(value) > MAX_RECORDS:
        raise RequestError(400, "expected the %s events as a list of at most %d records"
                           % (what, MAX_RECORDS))
    for record in value:
        if not isinstance(record, dict):
            raise RequestError(400, "expected each %s event as an object" % what)
    return value


def first_line_rest(path):
    """What follows the first token on the first line of a file (its description)."""
    try:
        with open(path, encoding="latin-1") as f:
            parts = f.readline().split(None, 1)
    except OSError:
        return None, ""
    return (parts[0] if parts else None), (parts[1].rstrip("\r\n") if len(parts) > 1 else "")


def crop_text(parameters, known, path, head=()):
    """The text of a crop parameter file: one "KEY VALUE" line for each parameter given (a list
    of {"name", "value"} in the form of --describe), in the order of known (the names --describe
    lists); the comment lines at the head of the file at path are kept (head for a new file)."""
    if not isinstance(parameters, list) or len(parameters) > len(known):
        raise RequestError(400, "expected the crop parameters as a list of at most %d "
                           "{\"name\", \"value\"}" % len(known))
    values = {}
    for p in parameters:
        name = p.get("name") if isinstance(p, dict) else None
        if name not in known:
            raise RequestError(400, "expected a crop parameter name (%s), found %s"
                               % (", ".join(known), json.dumps(name)[:MAX_TEXT]))
        if name in values:
            raise RequestError(400, "expected each crop parameter once, found %s again" % name)
        values[name] = number(p.get("value"), name)
    head = list(head)
    try:
        with open(path, encoding="latin-1") as f:
            for line in f:
                if not line.lstrip().startswith("#"):
                    break
                head.append(line.rstrip("\r\n"))
    except OSError:
        pass
    body = ["%s %s" % (name, values[name]) for name in known if name in values]
    return "\n".join(head + body) + "\n"


def write_section(section, value, path, crop_file=""):
    """The text of the file of one section of the --describe form (the cultivar file keeps
    naming crop_file, its crop parameter file, when it names one)."""
    if section == "parameters":
        p = value
        if not isinstance(p, dict):
            raise RequestError(400, "expected the run parameters as an object")
        pairs = p.get("initial_water", [])
        if not isinstance(pairs, list) or len(pairs) > 10:
            raise RequestError(400, "expected at most 10 initial soil water pairs")
        year = p.get("year")
        if isinstance(year, bool) or not isinstance(year, int) or not 1 <= year <= 9999:
            raise RequestError(400, "expected the year as a whole number from 1 to 9999")
        out = ["%d" % year,
               " ".join(number(p.get(k), k) for k in
                        ("row_spacing", "plants_per_foot", "field_value_3")),
               number(p.get("planting_depth"), "planting_depth"),
               " ".join(number(p.get(k), k) for k in
                        ("latitude", "co2", "deep_soil_temperature")),
               " ".join(file_date(p.get(k), k) for k in
                        ("start_date", "emergence_date", "end_date")),
               number(p.get("time_step"), "time_step"),
               " ".join(["%d" % len(pairs)] + [
                   number(q.get("depth") if isinstance(q, dict) else None, "depth") + " " +
                   number(q.get("water_content"), "water_content") for q in pairs])]
        return "\n".join(out) + "\n"
    if section == "cultivar":
        c = value
        if not isinstance(c, dict) or not isinstance(c.get("factors"), list) or \
                len(c["factors"]) != 11:
            raise RequestError(400, "expected the cultivar with its eleven factors")
        name = text(c.get("name"), "the cultivar name")
        _, rest = first_line_rest(path)
        first = name + (" " + rest if rest else "")  # the description is kept
        values = [number(f.get("value") if isinstance(f, dict) else None,
                         "cultivar factor %d" % (i + 1)) for i, f in enumerate(c["factors"])]
        switch = c.get("switch")
        if isinstance(switch, bool) or not isinstance(switch, int) or abs(switch) > 999:
            raise RequestError(400, "expected the cultivar switch as a whole number")
        return "%s\n%d\n%s\n%s" % (first, switch, " ".join(values),
                                    crop_file + "\n" if crop_file else "")
    if section == "soil_layers":
        if not isinstance(value, list) or not 1 <= len(value) <= 10:
            raise RequestError(400, "expected 1 to 10 soil layers")
        keys = ("bottom", "bulk_density", "fraction_a", "fraction_b", "theta_r", "theta_s",
                "theta_a", "theta_m", "alpha", "shape_n", "k_sat", "k_match", "theta_match")
        _, rest = first_line_rest(path)
        out = ["%d %s" % (len(value), rest or "soil layers")]
        for i, layer in enumerate(value):
            if not isinstance(layer, dict):
                raise RequestError(400, "expected soil layer %d as an object" % (i + 1))
            out.append(" ".join(number(layer.get(k), "%s of soil layer %d" % (k, i + 1))
                                for k in keys))
        return "\n".join(out) + "\n"
    if section == "fertilization":
        rows = records(value, "fertilization")
        out = ["%d" % len(rows)]
        for r in rows:
            out.append(" ".join(
                [file_date(r.get("date"), "the fertilization date"),
                 code(r.get("method"), "the fertilization method")] +
                [number(r.get(k), k) for k in
                 ("amount", "distance", "depth", "percent_nitrate", "percent_ammonium",
                  "percent_organic_nitrogen", "percent_carbon", "percent_phosphate",
                  "percent_potash", "cost")]))
        return "\n".join(out) + "\n"
    if section == "spray":
        rows = records(value, "spray")
        out = ["%d" % len(rows)]
        for r in rows:
            out.append(" ".join([file_date(r.get("date"), "the spray date"),
                                 code(r.get("method"), "the spray method"),
                                 code(r.get("material"), "the spray material"),
                                 number(r.get("amount"), "amount"),
                                 number(r.get("cost"), "cost")]))
        return "\n".join(out) + "\n"
    if section == "irrigation":
        rows = records(value["irrigation"], "irrigation")
        method = text(value.get("irrigation_method"), "the irrigation method",
                      r"[A-Za-z]{1,20}")
        count = value.get("irrigation_values")
        if isinstance(count, bool) or not isinstance(count, int) or not 2 <= count <= 4:
            raise RequestError(400, "expected 2 to 4 water-quality values per irrigation")
        out = ["'%s' %d %d" % (method, len(rows), count)]
        for r in rows:
            quality = r.get("water_quality", [0.0] * count)
            if not isinstance(quality, list) or len(quality) != count:
                raise RequestError(400, "expected %d water-quality values in each irrigation"
                                   % count)
            out.append(" ".join([file_date(r.get("date"), "the irrigation date")] +
                                [number(r.get(k), k) for k in ("amount", "distance", "depth")] +
                                [number(q, "water quality") for q in quality] +
                                [number(r.get("cost_per_inch"), "cost_per_inch")]))
        return "\n".join(out) + "\n"
    raise RequestError(400, "unknown section %s" % section)


# The run parameters' form fields, by the words a message uses for them.
PARAMETER_WORDS = {"start date": "start_date", "emergence date": "emergence_date",
                   "end date": "end_date", "row spacing": "row_spacing",
                   "plants per foot": "plants_per_foot", "planting depth": "planting_depth",
                   "latitude": "latitude", "co2": "co2", "deep soil temperature":
                   "deep_soil_temperature", "time step": "time_step",
                   "initial water": "initial_water", "year": "year"}
# The section of a message that names no file, by the words it uses (the first that fits).
SECTION_WORDS = [("initial water", "parameters"), ("plants per", "parameters"),
                 ("row spacing", "parameters"), ("co2", "parameters"),
                 ("irrigation", "irrigation"), ("fertiliz", "fertilization"),
                 ("spray", "spray"), ("cultivar", "cultivar"), ("factor", "cultivar"),
                 ("soil layer", "soil_layers")]


def parameter_field(message):
    lower = message.lower()
    for words, field in PARAMETER_WORDS.items():
        if words in lower:
            return field
    return None


def field_of_problem(problem, lines):
    """The form section (and event row, 1-based, or parameter field) that a --check message
    (a problem or a warning) is about; section None when it is about none of the forms."""
    for section, line in SECTION_LINES.items():
        name = lines[line - 1]
        if name and (problem.startswith(name + ",") or problem.startswith(name + ":")):
            match = re.match(re.escape(name) + r", line (\d+)", problem)
            found = {"section": section, "message": problem}
            if match and section in ("fertilization", "spray", "irrigation"):
                found["row"] = int(match.group(1)) - 1  # one record per line after the header
            elif section == "parameters":
                field = parameter_field(problem[len(name):])
                if field:
                    found["field"] = field
            elif section == "soil_layers" and match:
                found["row"] = int(match.group(1)) - 1
            return found
    crop = CROP_MESSAGE.match(problem)
    if crop:
        found = {"section": "crop", "message": problem}
        if crop.group(1):
            found["field"] = crop.group(1)
        return found
    lower = problem.lower()
    for words, section in SECTION_WORDS:
        if words in lower:
            found = {"section": section, "message": problem}
            if section == "parameters" and parameter_field(problem):
                found["field"] = parameter_field(problem)
            return found
    return {"section": None, "message": problem}

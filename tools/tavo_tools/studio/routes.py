"""The studio's routes: the pages (templates/, static/) and the JSON interface under /api.
Every request has passed safety.check_request before it reaches a route."""

import os

import flask

from .errors import RequestError
from .runs import FILE_PATTERN
from .safety import inside, json_body

pages = flask.Blueprint("pages", __name__)
api = flask.Blueprint("api", __name__, url_prefix="/api")

# Malformed values deep inside a well-formed body surface as these while the files are made.
MALFORMED = (TypeError, AttributeError, KeyError, IndexError, ValueError, OverflowError,
             UnicodeError, RecursionError)


def studio():
    return flask.current_app.config["STUDIO"]


def with_version(body, version, status=200):
    response = flask.jsonify(body)
    response.status_code = status
    response.headers["ETag"] = version
    return response


# -- the JSON interface ----------------------------------------------------------------------


@api.get("/runs")
def runs():
    return flask.jsonify({"runs": [studio().run_view(n, details=False)
                                   for n in studio().run_names()]})


@api.get("/runs/<name>")
def run(name):
    return flask.jsonify(studio().run_view(name))


@api.post("/runs/<name>/start")
def start(name):
    json_body()
    studio().start(name)
    return flask.jsonify(studio().run_view(name)), 202


@api.post("/runs/<name>/cancel")
def cancel(name):
    json_body()
    studio().cancel(name)
    return flask.jsonify({"name": name, "state": "cancelling"}), 202


@api.get("/runs/<name>/inputs")
def inputs(name):
    description, version = studio().inputs(name)
    return with_version(description, version)


@api.put("/runs/<name>/inputs")
def put_inputs(name):
    validate = flask.request.args.get("validate") in ("1", "true")
    body = json_body()
    if_match = flask.request.headers.get("If-Match")
    try:
        description, version = studio().save_inputs(name, body, validate, if_match)
    except MALFORMED as error:
        raise RequestError(400, "malformed inputs: %s: %s" % (type(error).__name__,
                                                               str(error)[:200]))
    return with_version(description, version)


@api.post("/runs/<name>/crop")
def attach_crop(name):
    body = json_body()
    if not isinstance(body, dict):
        raise RequestError(400, "expected {\"file\": NAME.crop} (or {} for cotton.crop)")
    description, version = studio().attach_crop(name, body.get("file", "cotton.crop"),
                                                 flask.request.headers.get("If-Match"))
    return with_version(description, version, 201)


@api.post("/runs/<name>/copy")
def copy(name):
    body = json_body()
    if not isinstance(body, dict):
        raise RequestError(400, "expected {\"name\": NEW_NAME} and, optionally, \"inputs\"")
    new_name = body.get("name")
    try:
        studio().copy_run(name, new_name, body.get("inputs"))
    except MALFORMED as error:
        raise RequestError(400, "malformed inputs: %s: %s" % (type(error).__name__,
                                                               str(error)[:200]))
    return flask.jsonify(studio().run_view(new_name)), 201


# -- pages and the run's files ---------------------------------------------------------------


def run_file(name, folder, file_name):
    path = studio().existing_run(name)
    if not FILE_PATTERN.fullmatch(file_name):
        raise RequestError(400, "expected a plain file name")
    directory = os.path.join(path, folder) if folder else path
    full = os.path.join(directory, file_name)
    if os.path.islink(full) or os.path.islink(directory) or not os.path.isfile(full) or \
            not inside(path, full) or os.path.dirname(os.path.realpath(full)) != \
            os.path.realpath(directory):
        raise RequestError(404, "no file %s in run %s" % (file_name, name))
    return flask.send_file(full, mimetype="image/png" if file_name.endswith(".png")
                           else "text/plain", max_age=0)


@pages.get("/runs/<name>/files/<file_name>")
def output_file(name, file_name):
    return run_file(name, None, file_name)


@pages.get("/runs/<name>/plots/<file_name>")
def plot_file(name, file_name):
    return run_file(name, "plots", file_name)


@pages.get("/")
def list_page():
    return flask.render_template("runs.html")


@pages.get("/runs/<name>")
def run_page(name):
    studio().existing_run(name)
    return flask.render_template("run.html", name=name)

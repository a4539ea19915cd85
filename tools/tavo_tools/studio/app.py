"""The Flask application of the studio: blueprints, error handlers, the request limits."""

import os

import flask

from . import routes
from .errors import RequestError
from .forms import field_of_problem

MAX_REQUEST_BYTES = 1 << 20  # a whole run's inputs as JSON fit many times over


def create_app(studio):
    """The application serving studio (a runs.Studio); studio is app.config["STUDIO"]."""
    app = flask.Flask(__name__)
    app.config["MAX_CONTENT_LENGTH"] = MAX_REQUEST_BYTES
    app.config["MAX_FORM_MEMORY_SIZE"] = MAX_REQUEST_BYTES
    app.config["STUDIO"] = studio
    app.register_blueprint(routes.pages)
    app.register_blueprint(routes.api)
    from workbench import web as workbench_web

    repository = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.realpath(__file__)))))
    app.register_blueprint(workbench_web.create_blueprint(studio, repository))

    @app.errorhandler(RequestError)
    def request_error(error):
        body = {"error": str(error)}
        if error.problems:
            body["problems"] = error.problems
            try:
                lines = studio.run_list(studio.existing_run(flask.request.view_args["name"]))
                body["fields"] = [field_of_problem(p, lines) for p in error.problems]
            except (RequestError, KeyError, TypeError, OSError):
                pass
        return flask.jsonify(body), error.status

    @app.errorhandler(413)
    def too_large(_):
        return flask.jsonify({"error": "request larger than %d bytes" % MAX_REQUEST_BYTES}), 413

    @app.errorhandler(404)
    def not_found(_):
        return flask.jsonify({"error": "not found"}), 404

    return app

"""The Flask application of the studio: blueprints, the checks of every request, the error
handlers (every error is answered as JSON), the request limits."""

import flask
import werkzeug.exceptions

from . import routes, safety
from .errors import RequestError
from .forms import field_of_problem

MAX_REQUEST_BYTES = 1 << 20  # a whole run's inputs as JSON fit many times over


def create_app(studio, port, listen_host=None, token=None, blueprints=()):
    """The application serving studio (a runs.Studio) on port: the pages and the JSON
    interface, plus the given blueprints. Every request of every blueprint passes
    safety.check_request first. The studio is app.config["STUDIO"]."""
    app = flask.Flask(__name__)
    app.config["MAX_CONTENT_LENGTH"] = MAX_REQUEST_BYTES
    app.config["MAX_FORM_MEMORY_SIZE"] = MAX_REQUEST_BYTES
    app.config["STUDIO"] = studio
    app.config["TOKEN"] = token or safety.new_token()
    app.config["ALLOWED_HOSTS"] = safety.allowed_hosts(port, listen_host)
    app.json.sort_keys = False
    app.before_request(safety.check_request)
    for blueprint in (routes.pages, routes.api) + tuple(blueprints):
        app.register_blueprint(blueprint)

    @app.context_processor
    def page_values():
        return {"token": app.config["TOKEN"], "token_header": safety.TOKEN_HEADER}

    @app.after_request
    def headers(response):
        # The pages load only their own scripts and styles and are never framed.
        response.headers.setdefault("Content-Security-Policy",
                                    "default-src 'self'; img-src 'self' data:; "
                                    "frame-ancestors 'none'")
        response.headers.setdefault("X-Content-Type-Options", "nosniff")
        response.headers.setdefault("Referrer-Policy", "no-referrer")
        return response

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
        response = flask.jsonify(body)
        response.status_code = error.status
        for key, value in error.headers.items():
            response.headers[key] = value
        return response

    @app.errorhandler(werkzeug.exceptions.HTTPException)
    def http_error(error):
        if error.code == 413:
            message = "request larger than %d bytes" % MAX_REQUEST_BYTES
        elif error.code == 404:
            message = "not found"
        else:
            message = error.description or error.name
        return flask.jsonify({"error": message}), error.code

    @app.errorhandler(Exception)
    def internal_error(error):
        app.logger.exception("internal error")
        return flask.jsonify({"error": "internal error: %s" % type(error).__name__}), 500

    return app

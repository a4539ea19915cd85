"""Tavo Studio: a local web application over the run directories under a root directory.

create_app(studio) builds the Flask application: the blueprints of routes.py (the pages and the
JSON interface) and the error handlers that answer every failure as JSON. A new group of
endpoints is a blueprint registered in create_app; the checks of every request are applied
there, for every blueprint.
"""

from .app import create_app  # noqa: F401
from .runs import Studio  # noqa: F401

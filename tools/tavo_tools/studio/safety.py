"""The checks every request passes before any route sees it, and the paths a route may use.

- Host: only 127.0.0.1, localhost or [::1] (and the address the studio listens on, when it is
  another) with the studio's port; anything else is a rebound name: 421.
- A request that changes anything (any method but GET, HEAD and OPTIONS) must be same-origin:
  an Origin header, when sent, must be the studio's own (a foreign or "null" Origin: 403), a
  Sec-Fetch-Site header, when sent, "same-origin" or "none" (403 otherwise); it must carry the
  server's token in X-Studio-Token (403 without it), which the pages read from their own HTML;
  and it must be JSON (Content-Type application/json, else 415; a body that is not JSON: 400).
- GET requests of the JSON interface from another site (Sec-Fetch-Site cross-site): 403.
- Paths: confined() resolves symlinks and refuses anything outside the directory it must be in.
"""

import hmac
import json
import os
import secrets

import flask

from .errors import RequestError

TOKEN_HEADER = "X-Studio-Token"
SAFE_METHODS = ("GET", "HEAD", "OPTIONS")
LOOPBACK_NAMES = ("127.0.0.1", "localhost", "[::1]")
MAX_JSON_DEPTH = 64


def new_token():
    return secrets.token_urlsafe(32)


def allowed_hosts(port, listen_host=None):
    """The Host header values the studio answers: the loopback names (and the address it
    listens on, when that is a particular one) with its port."""
    names = list(LOOPBACK_NAMES)
    if listen_host and listen_host not in ("0.0.0.0", "::", "127.0.0.1", "localhost", "::1"):
        names.append("[%s]" % listen_host if ":" in listen_host else listen_host)
    return {"%s:%d" % (name, port) for name in names}


def check_request():
    """Run before every request (app.before_request)."""
    config = flask.current_app.config
    request = flask.request
    host = request.headers.get("Host", "")
    if host.lower() not in config["ALLOWED_HOSTS"]:
        raise RequestError(421, "this studio answers only to %s, not to the host %s"
                           % (", ".join(sorted(config["ALLOWED_HOSTS"])), host[:100]))
    site = request.headers.get("Sec-Fetch-Site")
    if request.method in SAFE_METHODS:
        if site == "cross-site" and request.path.startswith("/api/"):
            raise RequestError(403, "the studio's interface is not for other sites' pages")
        return
    origin = request.headers.get("Origin")
    if origin is not None and origin != "http://" + host:
        raise RequestError(403, "a request from the origin %s may not change anything"
                           % origin[:100])
    if site is not None and site not in ("same-origin", "none"):
        raise RequestError(403, "a %s request may not change anything" % site[:30])
    token = request.headers.get(TOKEN_HEADER, "")
    if not hmac.compare_digest(token.encode("utf-8", "replace"), config["TOKEN"].encode()):
        raise RequestError(403, "a request that changes anything needs the studio's token "
                           "(the pages send it in %s)" % TOKEN_HEADER)
    if request.mimetype != "application/json":
        raise RequestError(415, "expected a JSON body (Content-Type: application/json)")


def reject_constant(name):
    raise ValueError("%s is not a number JSON allows" % name)


def depth(value, limit):
    """The nesting depth of a parsed JSON value, counted up to limit + 1."""
    stack, deepest = [(value, 1)], 0
    while stack:
        item, level = stack.pop()
        deepest = max(deepest, level)
        if deepest > limit:
            return deepest
        children = item.values() if isinstance(item, dict) else item if isinstance(
            item, list) else ()
        stack.extend((child, level + 1) for child in children)
    return deepest


def json_body():
    """The request's JSON body (an empty body is {}); 400 with the reason when it is not JSON,
    not UTF-8, nested deeper than MAX_JSON_DEPTH or holds NaN or Infinity."""
    limit = flask.current_app.config["MAX_CONTENT_LENGTH"]
    if (flask.request.content_length or 0) > limit:
        raise RequestError(413, "request larger than %d bytes" % limit)
    data = flask.request.get_data(cache=True)
    if not data.strip():
        return {}
    try:
        body = json.loads(data.decode("utf-8"), parse_constant=reject_constant)
    except UnicodeDecodeError:
        raise RequestError(400, "expected a JSON body in UTF-8")
    except RecursionError:
        raise RequestError(400, "expected JSON nested at most %d deep" % MAX_JSON_DEPTH)
    except ValueError as error:
        raise RequestError(400, "expected a JSON body: %s" % str(error)[:200])
    if depth(body, MAX_JSON_DEPTH) > MAX_JSON_DEPTH:
        raise RequestError(400, "expected JSON nested at most %d deep" % MAX_JSON_DEPTH)
    return body


def inside(directory, path):
    root = os.path.realpath(directory)
    full = os.path.realpath(path)
    return full == root or full.startswith(root + os.sep)


def confined(directory, name, what="the file"):
    """directory/name, refused (403) when it resolves, through symlinks, outside directory."""
    path = os.path.join(directory, name)
    if os.path.isabs(name) or not inside(directory, path):
        raise RequestError(403, "%s %s lies outside %s" % (what, name, os.path.basename(
            os.path.realpath(directory))))
    return path

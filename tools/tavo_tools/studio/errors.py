"""The error a request handler raises to answer with a JSON error."""


class RequestError(Exception):
    """A request that cannot be served: HTTP status and a message (and --check problems, and
    headers of the answer such as an ETag)."""

    def __init__(self, status, message, problems=None, headers=None):
        super().__init__(message)
        self.status = status
        self.problems = problems or []
        self.headers = headers or {}

"""HTTP requests and answers as the service sees them, and the answers it builds."""

import hashlib
import uuid
from dataclasses import dataclass, field, replace
from http import HTTPStatus

import wire

JSON = "application/json"
PROBLEM_JSON = "application/problem+json"
# Reads may be kept by the client; authentication answers and problems never.
READ_CACHE_CONTROL = "private"
NO_STORE = "private, no-store"


@dataclass(frozen=True)
class Request:
    method: str
    target: str
    headers: list  # (name, value) pairs in arrival order
    body: bytes = b""

    def header_values(self, name):
        wanted = name.lower()
        return [value for key, value in self.headers if key.lower() == wanted]

    def header(self, name):
        """The one value of a header; None when it is absent or given more than once."""
        values = self.header_values(name)
        return values[0] if len(values) == 1 else None


@dataclass(frozen=True)
class Response:
    status: int
    headers: list = field(default_factory=list)
    body: bytes = b""

    def header(self, name):
        return next((value for key, value in self.headers if key.lower() == name.lower()), None)

    def with_body(self, body):
        """The same answer with another body; an ETag follows the new body."""
        headers = [(key, entity_tag(body) if key.lower() == "etag" else value)
                   for key, value in self.headers]
        return replace(self, headers=headers, body=body)


def entity_tag(body):
    return '"' + hashlib.sha256(body).hexdigest()[:32] + '"'


def read_answer(payload):
    body = wire.json_bytes(payload)
    return Response(200, [("Content-Type", JSON), ("ETag", entity_tag(body)),
                          ("Cache-Control", READ_CACHE_CONTROL)], body)


def auth_answer(payload):
    return Response(200, [("Content-Type", JSON), ("Cache-Control", NO_STORE)],
                    wire.json_bytes(payload))


def problem(status, detail, meta=None, headers=()):
    """An RFC 9457 problem in the service's shape; `detail` must never hold a secret."""
    body = {"type": "about:blank", "title": HTTPStatus(status).phrase, "status": status,
            "detail": detail, "requestId": uuid.uuid4().hex}
    if meta is not None:
        body["meta"] = meta
    return Response(status, [("Content-Type", PROBLEM_JSON), ("Cache-Control", NO_STORE),
                             *headers], wire.json_bytes(body))


def unauthorized(detail, meta):
    return problem(401, detail, meta, headers=[("WWW-Authenticate", 'DPoP algs="ES256"')])


def redirect(location):
    return Response(302, [("Location", location), ("Cache-Control", NO_STORE)])

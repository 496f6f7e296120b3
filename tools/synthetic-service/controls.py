"""Test controls: served under /test-controls/ only when the service starts with --test-controls.

They let an end-to-end test bend the next answers (a redirect, the other tier, an oversized
body), shorten or end token life, age the data and see which requests arrived, with the host and the proof's URL they named. See README.md.
"""

import json
import threading
from collections import deque

import messages
import proofs
import wire
from messages import problem

ANSWER_KINDS = ("redirect", "otherTier", "oversize")
# One byte over the client's 8 MiB limit.
OVERSIZE_BYTES = 8_388_609
# Far above every demo body, so padding always has room.
MIN_OVERSIZE_BYTES = 65_536
MAX_LOGGED_REQUESTS = 10_000


def _integer(value, where, minimum):
    if not isinstance(value, int) or isinstance(value, bool) or value < minimum:
        raise wire.BadRequest(f"{where} must be an integer of at least {minimum}.")
    return value


def _only(body, keys):
    unknown = sorted(set(body) - set(keys))
    if unknown:
        raise wire.BadRequest(f"Unknown keys: {', '.join(unknown)}.")


def _done(**content):
    return messages.Response(200, [("Content-Type", messages.JSON),
                                   ("Cache-Control", messages.NO_STORE)],
                             wire.json_bytes({"ok": True, **content}))


class Controls:
    def __init__(self, accounts, set_data_age, other_tier):
        self._accounts = accounts
        self._set_data_age = set_data_age
        self._other_tier = other_tier
        self._lock = threading.Lock()
        self._answers = deque()  # (kind, size in bytes for oversize)
        self._requests = deque(maxlen=MAX_LOGGED_REQUESTS)

    # Used by the service on every API request

    def take_redirect(self):
        with self._lock:
            if self._answers and self._answers[0][0] == "redirect":
                self._answers.popleft()
                return True
            return False

    def rewrite(self, response):
        """The next queued tier or size change, applied to a 200 answer."""
        if response.status != 200:
            return response
        with self._lock:
            if not self._answers or self._answers[0][0] == "redirect":
                return response
            kind, size = self._answers.popleft()
        if kind == "otherTier":
            payload = json.loads(response.body)
            payload["meta"]["dataTier"] = self._other_tier
            return response.with_body(wire.json_bytes(payload))
        # Blanks before the closing brace keep the JSON valid and the tier right, while a client
        # that cut the body at its limit and parsed the rest would fail rather than succeed.
        body = response.body
        return response.with_body(body[:-1] + b" " * (size - len(body)) + b"}")

    def record(self, request, response):
        seen = {"method": request.method, "target": request.target, "status": response.status}
        proof = request.header("DPoP")
        if proof is not None:
            # What a test needs to see that the proof names the URL the request went to.
            seen["proof"] = {"host": request.header("Host"), "htu": proofs.claimed_url(proof)}
        with self._lock:
            self._requests.append(seen)

    # The control endpoints

    def handle(self, request, path):
        routes = {
            ("POST", "/test-controls/answers"): self._queue_answers,
            ("POST", "/test-controls/tokens"): self._tokens,
            ("POST", "/test-controls/data"): self._data,
            ("GET", "/test-controls/requests"): self._requests_seen,
            ("POST", "/test-controls/reset"): self._reset,
        }
        endpoint = routes.get((request.method, path))
        if endpoint is None:
            return problem(404, "No test control is served here.")
        try:
            body = wire.parse_json_object(request.body) if request.method == "POST" else {}
            return endpoint(body)
        except wire.BadRequest as error:
            return problem(400, str(error))

    def _queue_answers(self, body):
        _only(body, ("kind", "count", "bytes"))
        kind = body.get("kind")
        if kind not in ANSWER_KINDS:
            raise wire.BadRequest(f"kind must be one of {', '.join(ANSWER_KINDS)}.")
        count = _integer(body.get("count", 1), "count", 1)
        size = None
        if kind == "oversize":
            size = _integer(body.get("bytes", OVERSIZE_BYTES), "bytes", MIN_OVERSIZE_BYTES)
        elif "bytes" in body:
            raise wire.BadRequest("bytes applies to oversize only.")
        with self._lock:
            self._answers.extend([(kind, size)] * count)
            return _done(pending=len(self._answers))

    def _tokens(self, body):
        _only(body, ("accessTokenLifetime", "expireAccessTokens"))
        if not body:
            raise wire.BadRequest("Give accessTokenLifetime, expireAccessTokens or both.")
        expire = body.get("expireAccessTokens", False)
        if not isinstance(expire, bool):
            raise wire.BadRequest("expireAccessTokens must be true or false.")
        if "accessTokenLifetime" in body:
            self._accounts.set_access_token_lifetime(
                _integer(body["accessTokenLifetime"], "accessTokenLifetime", 1))
        if expire:
            self._accounts.expire_access_tokens()
        return _done()

    def _data(self, body):
        _only(body, ("ageSeconds",))
        self._set_data_age(_integer(body.get("ageSeconds"), "ageSeconds", 0))
        return _done()

    def _requests_seen(self, _):
        with self._lock:
            return _done(requests=list(self._requests))

    def _reset(self, _):
        with self._lock:
            self._answers.clear()
            self._requests.clear()
        return _done()

"""The service itself: routing, the access gateway, enrolment, sessions and the six reads.

`Service.handle` takes one request and gives its answer; it knows nothing of sockets or TLS.
"""

import hmac
import re
import sys
import threading
import time
import traceback
from urllib.parse import unquote

import accounts
import controls
import demo_data
import device_keys
import messages
import paging
import proofs
import wire
from messages import problem, unauthorized

API_PREFIX = "/app/v1"
CONTROL_PREFIX = "/test-controls"
OTHER_TIER = {"sandbox": "synthetic", "synthetic": "sandbox"}

# (method, path segments below the prefix with None for a value, operation)
ROUTES = (
    ("POST", ("auth", "enrol"), "enrolDevice"),
    ("POST", ("auth", "session"), "createSession"),
    ("POST", ("auth", "refresh"), "refreshSession"),
    ("GET", ("portfolios",), "listPortfolios"),
    ("GET", ("portfolios", None), "getPortfolio"),
    ("GET", ("portfolios", None, "holdings", None), "getHolding"),
    ("GET", ("portfolios", None, "trades"), "listTrades"),
    ("GET", ("portfolios", None, "payouts"), "listPayouts"),
    ("GET", ("data-status",), "getDataStatus"),
)
QUERY_NAMES = {"listTrades": {"cursor", "holdingId"}, "listPayouts": {"cursor", "holdingId"}}


class Refused(Exception):
    """Authentication failed (401); the message is safe to send back."""


def _under(path, prefix):
    return path == prefix or path.startswith(prefix + "/")


def split_target(target):
    path, _, query = target.partition("?")
    return path.partition("#")[0], query.partition("#")[0]


# What a query name or value may hold unescaped: the unreserved characters and escapes.
_UNESCAPED_QUERY_TEXT = re.compile(r"[A-Za-z0-9\-._~%]*")


def parse_query(query):
    """Query items by name. Names and values must be percent-encoded beyond the unreserved
    characters, so a client that sends a cursor's "+", "/" or "=" as they are is refused."""
    items = {}
    if not query:
        return items
    for item in query.split("&"):
        raw_name, _, raw_value = item.partition("=")
        if not (_UNESCAPED_QUERY_TEXT.fullmatch(raw_name) and _UNESCAPED_QUERY_TEXT.fullmatch(raw_value)):
            raise wire.BadRequest("A query item is not percent-encoded.")
        try:
            name = unquote(raw_name, errors="strict")
            value = unquote(raw_value, errors="strict")
        except UnicodeDecodeError:
            raise wire.BadRequest("A query item is not UTF-8.") from None
        if name in items:
            raise wire.BadRequest(f"The query item {name!r} is given twice.")
        items[name] = value
    return items


def _segments(path):
    try:
        return [unquote(segment, errors="strict") for segment in path.split("/")[1:]]
    except UnicodeDecodeError:
        return None


def _match(segments, pattern):
    if segments is None or len(segments) != len(pattern):
        return None
    values = []
    for segment, expected in zip(segments, pattern):
        if expected is None:
            values.append(segment)
        elif segment != expected:
            return None
    return values


def _same_secret(received, configured):
    if received is None:
        return False
    try:
        # The HTTP layer hands header bytes over as Latin-1 characters; compare the bytes.
        given = received.encode("latin-1")
    except UnicodeEncodeError:
        given = received.encode("utf-8")
    return hmac.compare_digest(given, configured.encode("utf-8"))


class Service:
    def __init__(self, settings, authorities, clock=time.time):
        """`authorities` are the host:port texts under which clients may address the service."""
        self._settings = settings
        self._authorities = {authority.lower() for authority in authorities}
        self._clock = clock
        self._accounts = accounts.Accounts(settings.access_token_lifetime, clock)
        self._proofs = proofs.ProofVerifier(settings.proof_window, clock)
        self._lock = threading.Lock()
        self._collected_at = clock() - settings.data_age
        self._controls = (controls.Controls(self._accounts, self.set_data_age,
                                            OTHER_TIER[settings.tier])
                          if settings.test_controls else None)

    def set_data_age(self, seconds):
        """Moves the collection time to `seconds` before now."""
        with self._lock:
            self._collected_at = self._clock() - seconds

    def _collected(self):
        with self._lock:
            return self._collected_at

    def meta(self):
        return {"dataVersion": demo_data.DATA_VERSION,
                "collectedAt": wire.instant_text(self._collected()),
                "dataTier": self._settings.tier}

    def handle(self, request):
        try:
            return self._handle(request)
        except Exception as error:
            # Only where it failed and the kind of failure: request data stays out of the log.
            print(f"synthetic-service: internal error {type(error).__name__}", file=sys.stderr)
            traceback.print_tb(error.__traceback__, file=sys.stderr)
            return problem(500, "The service failed on this request.")

    def _handle(self, request):
        path, query = split_target(request.target)
        if path == "/health":
            if request.method != "GET":
                return problem(405, "Only GET is served here.", headers=[("Allow", "GET")])
            return messages.Response(200, [("Content-Type", messages.JSON)], wire.json_bytes({
                "status": "ok", "commit": "synthetic-service",
                "collectedAt": wire.instant_text(self._collected()), "minimumAppBuild": 0}))
        if self._controls is not None and _under(path, CONTROL_PREFIX):
            return self._controls.handle(request, path)
        if _under(path, API_PREFIX):
            response = self._api(request, path, query)
            if self._controls is not None:
                self._controls.record(request, response)
            return response
        return problem(404, "Nothing is served at this path.")

    def _api(self, request, path, query):
        if self._controls is not None and self._controls.take_redirect():
            return messages.redirect(request.target)
        segments = _segments(path[len(API_PREFIX):])
        allowed = []
        for method, pattern, operation in ROUTES:
            values = _match(segments, pattern)
            if values is None:
                continue
            if method != request.method:
                allowed.append(method)
                continue
            response = self._operation(request, operation, values, query)
            if self._controls is not None:
                response = self._controls.rewrite(response)
            return response
        if allowed:
            return problem(405, "This method is not served here.", self.meta(),
                           headers=[("Allow", ", ".join(allowed))])
        return problem(404, "Nothing is served at this path.", self.meta())

    def _operation(self, request, operation, values, query):
        try:
            self._check_gateway(request)
            items = parse_query(query)
            unknown = sorted(set(items) - QUERY_NAMES.get(operation, set()))
            if unknown:
                raise wire.BadRequest(f"Unknown query items: {', '.join(unknown)}.")
            handler = getattr(self, "_" + operation)
            return handler(request, *values, **items)
        except wire.BadRequest as error:
            return problem(400, str(error), self.meta())
        except (Refused, proofs.ProofRefused) as error:
            return unauthorized(str(error), self.meta())

    # Authentication

    def _check_gateway(self, request):
        if not (_same_secret(request.header("CF-Access-Client-Id"),
                             self._settings.gateway_client_id)
                and _same_secret(request.header("CF-Access-Client-Secret"),
                                 self._settings.gateway_client_secret)):
            raise Refused("The access-gateway credentials are missing or wrong.")

    def _request_url(self, request):
        host = request.header("Host")
        if host is None or host.lower() not in self._authorities:
            raise wire.BadRequest("The Host header does not name this service.")
        return "https://" + host + split_target(request.target)[0]

    def _proof_key(self, request, access_token=None):
        """The thumbprint of the key that signed the request's one valid proof."""
        proof = request.header_values("DPoP")
        if len(proof) != 1:
            raise Refused("The request must carry exactly one DPoP proof.")
        return self._proofs.verify(proof[0], request.method, self._request_url(request),
                                   access_token)

    def _authorise(self, request):
        scheme, _, token = (request.header("Authorization") or "").partition(" ")
        if scheme.lower() != "dpop" or not token:
            raise Refused("The request carries no DPoP access token.")
        key = self._proof_key(request, access_token=token)
        grant = self._accounts.access_grant(token)
        if grant is None:
            raise Refused("The access token is unknown or expired.")
        if grant.key_thumbprint != key:
            raise Refused("The access token is bound to another key.")
        return grant

    def _json_body(self, request, record):
        if wire.media_type(request.header("Content-Type")) != messages.JSON:
            raise wire.BadRequest("The body must be application/json.")
        return wire.require_record(wire.parse_json_object(request.body), record, "The body")

    def _session_answer(self, pair):
        return messages.auth_answer({
            "meta": self.meta(), "accessToken": pair.access_token,
            "refreshToken": pair.refresh_token, "tokenType": "DPoP",
            # The contract admits only 600; a shortened service lifetime is not announced.
            "expiresIn": 600})

    def _enrolDevice(self, request):
        body = self._json_body(request, wire.ENROL_REQUEST)
        if not (_same_secret(body["code"], self._settings.enrolment_code)
                and _same_secret(body["password"], self._settings.enrolment_password)):
            raise Refused("The enrolment code or password is wrong.")
        try:
            key = device_keys.public_key(body["publicKey"])
        except device_keys.InvalidKey as error:
            raise wire.BadRequest(f"The public key is refused: {error}") from None
        device_id = self._accounts.enrol(device_keys.thumbprint(key))
        return messages.auth_answer({"meta": self.meta(), "deviceId": device_id})

    def _createSession(self, request):
        key = self._proof_key(request)
        body = self._json_body(request, wire.SESSION_REQUEST)
        if not (_same_secret(body["user"], self._settings.user)
                and _same_secret(body["password"], self._settings.password)):
            raise Refused("The user name or password is wrong.")
        enrolled = self._accounts.device_key(body["deviceId"])
        if enrolled is None:
            raise Refused("No device is enrolled under this id.")
        if enrolled != key:
            raise Refused("The proof is not signed by the enrolled device key.")
        return self._session_answer(self._accounts.issue(body["deviceId"]))

    def _refreshSession(self, request):
        key = self._proof_key(request)
        body = self._json_body(request, wire.REFRESH_REQUEST)
        pair = self._accounts.rotate(body["refreshToken"], key)
        if pair is None:
            raise Refused("The refresh token is unknown, spent or bound to another key.")
        return self._session_answer(pair)

    # Reads

    def _catalogue(self):
        return demo_data.Catalogue(self._collected())

    def _read(self, content):
        return messages.read_answer({"meta": self.meta(), **content})

    def _listPortfolios(self, request):
        self._authorise(request)
        return self._read(self._catalogue().portfolio_list())

    def _getPortfolio(self, request, portfolio_id):
        self._authorise(request)
        overview = self._catalogue().overview(portfolio_id)
        if overview is None:
            return problem(404, "No portfolio has this id.", self.meta())
        return self._read(overview)

    def _getHolding(self, request, portfolio_id, holding_id):
        self._authorise(request)
        detail = self._catalogue().holding_detail(portfolio_id, holding_id)
        if detail is None:
            return problem(404, "No holding of this portfolio has this id.", self.meta())
        return self._read(detail)

    def _listTrades(self, request, portfolio_id, cursor=None, holdingId=None):
        return self._page(request, "trades", portfolio_id, holdingId, cursor)

    def _listPayouts(self, request, portfolio_id, cursor=None, holdingId=None):
        return self._page(request, "payouts", portfolio_id, holdingId, cursor)

    def _page(self, request, kind, portfolio_id, holding_id, cursor):
        self._authorise(request)
        catalogue = self._catalogue()
        records = getattr(catalogue, kind)(portfolio_id, holding_id)
        if records is None:
            return problem(404, "No portfolio has this id.", self.meta())
        if holding_id is not None and not catalogue.has_holding(portfolio_id, holding_id):
            return problem(404, "No holding of this portfolio has this id.", self.meta())
        try:
            found = paging.page(records, kind, portfolio_id, holding_id, cursor)
        except paging.CursorGone:
            return problem(410, "This cursor does not continue this list.", self.meta())
        content = {"items": found.items}
        if found.next_cursor is not None:
            content["nextCursor"] = found.next_cursor
        return self._read(content)

    def _getDataStatus(self, request):
        self._authorise(request)
        return self._read(self._catalogue().data_status())

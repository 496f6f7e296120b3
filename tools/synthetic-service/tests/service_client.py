"""Drives a running synthetic service the way the client does: real TLS, real jwcrypto proofs."""

import http.client
import json
import os
import secrets
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import uuid
from pathlib import Path
from urllib.parse import quote

from jwcrypto import jwk, jws

SERVICE_DIRECTORY = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SERVICE_DIRECTORY))

import contract_rules  # noqa: E402
import local_ca  # noqa: E402
import proofs  # noqa: E402

PYTHON = "/usr/bin/python3"
STARTUP_TIMEOUT = 20


def encoded(text):
    """A path or query value as the client encodes it: every byte but unreserved characters."""
    return quote(text, safe="-._~")


def list_target(kind, portfolio_id, holding_id=None, cursor=None):
    query = [f"{name}={encoded(value)}" for name, value in (("cursor", cursor),
                                                            ("holdingId", holding_id))
             if value is not None]
    path = f"/app/v1/portfolios/{encoded(portfolio_id)}/{kind}"
    return path + ("?" + "&".join(query) if query else "")


def fresh_credentials():
    """New values for every credential setting, so no test relies on a fixed secret."""
    return {
        "SYNTHETIC_SERVICE_ENROLMENT_CODE": "code-" + secrets.token_hex(4),
        "SYNTHETIC_SERVICE_ENROLMENT_PASSWORD": secrets.token_urlsafe(12),
        "SYNTHETIC_SERVICE_GATEWAY_CLIENT_ID": "client-" + secrets.token_hex(4) + ".access",
        "SYNTHETIC_SERVICE_GATEWAY_CLIENT_SECRET": secrets.token_hex(16),
        "SYNTHETIC_SERVICE_USER": "investor-" + secrets.token_hex(3),
        "SYNTHETIC_SERVICE_PASSWORD": secrets.token_urlsafe(12),
    }


class Answer:
    def __init__(self, response, body):
        self.status = response.status
        self.headers = response.headers
        self.body = body

    def json(self):
        return json.loads(self.body.decode("utf-8"))

    def header(self, name):
        return self.headers.get(name)


class RunningService:
    """One service process on a free port; a context manager that stops it on exit."""

    def __init__(self, *arguments, credentials=None):
        self.credentials = credentials or fresh_credentials()
        self._directory = tempfile.TemporaryDirectory(prefix="synthetic-service-test-")
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith("SYNTHETIC_SERVICE_")}
        environment.update(self.credentials)
        self.process = subprocess.Popen(
            [PYTHON, str(SERVICE_DIRECTORY / "service.py"), "--port", "0",
             "--tls-directory", self._directory.name, *arguments],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
        timer = threading.Timer(STARTUP_TIMEOUT, self.process.kill)
        timer.start()
        self.first_line = self.process.stdout.readline().decode("utf-8")
        timer.cancel()
        if not self.first_line:
            _, error = self.process.communicate()
            raise RuntimeError("the service did not start: " + error.decode("utf-8", "replace"))
        self.info = json.loads(self.first_line)
        self.port = self.info["port"]
        self.base_url = self.info["baseURL"]
        self.certificates = local_ca.Certificates(
            Path(self.info["caCertificate"]),
            Path(self._directory.name) / local_ca.SERVER_CERTIFICATE_FILE,
            Path(self._directory.name) / local_ca.SERVER_KEY_FILE)
        self.tls = local_ca.client_context(self.certificates)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def stop(self):
        """Stops the service; returns what it wrote to stdout after its first line, and stderr."""
        if self.process.poll() is None:
            self.process.terminate()
        output, error = self.process.communicate(timeout=10)
        self._directory.cleanup()
        return output.decode("utf-8", "replace"), error.decode("utf-8", "replace")

    def gateway_headers(self):
        return {"CF-Access-Client-Id": self.credentials["SYNTHETIC_SERVICE_GATEWAY_CLIENT_ID"],
                "CF-Access-Client-Secret":
                    self.credentials["SYNTHETIC_SERVICE_GATEWAY_CLIENT_SECRET"]}

    def url(self, target, host="127.0.0.1"):
        return f"https://{host}:{self.port}{target}"

    def request(self, method, target, headers=None, body=None, host="127.0.0.1"):
        connection = http.client.HTTPSConnection(host, self.port, context=self.tls, timeout=10)
        try:
            if isinstance(body, (dict, list)):
                body = json.dumps(body).encode("utf-8")
            connection.request(method, target, body=body, headers=headers or {})
            response = connection.getresponse()
            return Answer(response, response.read())
        finally:
            connection.close()

    def control(self, name, payload=None):
        answer = self.request("POST" if payload is not None else "GET", "/test-controls/" + name,
                              {"Content-Type": "application/json"}, payload)
        if answer.status != 200:
            raise AssertionError(f"control {name} answered {answer.status}: {answer.body!r}")
        return answer.json()


class Device:
    """A device key and the proofs it signs; every part of a proof can be bent for a test."""

    def __init__(self, curve="P-256"):
        self.key = jwk.JWK.generate(kty="EC", crv=curve)

    def public_jwk(self):
        return json.loads(self.key.export_public())

    def proof(self, method, url, access_token=None, *, iat=None, jti=None, header=None,
              claims=None, drop=(), signer=None, alg="ES256"):
        protected = {"typ": "dpop+jwt", "alg": alg, "jwk": self.public_jwk()}
        protected.update(header or {})
        body = {"htm": method, "htu": url, "iat": int(time.time()) if iat is None else iat,
                "jti": jti or str(uuid.uuid4()).upper()}
        if access_token is not None:
            body["ath"] = proofs.token_hash(access_token)
        body.update(claims or {})
        for name in drop:
            body.pop(name, None)
        token = jws.JWS(json.dumps(body, separators=(",", ":"), sort_keys=True).encode("utf-8"))
        token.add_signature((signer or self).key, alg=alg,
                            protected=json.dumps(protected, separators=(",", ":"), sort_keys=True))
        return token.serialize(compact=True)


class Session:
    """Enrolment, sign-in, refresh and reads as the client performs them."""

    def __init__(self, service, device=None):
        self.service = service
        self.device = device or Device()
        self.device_id = None
        self.access_token = None
        self.refresh_token = None

    def post(self, path, body, proof=True, headers=None):
        target = "/app/v1/auth/" + path
        sent = {**self.service.gateway_headers(),
                "Content-Type": "application/json; charset=utf-8",
                "Accept": "application/json, application/problem+json"}
        if proof:
            sent["DPoP"] = self.device.proof("POST", self.service.url(target))
        sent.update(headers or {})
        return self.service.request("POST", target, sent, body)

    def enrol_body(self):
        credentials = self.service.credentials
        return {"code": credentials["SYNTHETIC_SERVICE_ENROLMENT_CODE"],
                "password": credentials["SYNTHETIC_SERVICE_ENROLMENT_PASSWORD"],
                "publicKey": self.device.public_jwk()}

    def enrol(self):
        answer = self.post("enrol", self.enrol_body(), proof=False)
        assert answer.status == 200, answer.body
        self.device_id = answer.json()["deviceId"]
        return answer

    def session_body(self):
        credentials = self.service.credentials
        return {"user": credentials["SYNTHETIC_SERVICE_USER"],
                "password": credentials["SYNTHETIC_SERVICE_PASSWORD"],
                "deviceId": self.device_id}

    def sign_in(self):
        answer = self.post("session", self.session_body())
        assert answer.status == 200, answer.body
        self._adopt(answer)
        return answer

    def refresh(self):
        answer = self.post("refresh", {"refreshToken": self.refresh_token})
        if answer.status == 200:
            self._adopt(answer)
        return answer

    def _adopt(self, answer):
        body = answer.json()
        self.access_token = body["accessToken"]
        self.refresh_token = body["refreshToken"]

    def read_headers(self, target, proof=None, token=None):
        token = self.access_token if token is None else token
        without_query = target.partition("?")[0]
        return {**self.service.gateway_headers(),
                "Accept": "application/json, application/problem+json",
                "Authorization": "DPoP " + token,
                "DPoP": proof or self.device.proof("GET", self.service.url(without_query), token)}

    def read(self, target, proof=None, token=None, headers=None):
        sent = self.read_headers(target, proof, token)
        sent.update(headers or {})
        return self.service.request("GET", target, sent)

    def pages(self, kind, portfolio_id, holding_id=None):
        """Every page of a trades or payouts list, as (target, answer), following the cursors."""
        pages, cursor = [], None
        while len(pages) < 50:
            target = list_target(kind, portfolio_id, holding_id, cursor)
            answer = self.read(target)
            pages.append((target, answer))
            cursor = answer.json().get("nextCursor") if answer.status == 200 else None
            if cursor is None:
                break
        return pages


def signed_in(service):
    session = Session(service)
    session.enrol()
    session.sign_in()
    return session


class ServiceTestCase(unittest.TestCase):
    """Starts one service for the class; `service_arguments` are its extra start options."""

    service_arguments = ("--test-controls",)

    @classmethod
    def setUpClass(cls):
        cls.service = RunningService(*cls.service_arguments)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def signed_in(self):
        return signed_in(self.service)

    def assertProblem(self, answer, status):
        """An error answer as the client's deserialisers expect it."""
        self.assertEqual(answer.status, status, answer.body)
        self.assertEqual(answer.header("Content-Type"), "application/problem+json")
        self.assertEqual(answer.header("Cache-Control"), "private, no-store")
        self.assertIsNone(answer.header("ETag"))
        body = answer.json()
        contract_rules.check_record(body, "Problem")
        self.assertEqual(body["status"], status)
        return body

    def assertAuthAnswer(self, answer, operation):
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.header("Content-Type"), "application/json")
        self.assertEqual(answer.header("Cache-Control"), "private, no-store")
        self.assertIsNone(answer.header("ETag"))
        contract_rules.check_answer(answer.json(), operation, self.service.info["tier"])

    def assertReadAnswer(self, answer, operation):
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.header("Content-Type"), "application/json")
        self.assertEqual(answer.header("Cache-Control"), "private")
        self.assertRegex(answer.header("ETag") or "", r'^"[0-9a-f]+"$')
        body = answer.json()
        contract_rules.check_answer(body, operation, self.service.info["tier"])
        return body

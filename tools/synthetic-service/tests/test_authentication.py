import json
import time

from service_client import Device, ServiceTestCase, Session

import proofs


def _replace(body, **changes):
    return {**body, **changes}


class EnrolmentTest(ServiceTestCase):
    def test_enrolment_returns_a_device_id_without_needing_a_proof(self):
        session = Session(self.service)
        answer = session.enrol()
        self.assertAuthAnswer(answer, "enrolDevice")
        self.assertTrue(answer.json()["deviceId"])
        self.assertNotEqual(Session(self.service).enrol().json()["deviceId"],
                            answer.json()["deviceId"])

    def test_refused_enrolments(self):
        session = Session(self.service)
        good = session.enrol_body()
        key = good["publicKey"]
        off_curve = "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE"  # 32 bytes of 0x01
        short = "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQ"  # 31 bytes
        cases = [
            ("wrong gateway client id", {"CF-Access-Client-Id": "someone-else"}, good, 401),
            ("wrong gateway secret", {"CF-Access-Client-Secret": "guess"}, good, 401),
            ("wrong enrolment code", {}, _replace(good, code="000000"), 401),
            ("wrong enrolment password", {}, _replace(good, password="guess"), 401),
            ("code given as a number", {}, _replace(good, code=123456), 400),
            ("unknown key in the body", {}, _replace(good, scope="all"), 400),
            ("key with a private coordinate", {},
             _replace(good, publicKey={**key, "d": key["x"]}), 400),
            ("key on another curve", {}, _replace(good, publicKey={**key, "crv": "P-384"}), 400),
            ("point not on the curve", {},
             _replace(good, publicKey={**key, "x": off_curve, "y": off_curve}), 400),
            ("coordinate of 31 bytes", {},
             _replace(good, publicKey={**key, "x": short}), 400),
            ("coordinate in padded base64", {},
             _replace(good, publicKey={**key, "x": key["x"] + "="}), 400),
            ("body that is not JSON", {}, b"code=1", 400),
            ("body sent as text", {"Content-Type": "text/plain"}, good, 400),
        ]
        for name, headers, body, status in cases:
            with self.subTest(name):
                answer = session.post("enrol", body, proof=False, headers=headers)
                self.assertProblem(answer, status)

    def test_missing_gateway_header_is_refused(self):
        session = Session(self.service)
        for missing in ("CF-Access-Client-Id", "CF-Access-Client-Secret"):
            with self.subTest(missing):
                headers = {**self.service.gateway_headers(), "Content-Type": "application/json"}
                del headers[missing]
                answer = self.service.request("POST", "/app/v1/auth/enrol", headers,
                                              session.enrol_body())
                self.assertProblem(answer, 401)


class SignInTest(ServiceTestCase):
    def test_sign_in_gives_a_dpop_token_pair(self):
        session = Session(self.service)
        session.enrol()
        answer = session.sign_in()
        self.assertAuthAnswer(answer, "createSession")
        body = answer.json()
        self.assertNotEqual(body["accessToken"], body["refreshToken"])
        self.assertEqual(session.read("/app/v1/portfolios").status, 200)

    def test_refused_sign_ins(self):
        session = Session(self.service)
        session.enrol()
        other = Session(self.service)
        other.enrol()
        good = session.session_body()
        url = self.service.url("/app/v1/auth/session")
        cases = [
            ("wrong password", {}, _replace(good, password="guess"), 401),
            ("wrong user", {}, _replace(good, user="someone"), 401),
            ("unknown device", {}, _replace(good, deviceId="not-enrolled"), 401),
            ("proof by another enrolled device", {"DPoP": other.device.proof("POST", url)},
             good, 401),
            ("proof by an unknown key", {"DPoP": Device().proof("POST", url)}, good, 401),
            ("proof carrying a token hash", {"DPoP": session.device.proof("POST", url, "x")},
             good, 401),
            ("proof for the refresh path",
             {"DPoP": session.device.proof("POST", self.service.url("/app/v1/auth/refresh"))},
             good, 401),
            ("wrong gateway secret", {"CF-Access-Client-Secret": "guess"}, good, 401),
            ("unknown key in the body", {}, _replace(good, scope="all"), 400),
            ("device id missing", {}, {"user": good["user"], "password": good["password"]}, 400),
        ]
        for name, headers, body, status in cases:
            with self.subTest(name):
                self.assertProblem(session.post("session", body, headers=headers), status)

    def test_sign_in_without_a_proof_is_refused(self):
        session = Session(self.service)
        session.enrol()
        self.assertProblem(session.post("session", session.session_body(), proof=False), 401)


class RefreshTest(ServiceTestCase):
    def test_refresh_rotates_and_a_spent_token_is_refused(self):
        session = self.signed_in()
        first_refresh, first_access = session.refresh_token, session.access_token
        answer = session.refresh()
        self.assertAuthAnswer(answer, "refreshSession")
        self.assertNotEqual(session.refresh_token, first_refresh)
        self.assertNotEqual(session.access_token, first_access)
        self.assertEqual(session.read("/app/v1/data-status").status, 200)

        replay = session.post("refresh", {"refreshToken": first_refresh})
        self.assertProblem(replay, 401)
        self.assertEqual(session.refresh().status, 200, "the rotated token still works")

    def test_refresh_with_another_key_is_refused_and_spends_nothing(self):
        session = self.signed_in()
        url = self.service.url("/app/v1/auth/refresh")
        stolen = session.post("refresh", {"refreshToken": session.refresh_token},
                              headers={"DPoP": Device().proof("POST", url)})
        self.assertProblem(stolen, 401)
        self.assertEqual(session.refresh().status, 200)

    def test_refresh_with_an_unknown_token_is_refused(self):
        session = self.signed_in()
        self.assertProblem(session.post("refresh", {"refreshToken": "made-up"}), 401)


class ReadProofTest(ServiceTestCase):
    """Every check of a read's proof and token, one broken at a time."""

    target = "/app/v1/portfolios/pf-growth/trades?holdingId=hld-ASML"

    def setUp(self):
        self.session = self.signed_in()

    def proof(self, **options):
        url = self.service.url(self.target.partition("?")[0])
        return self.session.device.proof("GET", url, self.session.access_token, **options)

    def test_a_good_proof_is_accepted_within_the_window_and_by_either_host_name(self):
        now = int(time.time())
        for name, proof, host in [
                ("iat now", self.proof(), "127.0.0.1"),
                ("iat half a minute ago", self.proof(iat=now - 30), "127.0.0.1"),
                ("iat a little ahead", self.proof(iat=now + 5), "127.0.0.1"),
                ("addressed as localhost",
                 self.session.device.proof(
                     "GET", self.service.url("/app/v1/portfolios/pf-growth/trades", "localhost"),
                     self.session.access_token),
                 "localhost")]:
            with self.subTest(name):
                headers = self.session.read_headers(self.target, proof)
                answer = self.service.request("GET", self.target, headers, host=host)
                self.assertEqual(answer.status, 200, answer.body)

    def test_broken_proofs_are_refused(self):
        now = int(time.time())
        other = Device()
        url = self.service.url("/app/v1/portfolios/pf-growth/trades")
        token = self.session.access_token
        cases = [
            ("typ JWT", self.proof(header={"typ": "JWT"})),
            ("alg ES384 with a P-384 key",
             Device("P-384").proof("GET", url, token, alg="ES384")),
            ("signed by a key other than its jwk", self.proof(signer=other)),
            ("jwk with the private part",
             self.proof(header={"jwk": json.loads(self.session.device.key.export())})),
            ("jwk and signature of another key", other.proof("GET", url, token)),
            ("htm POST", self.proof(claims={"htm": "POST"})),
            ("htm in lower case", self.proof(claims={"htm": "get"})),
            ("htu with the query", self.proof(claims={"htu": self.service.url(self.target)})),
            ("htu of another path", self.proof(claims={"htu": self.service.url("/app/v1/data-status")})),
            ("htu without the port", self.proof(claims={"htu": "https://127.0.0.1/app/v1/portfolios/pf-growth/trades"})),
            ("htu over http", self.proof(claims={"htu": url.replace("https:", "http:")})),
            ("iat two minutes ago", self.proof(iat=now - 120)),
            ("iat two minutes ahead", self.proof(iat=now + 120)),
            ("iat as text", self.proof(claims={"iat": str(now)})),
            ("no jti", self.proof(drop=("jti",))),
            ("no ath", self.proof(drop=("ath",))),
            ("ath of another token", self.proof(claims={"ath": proofs.token_hash("another")})),
            ("not a JWS", "not.a.proof"),
        ]
        for name, proof in cases:
            with self.subTest(name):
                self.assertProblem(self.session.read(self.target, proof=proof), 401)

    def test_broken_authorisations_are_refused(self):
        cases = [
            ("bearer scheme", {"Authorization": "Bearer " + self.session.access_token}),
            ("no authorisation", {"Authorization": ""}),
            ("unknown token", None),
            ("no proof", {"DPoP": ""}),
            ("no gateway secret", {"CF-Access-Client-Secret": ""}),
        ]
        for name, headers in cases:
            with self.subTest(name):
                if headers is None:
                    answer = self.session.read(self.target, token="unknown-token")
                else:
                    answer = self.session.read(self.target, headers=headers)
                self.assertProblem(answer, 401)

    def test_a_replayed_proof_is_refused(self):
        proof = self.proof()
        self.assertEqual(self.session.read(self.target, proof=proof).status, 200)
        self.assertProblem(self.session.read(self.target, proof=proof), 401)

    def test_a_token_is_bound_to_the_key_that_signed_in(self):
        thief = Session(self.service)
        thief.enrol()
        answer = thief.read(self.target, token=self.session.access_token)
        self.assertProblem(answer, 401)


class TokenLifeTest(ServiceTestCase):
    def test_expired_access_tokens_are_refused_until_refreshed(self):
        session = self.signed_in()
        self.service.control("tokens", {"expireAccessTokens": True})
        self.assertProblem(session.read("/app/v1/portfolios"), 401)
        self.assertEqual(session.refresh().status, 200)
        self.assertEqual(session.read("/app/v1/portfolios").status, 200)

    def test_a_shortened_lifetime_applies_to_new_tokens(self):
        self.service.control("tokens", {"accessTokenLifetime": 2})
        try:
            session = self.signed_in()
            self.assertEqual(session.read("/app/v1/portfolios").status, 200)
            time.sleep(2.1)
            self.assertProblem(session.read("/app/v1/portfolios"), 401)
        finally:
            self.service.control("tokens", {"accessTokenLifetime": 600})

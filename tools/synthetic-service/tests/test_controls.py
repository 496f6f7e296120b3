import datetime
import json

from service_client import ServiceTestCase

OVERSIZE = 8_388_609
LIMIT = 8_388_608
TARGET = "/app/v1/portfolios/pf-growth"


def _instant(text):
    return datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))


class ControlsTest(ServiceTestCase):
    def setUp(self):
        self.session = self.signed_in()
        self.service.control("reset", {})

    def test_queued_redirects_answer_the_next_requests_before_any_check(self):
        self.service.control("answers", {"kind": "redirect", "count": 2})
        for attempt in range(2):
            with self.subTest(attempt=attempt):
                answer = self.service.request("GET", TARGET)
                self.assertEqual(answer.status, 302)
                self.assertEqual(answer.header("Location"), TARGET)
                self.assertEqual(answer.body, b"")
        self.assertEqual(self.session.read(TARGET).status, 200)

    def test_an_other_tier_answer_differs_only_in_its_tier(self):
        normal = self.session.read(TARGET)
        self.service.control("answers", {"kind": "otherTier"})
        bent = self.session.read(TARGET)
        self.assertEqual(bent.status, 200)
        body = bent.json()
        self.assertEqual(body["meta"]["dataTier"], "synthetic")
        body["meta"]["dataTier"] = "sandbox"
        self.assertEqual(body, normal.json())
        self.assertNotEqual(bent.header("ETag"), normal.header("ETag"))
        self.assertEqual(self.session.read(TARGET).json()["meta"]["dataTier"], "sandbox")

    def test_an_oversized_answer_is_one_byte_over_the_limit_and_otherwise_valid(self):
        normal = self.session.read(TARGET).json()
        self.service.control("answers", {"kind": "oversize"})
        bent = self.session.read(TARGET)
        self.assertEqual(bent.status, 200)
        self.assertEqual(len(bent.body), OVERSIZE)
        self.assertEqual(json.loads(bent.body), normal)
        with self.assertRaises(ValueError, msg="cut at the limit it must not parse"):
            json.loads(bent.body[:LIMIT])

    def test_a_body_change_waits_for_the_next_200(self):
        self.service.control("answers", {"kind": "otherTier"})
        self.assertProblem(self.session.read(TARGET, token="unknown"), 401)
        self.assertEqual(self.session.read(TARGET).json()["meta"]["dataTier"], "synthetic")

    def test_aged_data_is_older_than_two_hours_throughout(self):
        self.service.control("data", {"ageSeconds": 3 * 3600})
        try:
            now = datetime.datetime.now(datetime.timezone.utc)
            body = self.session.read(TARGET).json()
            collected = _instant(body["meta"]["collectedAt"])
            self.assertGreater((now - collected).total_seconds(), 7200)
            observed = _instant(body["totalValue"]["observedAt"])
            self.assertLess(observed, collected)
        finally:
            self.service.control("data", {"ageSeconds": 300})
        collected = _instant(self.session.read(TARGET).json()["meta"]["collectedAt"])
        self.assertLess((datetime.datetime.now(datetime.timezone.utc) - collected).total_seconds(),
                        7200)

    def test_the_request_log_lists_api_requests_with_the_host_and_proof_url_they_named(self):
        self.session.read("/app/v1/portfolios?")
        self.session.read(TARGET, token="unknown")
        self.session.read(TARGET, headers={"DPoP": "not.a-proof.at-all"})
        self.service.request("GET", "/health")
        host = f"127.0.0.1:{self.service.port}"
        self.assertEqual(self.service.control("requests")["requests"], [
            {"method": "GET", "target": "/app/v1/portfolios?", "status": 200,
             "proof": {"host": host, "htu": f"https://{host}/app/v1/portfolios"}},
            {"method": "GET", "target": TARGET, "status": 401,
             "proof": {"host": host, "htu": f"https://{host}{TARGET}"}},
            {"method": "GET", "target": TARGET, "status": 401,
             "proof": {"host": host, "htu": None}},
        ])

    def test_refused_controls(self):
        cases = [
            ("answers", {"kind": "teapot"}),
            ("answers", {"kind": "redirect", "count": 0}),
            ("answers", {"kind": "oversize", "bytes": 100}),
            ("answers", {"kind": "redirect", "bytes": OVERSIZE}),
            ("answers", {"kind": "redirect", "after": 2}),
            ("tokens", {}),
            ("tokens", {"accessTokenLifetime": 0}),
            ("tokens", {"expireAccessTokens": "yes"}),
            ("data", {"ageSeconds": -1}),
            ("data", {"ageSeconds": "old"}),
        ]
        for name, payload in cases:
            with self.subTest(f"{name} {payload}"):
                answer = self.service.request("POST", "/test-controls/" + name,
                                              {"Content-Type": "application/json"}, payload)
                self.assertProblem(answer, 400)
        self.assertEqual(self.session.read(TARGET).status, 200, "nothing was queued")

import http.client
import os
import ssl
import subprocess
import unittest
from pathlib import Path

from service_client import PYTHON, SERVICE_DIRECTORY, RunningService, Session, fresh_credentials


class StartupTest(unittest.TestCase):
    def test_the_first_line_tells_how_to_reach_the_service(self):
        with RunningService() as service:
            info = service.info
            self.assertGreater(info["port"], 0)
            self.assertEqual(info["baseURL"], f"https://127.0.0.1:{info['port']}")
            self.assertTrue(Path(info["caCertificate"]).is_file())
            self.assertEqual(info["tier"], "sandbox")
            self.assertFalse(info["testControls"])
            self.assertEqual(service.request("GET", "/health").status, 200)
            self.assertEqual(service.request("POST", "/test-controls/reset", body=b"{}").status,
                             404, "test controls are off unless asked for")

    def test_it_listens_on_the_ipv6_loopback_when_asked(self):
        with RunningService("--listen-address", "::1") as service:
            self.assertEqual(service.info["baseURL"], f"https://[::1]:{service.port}")
            self.assertEqual(service.request("GET", "/health", host="::1").status, 200)
            with self.assertRaises(OSError):
                service.request("GET", "/health")

    def test_the_tier_chosen_at_start_is_stated_in_every_answer(self):
        with RunningService("--tier", "synthetic") as service:
            session = Session(service)
            self.assertEqual(session.enrol().json()["meta"]["dataTier"], "synthetic")
            session.sign_in()
            self.assertEqual(session.read("/app/v1/data-status").json()["meta"]["dataTier"],
                             "synthetic")

    def test_only_clients_that_trust_the_test_ca_connect(self):
        with RunningService() as service:
            connection = http.client.HTTPSConnection("127.0.0.1", service.port, timeout=10,
                                                     context=ssl.create_default_context())
            with self.assertRaises(ssl.SSLCertVerificationError):
                connection.request("GET", "/health")
            connection.close()

    def test_it_refuses_to_start_without_a_credential(self):
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith("SYNTHETIC_SERVICE_")}
        environment.update(fresh_credentials())
        del environment["SYNTHETIC_SERVICE_PASSWORD"]
        finished = subprocess.run([PYTHON, str(SERVICE_DIRECTORY / "service.py")],
                                  env=environment, capture_output=True, timeout=20, text=True)
        self.assertEqual(finished.returncode, 2)
        self.assertEqual(finished.stdout, "")
        self.assertIn("SYNTHETIC_SERVICE_PASSWORD", finished.stderr)
        self.assertNotIn("Traceback", finished.stderr)

    def test_it_writes_nothing_while_serving_and_stops_cleanly(self):
        service = RunningService("--test-controls")
        try:
            session = Session(service)
            session.enrol()
            session.sign_in()
            session.read("/app/v1/portfolios")
            session.refresh()
            session.post("session", {**session.session_body(), "password": "guess"})
            session.read("/app/v1/portfolios", token="unknown")
            service.control("answers", {"kind": "redirect"})
            service.request("GET", "/app/v1/portfolios")
        finally:
            output, errors = service.stop()
        self.assertEqual((output, errors), ("", ""))
        self.assertEqual(service.process.returncode, 0)

import os
import socket
import ssl
import tempfile
import threading
import unittest
from pathlib import Path

import service_client  # noqa: F401 - puts the service's modules on the path

import local_ca


def _handshake(certificates, address, name, client_context, misnamed=None):
    """Runs one TLS handshake on a loopback address; returns the error the client met, if any."""
    family = socket.AF_INET6 if ":" in address else socket.AF_INET
    with socket.create_server((address, 0), family=family) as listener:
        server_context = local_ca.server_context(certificates, misnamed)

        def serve():
            connection, _ = listener.accept()
            try:
                with server_context.wrap_socket(connection, server_side=True):
                    pass
            except (ssl.SSLError, OSError):
                pass

        thread = threading.Thread(target=serve)
        thread.start()
        try:
            with socket.create_connection(listener.getsockname()[:2], timeout=10) as raw:
                with client_context.wrap_socket(raw, server_hostname=name):
                    return None
        except ssl.SSLError as error:
            return error
        finally:
            thread.join(timeout=10)


def _ipv6_loopback():
    try:
        with socket.create_server(("::1", 0), family=socket.AF_INET6):
            return True
    except OSError:
        return False


class LocalCATest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.certificates = local_ca.generate(self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def test_the_server_certificate_names_every_loopback_host(self):
        client = local_ca.client_context(self.certificates)
        cases = [("127.0.0.1", "127.0.0.1"), ("127.0.0.1", "localhost")]
        if _ipv6_loopback():
            cases.append(("::1", "::1"))
        for address, name in cases:
            with self.subTest(name):
                self.assertIsNone(_handshake(self.certificates, address, name, client))

    def test_a_client_refuses_the_server_without_the_ca_or_under_another_name(self):
        cases = [
            ("system trust only", ssl.create_default_context(), "localhost"),
            ("another name", local_ca.client_context(self.certificates), "example.test"),
            ("a CA of another run",
             local_ca.client_context(local_ca.generate(Path(self.directory.name) / "other")),
             "localhost"),
        ]
        for name, context, host in cases:
            with self.subTest(name):
                error = _handshake(self.certificates, "127.0.0.1", host, context)
                self.assertIsInstance(error, ssl.SSLCertVerificationError)

    def test_misnamed_certificates_are_signed_by_the_ca_but_refused_for_their_common_name(self):
        certificates = local_ca.generate(Path(self.directory.name) / "misnamed", misnamed=True)
        chain_only = local_ca.client_context(certificates)
        chain_only.check_hostname = False
        for name in local_ca.MISNAMED:
            with self.subTest(name):
                self.assertIsNone(_handshake(certificates, "127.0.0.1", "127.0.0.1", chain_only, name))
                error = _handshake(certificates, "127.0.0.1", local_ca.MISNAMED_COMMON_NAME,
                                   local_ca.client_context(certificates), name)
                self.assertIsInstance(error, ssl.SSLCertVerificationError)
                self.assertIn("mismatch", error.verify_message)

    def test_only_the_server_key_is_private_and_no_ca_key_is_left(self):
        files = {path.name: path.stat().st_mode & 0o777
                 for path in Path(self.directory.name).iterdir()}
        self.assertEqual(files, {local_ca.CA_CERTIFICATE_FILE: 0o644,
                                 local_ca.SERVER_CERTIFICATE_FILE: 0o644,
                                 local_ca.SERVER_KEY_FILE: 0o600})
        self.assertEqual(os.stat(self.certificates.server_key).st_mode & 0o077, 0)

"""The HTTPS front of the service: HTTP/1.1 with keep-alive over TLS, no access log."""

import socket
import socketserver
import ssl
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import messages

# Requests the client sends are a few hundred bytes; a larger body is refused unread.
MAX_REQUEST_BODY = 65_536


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "synthetic-service"
    # A client that stalls frees its thread after this many seconds.
    timeout = 30
    # Headers and body go out in separate writes; without this each answer waits for an ACK.
    disable_nagle_algorithm = True

    def version_string(self):
        return self.server_version

    def setup(self):
        self.request.settimeout(self.timeout)
        # The handshake runs here, on the connection's own thread, not in the accepting loop.
        self.request.do_handshake()
        super().setup()

    def log_message(self, format, *args):  # noqa: A002 - the base class's signature
        # No access log: request lines carry cursors and ids, headers carry credentials.
        pass

    def do_GET(self):
        self._dispatch()

    def do_POST(self):
        self._dispatch()

    def do_PUT(self):
        self._dispatch()

    def do_PATCH(self):
        self._dispatch()

    def do_DELETE(self):
        self._dispatch()

    def _dispatch(self):
        body = self._read_body()
        if body is None:
            return
        request = messages.Request(self.command, self.path, list(self.headers.items()), body)
        self._send(self.server.service.handle(request))

    def _read_body(self):
        if "Transfer-Encoding" in self.headers:
            self.close_connection = True
            self._send(messages.problem(400, "Send the body with a Content-Length."))
            return None
        length_text = self.headers.get("Content-Length", "0")
        if not length_text.isdigit() or int(length_text) > MAX_REQUEST_BODY:
            self.close_connection = True
            self._send(messages.problem(400, "The Content-Length is invalid or too large."))
            return None
        return self.rfile.read(int(length_text))

    def _send(self, response):
        self.send_response(response.status)
        for name, value in response.headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(response.body)))
        self.end_headers()
        self.wfile.write(response.body)


class HTTPSServer(ThreadingHTTPServer):
    """Serves `service` (anything with `handle(request) -> response`) on a loopback address."""

    daemon_threads = True

    def __init__(self, port, tls_context, address="127.0.0.1"):
        self.address_family = socket.AF_INET6 if ":" in address else socket.AF_INET
        super().__init__((address, port), _Handler)
        self.socket = tls_context.wrap_socket(self.socket, server_side=True,
                                              do_handshake_on_connect=False)
        self.service = None

    def server_bind(self):
        # The base class looks its own name up in DNS, which only costs time here.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    @property
    def port(self):
        return self.server_address[1]

    def handle_error(self, request, client_address):
        # Clients that drop a connection or refuse the certificate are routine here.
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, TimeoutError, ssl.SSLError, OSError)):
            return
        print(f"synthetic-service: connection failed with {type(error).__name__}", file=sys.stderr)

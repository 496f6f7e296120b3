"""A local HTTPS server for the URL-session tests.

Usage: https_test_server.py DIRECTORY

Makes a throwaway certificate authority and a server certificate for 127.0.0.1 in DIRECTORY,
listens on a free port of 127.0.0.1, writes that port to DIRECTORY/port once it listens, and
appends one JSON line per request it receives to DIRECTORY/requests.jsonl before answering.
The request path picks the answer (see Handler.answer). Each misnamed certificate of local_ca is
served the same way on a port of its own, written to DIRECTORY/<name>-port before DIRECTORY/port.
Stops on SIGTERM or when its parent process goes away.
"""

import http.server
import json
import os
import select
import ssl
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools",
                                "synthetic-service"))
import local_ca  # noqa: E402  (the shared throw-away CA)


class RequestLog:
    """The connections and requests of every listening port, numbered and recorded in one file."""

    def __init__(self, directory):
        self.path = os.path.join(directory, "requests.jsonl")
        self.lock = threading.Lock()
        self.connections = 0
        self.dropped = set()
        self.arrived = threading.Condition(self.lock)
        self.gathering = {}

    def next_connection(self):
        with self.lock:
            self.connections += 1
            return self.connections

    def record(self, entry):
        line = json.dumps(entry) + "\n"
        with self.lock, open(self.path, "a", encoding="ascii") as file:
            file.write(line)

    def gather(self, key, count, seconds):
        """Waits until `count` requests with `key` are waiting together (at most `seconds`)."""
        with self.arrived:
            self.gathering[key] = self.gathering.get(key, 0) + 1
            self.arrived.notify_all()
            self.arrived.wait_for(lambda: self.gathering[key] >= count, timeout=seconds)

    def first_drop(self, key):
        """True the first time `key` is dropped, False for every later request with it."""
        with self.lock:
            if key in self.dropped:
                return False
            self.dropped.add(key)
            return True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, log, context):
        super().__init__(("127.0.0.1", 0), Handler)
        self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)
        self.log = log

    def handle_error(self, request, client_address):
        # Refused handshakes and dropped connections are part of the tests.
        pass


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes; without this each answer waits for a delayed ACK.
    disable_nagle_algorithm = True

    def setup(self):
        super().setup()
        self.connection_number = self.server.log.next_connection()

    def log_message(self, format, *args):
        pass

    def do_request(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        self.server.log.record({
            "connection": self.connection_number,
            "method": self.command,
            "path": self.path,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": body.decode("latin-1"),
        })
        self.answer(self.path.split("?", 1)[0])

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_request

    def answer(self, route):
        parts = route.strip("/").split("/")
        if parts[0] == "status":
            self.answer_status(int(parts[1]))
        elif parts[0] == "bytes":
            self.answer_bytes(int(parts[1]))
        elif parts[0] == "stall":
            self.answer_stall()
        elif parts[0] == "silent":
            self.wait_for_client_to_leave()
        elif parts[0] == "gather":
            # Answers once this many requests with the key are held at once: so many connections
            # are in use together.
            self.server.log.gather(parts[2], int(parts[1]), 10)
            self.answer_body(200, json.dumps({"path": self.path}).encode(), [("Content-Type", "application/json")])
        elif parts[0] == "drop":
            self.answer_drop(parts[1])
        elif parts[0] == "trickle":
            self.answer_trickle(int(parts[1]), int(parts[2]))
        elif parts[0] == "close":
            self.close_connection = True
            self.answer_body(200, json.dumps({"path": self.path}).encode(), [("Connection", "close")])
        elif parts[0] == "early-hints":
            self.send_response_only(103)
            self.send_header("Link", "</style.css>; rel=preload")
            self.end_headers()
            self.answer_body(200, b"{}", [("X-Final", "yes")])
        elif parts[0] == "malformed-header":
            self.send_response(200)
            self.send_header("X-Before", "1")
            self._headers_buffer.append(b"Bad Name: 2\r\n")
            self.send_header("X-After", "  3  ")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.answer_body(200, json.dumps({"path": self.path}).encode(), [("Content-Type", "application/json")])

    def answer_body(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def answer_status(self, status):
        if status == 304:
            self.send_response(304)
            self.send_header("ETag", '"v1"')
            self.end_headers()
        elif 300 <= status < 400:
            self.answer_body(status, b"moved", [("Location", "/echo/redirected")])
        else:
            self.answer_body(status, b'{"title":"refused"}', [("Content-Type", "application/problem+json")])

    def answer_bytes(self, count):
        self.send_response(200)
        self.send_header("Content-Length", str(count))
        self.end_headers()
        chunk = b"a" * 65536
        try:
            while count > 0:
                self.wfile.write(chunk[:count])
                count -= min(count, len(chunk))
        except OSError:
            self.close_connection = True

    def answer_stall(self):
        # A tenth of the announced body, then nothing until the client goes away.
        self.send_response(200)
        self.send_header("Content-Length", "1000")
        self.end_headers()
        self.wfile.write(b"a" * 100)
        self.wfile.flush()
        self.wait_for_client_to_leave()

    def answer_drop(self, key):
        # The request was read in full; the first one with this key loses its connection without
        # an answer, as when a service goes away after handling it. A repeat is refused as a
        # replay, as the service refuses a proof it has seen.
        if self.server.log.first_drop(key):
            self.close_connection = True
        else:
            self.answer_body(401, b'{"title":"replayed"}', [("Content-Type", "application/problem+json")])

    def answer_trickle(self, bytes_per_second, count):
        # The body a byte at a time, as long as the client stays.
        self.send_response(200)
        self.send_header("Content-Length", str(count))
        self.end_headers()
        self.wfile.flush()
        for _ in range(count):
            if self.client_left(1 / bytes_per_second):
                return
            self.wfile.write(b"a")
            self.wfile.flush()

    def client_left(self, seconds):
        readable, _, _ = select.select([self.connection], [], [], seconds)
        if readable:
            self.close_connection = True
        return bool(readable)

    def wait_for_client_to_leave(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not self.client_left(0.05):
            pass
        self.close_connection = True


def main():
    directory = sys.argv[1]
    certificates = local_ca.generate(directory, misnamed=True)
    log = RequestLog(directory)
    server = Server(log, local_ca.server_context(certificates))

    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()

    def write_port(name, port):
        path = os.path.join(directory, name)
        with open(path + ".part", "w", encoding="ascii") as file:
            file.write(str(port))
        os.rename(path + ".part", path)

    for name in local_ca.MISNAMED:
        misnamed = Server(log, local_ca.server_context(certificates, name))
        threading.Thread(target=misnamed.serve_forever, daemon=True).start()
        write_port(name + "-port", misnamed.server_address[1])
    write_port("port", server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()

"""Starts the synthetic HTTPS service; see README.md.

    /usr/bin/python3 tools/synthetic-service/service.py [--port 0] [--tier sandbox] ...

Its first line on standard output, once it accepts connections, is one JSON object:
{"port": ..., "baseURL": "https://127.0.0.1:..." (or "https://[::1]:..."), "caCertificate": "...",
"tier": "...", "testControls": ...}. Nothing else is written to standard output. SIGTERM or SIGINT stop it.
"""

import json
import shutil
import signal
import sys
import tempfile

import api
import https_server
import local_ca
import settings as service_settings


def _stop(*_):
    raise KeyboardInterrupt


def main(arguments):
    settings = service_settings.parse(arguments)
    temporary = settings.tls_directory is None
    directory = tempfile.mkdtemp(prefix="synthetic-service-") if temporary else settings.tls_directory
    try:
        certificates = local_ca.generate(directory)
        server = https_server.HTTPSServer(settings.port, local_ca.server_context(certificates),
                                          settings.listen_address)
        port = server.port
        host = f"[{settings.listen_address}]" if ":" in settings.listen_address else settings.listen_address
        authorities = [f"{name}:{port}" for name in (host, "localhost")]
        server.service = api.Service(settings, authorities)
        signal.signal(signal.SIGTERM, _stop)
        print(json.dumps({"port": port, "baseURL": f"https://{host}:{port}",
                          "caCertificate": str(certificates.ca_certificate),
                          "tier": settings.tier, "testControls": settings.test_controls}),
              flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
        finally:
            server.server_close()
    finally:
        if temporary:
            shutil.rmtree(directory, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""The service's settings: command-line options, with environment variables for every credential.

Credentials have no defaults: the service refuses to start without them. Prefer the environment
variables for them, since command lines are visible to every user of the machine.
"""

import argparse
import os
from dataclasses import dataclass, field

TIERS = ("sandbox", "synthetic")
# The loopback addresses it can listen on: IPv4 and IPv6; never a public one.
LISTEN_ADDRESSES = ("127.0.0.1", "::1")

# (attribute, option, environment variable, what it is)
CREDENTIALS = (
    ("enrolment_code", "--enrolment-code", "SYNTHETIC_SERVICE_ENROLMENT_CODE",
     "the enrolment code a device must present"),
    ("enrolment_password", "--enrolment-password", "SYNTHETIC_SERVICE_ENROLMENT_PASSWORD",
     "the password that goes with the enrolment code"),
    ("gateway_client_id", "--gateway-client-id", "SYNTHETIC_SERVICE_GATEWAY_CLIENT_ID",
     "the access-gateway client id (CF-Access-Client-Id)"),
    ("gateway_client_secret", "--gateway-client-secret", "SYNTHETIC_SERVICE_GATEWAY_CLIENT_SECRET",
     "the access-gateway client secret (CF-Access-Client-Secret)"),
    ("user", "--user", "SYNTHETIC_SERVICE_USER", "the user name that signs in"),
    ("password", "--password", "SYNTHETIC_SERVICE_PASSWORD", "that user's password"),
)


@dataclass(frozen=True)
class Settings:
    port: int
    listen_address: str
    tier: str
    tls_directory: str | None
    access_token_lifetime: int
    proof_window: int
    data_age: int
    test_controls: bool
    # Never shown in a repr, so no print or traceback of the settings carries them.
    enrolment_code: str = field(repr=False)
    enrolment_password: str = field(repr=False)
    gateway_client_id: str = field(repr=False)
    gateway_client_secret: str = field(repr=False)
    user: str = field(repr=False)
    password: str = field(repr=False)


def _positive(text):
    value = int(text)
    if value <= 0:
        raise argparse.ArgumentTypeError("must be greater than 0")
    return value


def _not_negative(text):
    value = int(text)
    if value < 0:
        raise argparse.ArgumentTypeError("must not be negative")
    return value


def _port(text):
    value = int(text)
    if not 0 <= value <= 65535:
        raise argparse.ArgumentTypeError("must be 0 to 65535")
    return value


def parser():
    result = argparse.ArgumentParser(
        prog="service.py",
        description="A local HTTPS service that speaks the Tallowmar API with demo data.")
    result.add_argument("--port", type=_port, default=0,
                        help="port on the listen address; 0 (the default) picks a free one")
    result.add_argument("--listen-address", choices=LISTEN_ADDRESSES, default="127.0.0.1",
                        help="the loopback address to listen on (default: 127.0.0.1)")
    result.add_argument("--tier", choices=TIERS, default="sandbox",
                        help="the data tier every answer states (default: sandbox)")
    result.add_argument("--tls-directory", metavar="DIRECTORY",
                        help="where to write the test CA and server certificate "
                             "(default: a temporary directory removed at exit)")
    result.add_argument("--access-token-lifetime", type=_positive, default=600, metavar="SECONDS",
                        help="how long access tokens stay valid (default: 600)")
    result.add_argument("--proof-window", type=_positive, default=60, metavar="SECONDS",
                        help="how far a proof's iat may lie from the service's clock (default: 60)")
    result.add_argument("--data-age", type=_not_negative, default=300, metavar="SECONDS",
                        help="how long before start the data was collected (default: 300; "
                             "more than 7200 makes it stale)")
    result.add_argument("--test-controls", action="store_true",
                        help="serve the test controls under /test-controls/ (tests only)")
    for attribute, option, variable, meaning in CREDENTIALS:
        result.add_argument(option, dest=attribute, metavar="TEXT",
                            help=f"{meaning} (or set {variable})")
    return result


def parse(arguments, environment=None):
    environment = os.environ if environment is None else environment
    options = parser().parse_args(arguments)
    values = vars(options)
    missing = []
    for attribute, option, variable, _ in CREDENTIALS:
        if values[attribute] is None:
            values[attribute] = environment.get(variable)
        if not values[attribute]:
            missing.append(f"{option} or {variable}")
    if missing:
        parser().error("missing settings: " + "; ".join(missing))
    return Settings(**values)

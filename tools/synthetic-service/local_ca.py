"""A throw-away certificate authority for local HTTPS servers in tests.

`generate(directory)` makes a fresh CA and a server certificate for 127.0.0.1, ::1 and localhost,
writes them as PEM files into `directory` and returns their paths. A client trusts the CA
certificate file (`Certificates.ca_certificate`); the server loads `server_certificate` and
`server_key`, for instance through `server_context(certificates)`. The CA's private key is never
written anywhere, so nothing else can be signed with it once `generate` returns.

`generate(directory, misnamed=True)` also signs the certificates of MISNAMED, for tests of how a
client checks the server's name: each is valid for 127.0.0.1 only to a client that reads the
subject's common name, which clients must not do.

From the command line:

    /usr/bin/python3 tools/synthetic-service/local_ca.py DIRECTORY

writes the three files and prints their paths as one JSON object.
"""

import datetime
import ipaddress
import json
import os
import ssl
import sys
from dataclasses import dataclass, field
from pathlib import Path

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

CA_CERTIFICATE_FILE = "ca-certificate.pem"
SERVER_CERTIFICATE_FILE = "server-certificate.pem"
SERVER_KEY_FILE = "server-key.pem"

SERVER_DNS_NAMES = ("localhost",)
SERVER_IP_ADDRESSES = ("127.0.0.1", "::1")

# Misnamed certificate -> the DNS names of its subjectAltName (none: it has no such extension).
# Each has the common name 127.0.0.1.
MISNAMED = {
    "common-name-only": (),
    "other-alt-name": ("example.test",),
}
MISNAMED_COMMON_NAME = "127.0.0.1"

# Long enough for any test run or demo session, short enough that a leaked file soon stops mattering.
VALIDITY = datetime.timedelta(days=7)
# Covers a client clock that runs a little behind the one that signed.
BACKDATE = datetime.timedelta(hours=1)


@dataclass(frozen=True)
class Certificates:
    ca_certificate: Path
    server_certificate: Path
    server_key: Path
    # MISNAMED name -> (certificate, key) files; empty unless asked for.
    misnamed: dict = field(default_factory=dict)


def _name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name)])


def _new_key():
    return ec.generate_private_key(ec.SECP256R1())


def _builder(subject, issuer, public_key, now):
    """What both certificates share: names, key, a random serial and the validity period."""
    return (
        x509.CertificateBuilder()
        .subject_name(subject)
        .issuer_name(issuer)
        .public_key(public_key)
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - BACKDATE)
        .not_valid_after(now + VALIDITY)
        .add_extension(x509.SubjectKeyIdentifier.from_public_key(public_key), critical=False)
    )


def _key_usage(signs_certificates):
    return x509.KeyUsage(
        digital_signature=not signs_certificates, content_commitment=False,
        key_encipherment=False, data_encipherment=False, key_agreement=False,
        key_cert_sign=signs_certificates, crl_sign=signs_certificates, encipher_only=False,
        decipher_only=False)


def _ca_certificate(key, now):
    name = _name("Tallowmar local test CA")
    return (
        _builder(name, name, key.public_key(), now)
        .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
        .add_extension(_key_usage(signs_certificates=True), critical=True)
        .sign(key, hashes.SHA256())
    )


def _server_certificate(key, ca_key, ca_certificate, now, common_name, alt_names):
    ca_key_identifier = ca_certificate.extensions.get_extension_for_class(
        x509.SubjectKeyIdentifier).value
    builder = (
        _builder(_name(common_name), ca_certificate.subject, key.public_key(), now)
        .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
        .add_extension(_key_usage(signs_certificates=False), critical=True)
        .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
        .add_extension(
            x509.AuthorityKeyIdentifier.from_issuer_subject_key_identifier(ca_key_identifier),
            critical=False)
    )
    if alt_names:
        builder = builder.add_extension(x509.SubjectAlternativeName(alt_names), critical=False)
    return builder.sign(ca_key, hashes.SHA256())


def _server_alt_names():
    names = [x509.DNSName(name) for name in SERVER_DNS_NAMES]
    return names + [x509.IPAddress(ipaddress.ip_address(address)) for address in SERVER_IP_ADDRESSES]


def _write(path, data, mode):
    # Created with its final mode, so the key is never readable by others, not even briefly.
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)
    with os.fdopen(descriptor, "wb") as file:
        file.write(data)
    os.chmod(path, mode)


def _write_pem(certificate, key, certificate_path, key_path):
    _write(certificate_path, certificate.public_bytes(serialization.Encoding.PEM), 0o644)
    _write(key_path,
           key.private_bytes(serialization.Encoding.PEM,
                             serialization.PrivateFormat.PKCS8,
                             serialization.NoEncryption()),
           0o600)


def generate(directory, misnamed=False):
    """Writes a new CA certificate, server certificate and server key into `directory`; with
    `misnamed`, also the MISNAMED certificates and their keys."""
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    now = datetime.datetime.now(datetime.timezone.utc)

    ca_key = _new_key()
    ca_certificate = _ca_certificate(ca_key, now)
    server_key = _new_key()
    server_certificate = _server_certificate(server_key, ca_key, ca_certificate, now, "localhost",
                                             _server_alt_names())

    misnamed_files = {}
    for name, dns_names in (MISNAMED.items() if misnamed else ()):
        key = _new_key()
        certificate = _server_certificate(key, ca_key, ca_certificate, now, MISNAMED_COMMON_NAME,
                                          [x509.DNSName(dns_name) for dns_name in dns_names])
        misnamed_files[name] = (directory / f"{name}-certificate.pem", directory / f"{name}-key.pem")
        _write_pem(certificate, key, *misnamed_files[name])

    certificates = Certificates(
        ca_certificate=directory / CA_CERTIFICATE_FILE,
        server_certificate=directory / SERVER_CERTIFICATE_FILE,
        server_key=directory / SERVER_KEY_FILE,
        misnamed=misnamed_files)
    _write(certificates.ca_certificate, ca_certificate.public_bytes(serialization.Encoding.PEM), 0o644)
    _write_pem(server_certificate, server_key, certificates.server_certificate, certificates.server_key)
    return certificates


def server_context(certificates, misnamed=None):
    """A TLS server context (TLS 1.2 or later) that presents the generated server certificate,
    or the MISNAMED one of that name."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    if misnamed is None:
        context.load_cert_chain(certificates.server_certificate, certificates.server_key)
    else:
        context.load_cert_chain(*certificates.misnamed[misnamed])
    return context


def client_context(certificates):
    """A TLS client context that trusts only the generated CA, with full verification."""
    context = ssl.create_default_context(cafile=str(certificates.ca_certificate))
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    return context


def main(arguments):
    if len(arguments) != 1:
        print("usage: local_ca.py DIRECTORY", file=sys.stderr)
        return 2
    certificates = generate(arguments[0])
    print(json.dumps({
        "caCertificate": str(certificates.ca_certificate),
        "serverCertificate": str(certificates.server_certificate),
        "serverKey": str(certificates.server_key),
    }))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""Device public keys as the client sends them: P-256 JSON Web Keys."""

from cryptography.hazmat.primitives.asymmetric import ec
from jwcrypto import jwk

import wire

COORDINATE_BYTES = 32


class InvalidKey(Exception):
    """The text is not a public P-256 key; the message is safe to send back."""


def public_key(members):
    """A jwcrypto key for a public P-256 JWK with exactly kty, crv, x and y; checks the point."""
    if not isinstance(members, dict):
        raise InvalidKey("The key is not a JSON object.")
    if set(members) != {"kty", "crv", "x", "y"}:
        raise InvalidKey("The key must hold exactly kty, crv, x and y.")
    if members["kty"] != "EC" or members["crv"] != "P-256":
        raise InvalidKey("The key is not an EC P-256 key.")
    try:
        x = wire.base64url_decode(members["x"])
        y = wire.base64url_decode(members["y"])
    except ValueError:
        raise InvalidKey("The key coordinates are not base64url.") from None
    if len(x) != COORDINATE_BYTES or len(y) != COORDINATE_BYTES:
        raise InvalidKey("The key coordinates are not 32 bytes each.")
    try:
        ec.EllipticCurvePublicNumbers(
            int.from_bytes(x, "big"), int.from_bytes(y, "big"), ec.SECP256R1()).public_key()
    except ValueError:
        raise InvalidKey("The key is not a point on P-256.") from None
    return jwk.JWK(**members)


def thumbprint(key):
    """The RFC 7638 SHA-256 thumbprint: what binds tokens and devices to one key."""
    return key.thumbprint()

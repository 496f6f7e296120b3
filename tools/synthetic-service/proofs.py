"""Verification of DPoP proofs (RFC 9449) with jwcrypto."""

import base64
import hashlib
import json
import threading
from urllib.parse import urlsplit

from jwcrypto import jws

import device_keys
import wire

# A proof is a few hundred bytes; anything far larger is not one.
MAX_PROOF_LENGTH = 8192
MAX_JTI_LENGTH = 256


class ProofRefused(Exception):
    """The proof fails a check; the message names the check and is safe to send back."""


def token_hash(access_token):
    return wire.base64url(hashlib.sha256(access_token.encode("utf-8")).digest())


class ProofVerifier:
    """Checks proofs and remembers every accepted `jti` for as long as its `iat` could still pass."""

    def __init__(self, window_seconds, clock):
        self._window = window_seconds
        self._clock = clock
        self._lock = threading.Lock()
        self._seen = {}  # jti -> time after which it can no longer pass the iat check

    def verify(self, proof, method, url, access_token=None):
        """Returns the thumbprint of the proof's key, or raises ProofRefused.

        `url` is the request URL without query as the client addressed it; `access_token` is the
        token the request presents, whose hash the proof must then carry in `ath`."""
        claims, key = self._signed_claims(proof)
        self._check_claims(claims, method, url, access_token)
        self._remember(claims["jti"])
        return device_keys.thumbprint(key)

    def _signed_claims(self, proof):
        if not isinstance(proof, str) or not proof or len(proof) > MAX_PROOF_LENGTH:
            raise ProofRefused("The DPoP proof is missing or malformed.")
        if proof.count(".") != 2:
            raise ProofRefused("The DPoP proof is not a compact JWS.")
        token = jws.JWS()
        try:
            token.deserialize(proof)
            header = token.jose_header
        except Exception:
            raise ProofRefused("The DPoP proof is not a compact JWS.") from None
        if not isinstance(header, dict):
            raise ProofRefused("The DPoP proof has no header.")
        if header.get("typ") != "dpop+jwt":
            raise ProofRefused("The DPoP proof's typ is not dpop+jwt.")
        if header.get("alg") != "ES256":
            raise ProofRefused("The DPoP proof's alg is not ES256.")
        try:
            key = device_keys.public_key(header.get("jwk"))
        except device_keys.InvalidKey as error:
            raise ProofRefused(f"The DPoP proof's jwk is refused: {error}") from None
        try:
            token.verify(key, alg="ES256")
            claims = json.loads(token.payload.decode("utf-8"))
        except Exception:
            raise ProofRefused("The DPoP proof's signature does not verify with its jwk.") from None
        if not isinstance(claims, dict):
            raise ProofRefused("The DPoP proof's claims are not a JSON object.")
        return claims, key

    def _check_claims(self, claims, method, url, access_token):
        if claims.get("htm") != method:
            raise ProofRefused("The DPoP proof's htm is not the request method.")
        if not _same_url(claims.get("htu"), url):
            raise ProofRefused("The DPoP proof's htu is not the request URL without query.")
        issued = claims.get("iat")
        if not isinstance(issued, int) or isinstance(issued, bool):
            raise ProofRefused("The DPoP proof's iat is not an integer.")
        if abs(self._clock() - issued) > self._window:
            raise ProofRefused("The DPoP proof's iat is outside the accepted window.")
        jti = claims.get("jti")
        if not isinstance(jti, str) or not jti or len(jti) > MAX_JTI_LENGTH:
            raise ProofRefused("The DPoP proof's jti is missing.")
        if access_token is None:
            if "ath" in claims:
                raise ProofRefused("The DPoP proof carries ath without an access token.")
        elif claims.get("ath") != token_hash(access_token):
            raise ProofRefused("The DPoP proof's ath is not the access token's hash.")

    def _remember(self, jti):
        now = self._clock()
        with self._lock:
            for old in [old for old, until in self._seen.items() if until < now]:
                del self._seen[old]
            if jti in self._seen:
                raise ProofRefused("The DPoP proof's jti was used before.")
            # iat may lie up to one window ahead of now, and stays acceptable one window after it.
            self._seen[jti] = now + 2 * self._window


def claimed_url(proof):
    """The htu a proof claims, read without any check; None when there is none to read."""
    parts = proof.split(".") if isinstance(proof, str) else []
    if len(parts) != 3:
        return None
    try:
        claims = json.loads(base64.urlsafe_b64decode(parts[1] + "=" * (-len(parts[1]) % 4)))
    except ValueError:
        return None
    htu = claims.get("htu") if isinstance(claims, dict) else None
    return htu if isinstance(htu, str) else None


def _same_url(htu, url):
    """Equal up to the letter case of scheme and authority; never with a query or fragment."""
    if not isinstance(htu, str) or "?" in htu or "#" in htu:
        return False
    given, expected = urlsplit(htu), urlsplit(url)
    return (given.scheme.lower() == expected.scheme.lower()
            and given.netloc.lower() == expected.netloc.lower()
            and given.path == expected.path)

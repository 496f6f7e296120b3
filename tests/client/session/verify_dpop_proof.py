"""Checks DPoP proofs with jwcrypto, independently of the client's own code.

Reads {"cases": [{"proof", "method", "htu", "iat", "jti", "accessToken" (or null), "jwk"}]} on
stdin; prints every problem and exits 1 when there is one.
"""
import base64
import hashlib
import json
import re
import sys

from jwcrypto import jwk, jws

# RFC 9449, section 7.1: the example access token and its "ath".
RFC_TOKEN = "Kz~8mXK1EalYznwH-LC-1fBAo.4Ljp~zsPE_NeO.gxU"
RFC_ATH = "fUHyO2r2Z3DZ53EsNrWBb0xWXoaNy59IiKCAqksmQEo"

PART = re.compile(r"^[A-Za-z0-9_-]+$")


def unbase64url(text):
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def compact(value):
    return json.dumps(value, sort_keys=True, separators=(",", ":"), ensure_ascii=False).encode()


def check(case, problems):
    proof = case["proof"]
    parts = proof.split(".")
    if len(parts) != 3 or not all(PART.match(part) for part in parts):
        problems.append("not three unpadded base64url parts")
        return
    header_bytes, claims_bytes = unbase64url(parts[0]), unbase64url(parts[1])
    header, claims = json.loads(header_bytes), json.loads(claims_bytes)

    expected_header = {"alg": "ES256", "jwk": case["jwk"], "typ": "dpop+jwt"}
    if header != expected_header:
        problems.append("header %r" % header)
    if header_bytes != compact(header):
        problems.append("header not compact with sorted keys")
    if set(header["jwk"]) != {"kty", "crv", "x", "y"}:
        problems.append("jwk members %r" % sorted(header["jwk"]))

    key = jwk.JWK(**header["jwk"])
    if key.has_private:
        problems.append("the jwk carries a private key")
    token = jws.JWS()
    token.deserialize(proof)
    try:
        token.verify(key, alg="ES256")
    except Exception as error:  # jwcrypto raises its own types
        problems.append("signature does not verify: %s" % error)
    if len(unbase64url(parts[2])) != 64:
        problems.append("signature is not 64 bytes")

    expected_claims = {"htm": case["method"], "htu": case["htu"], "iat": case["iat"], "jti": case["jti"]}
    access_token = case["accessToken"]
    if access_token is not None:
        digest = hashlib.sha256(access_token.encode()).digest()
        expected_claims["ath"] = base64.urlsafe_b64encode(digest).rstrip(b"=").decode()
        if access_token == RFC_TOKEN and claims.get("ath") != RFC_ATH:
            problems.append("ath of the RFC 9449 example token is %r" % claims.get("ath"))
    if claims != expected_claims:
        problems.append("claims %r, expected %r" % (claims, expected_claims))
    if claims_bytes != compact(claims):
        problems.append("claims not compact with sorted keys")


def main():
    cases = json.load(sys.stdin)["cases"]
    problems = []
    for index, case in enumerate(cases):
        found = []
        check(case, found)
        problems.extend("case %d: %s" % (index, problem) for problem in found)
    if not any(case["accessToken"] == RFC_TOKEN for case in cases):
        problems.append("the RFC 9449 example token was not among the cases")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems or not cases else 0


if __name__ == "__main__":
    sys.exit(main())

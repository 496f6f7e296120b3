"""What the service writes and reads on the wire: date-time texts, JSON bodies, request records."""

import base64
import datetime
import json


def instant_text(seconds, fractional=True):
    """An internet date-time in UTC: with milliseconds ("2025-03-01T08:30:00.000Z") or without."""
    moment = datetime.datetime.fromtimestamp(seconds, tz=datetime.timezone.utc)
    if not fractional:
        return moment.strftime("%Y-%m-%dT%H:%M:%SZ")
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + f"{moment.microsecond // 1000:03d}Z"


def json_bytes(payload):
    # Compact UTF-8, non-ASCII text left as it is, so clients meet real multi-byte characters.
    return json.dumps(payload, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def base64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode("ascii")


def base64url_decode(text):
    """Strict unpadded base64url; raises ValueError for anything else."""
    if not isinstance(text, str) or "=" in text or len(text) % 4 == 1:
        raise ValueError("not unpadded base64url")
    alphabet = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")
    if not set(text) <= alphabet:
        raise ValueError("not unpadded base64url")
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


class BadRequest(Exception):
    """A request the service refuses with 400; the message is safe to send back."""


def _refuse_duplicate_keys(pairs):
    result = {}
    for key, value in pairs:
        if key in result:
            raise BadRequest(f"The JSON body repeats the key {key!r}.")
        result[key] = value
    return result


def parse_json_object(body):
    try:
        value = json.loads(body.decode("utf-8"), object_pairs_hook=_refuse_duplicate_keys)
    except (UnicodeDecodeError, ValueError):
        raise BadRequest("The body is not JSON.") from None
    if not isinstance(value, dict):
        raise BadRequest("The body is not a JSON object.")
    return value


def require_record(value, keys, where):
    """The object must hold exactly `keys`, each a JSON string unless `keys` maps it to a check."""
    if not isinstance(value, dict):
        raise BadRequest(f"{where} is not a JSON object.")
    unknown = sorted(set(value) - set(keys))
    if unknown:
        raise BadRequest(f"{where} has unknown keys: {', '.join(unknown)}.")
    for key, check in keys.items():
        if key not in value:
            raise BadRequest(f"{where} lacks the key {key!r}.")
        if check is None:
            if not isinstance(value[key], str):
                raise BadRequest(f"{where}.{key} is not text.")
        else:
            check(value[key], f"{where}.{key}")
    return value


def exactly(expected):
    def check(value, where):
        if value != expected or not isinstance(value, str):
            raise BadRequest(f"{where} is not {expected!r}.")
    return check


PUBLIC_KEY_RECORD = {"kty": exactly("EC"), "crv": exactly("P-256"), "x": None, "y": None}


def _public_key(value, where):
    require_record(value, PUBLIC_KEY_RECORD, where)


ENROL_REQUEST = {"code": None, "password": None, "publicKey": _public_key}
SESSION_REQUEST = {"user": None, "password": None, "deviceId": None}
REFRESH_REQUEST = {"refreshToken": None}


def media_type(header_value):
    """The lower-cased "type/subtype" of a Content-Type value, or None when it has none."""
    if header_value is None:
        return None
    essence = header_value.split(";", 1)[0].strip().lower()
    return essence or None

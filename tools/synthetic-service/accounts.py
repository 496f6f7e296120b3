"""Enrolled devices and the tokens issued to them: access tokens and single-use refresh tokens."""

import secrets
import threading
import uuid
from dataclasses import dataclass


@dataclass(frozen=True)
class Grant:
    device_id: str
    key_thumbprint: str


@dataclass(frozen=True)
class TokenPair:
    access_token: str
    refresh_token: str


class Accounts:
    def __init__(self, access_token_lifetime, clock):
        self._lifetime = access_token_lifetime
        self._clock = clock
        self._lock = threading.Lock()
        self._devices = {}         # device id -> key thumbprint
        self._access_tokens = {}   # token -> (Grant, expiry time)
        self._refresh_tokens = {}  # token -> Grant

    def enrol(self, key_thumbprint):
        device_id = str(uuid.uuid4())
        with self._lock:
            self._devices[device_id] = key_thumbprint
        return device_id

    def device_key(self, device_id):
        with self._lock:
            return self._devices.get(device_id)

    def issue(self, device_id):
        with self._lock:
            return self._issue_locked(Grant(device_id, self._devices[device_id]))

    def rotate(self, refresh_token, key_thumbprint):
        """Spends the refresh token for a new pair; None when it is unknown, spent or not this key's.

        A token shown with another key stays unspent, so a copy without the key cannot burn it."""
        with self._lock:
            grant = self._refresh_tokens.get(refresh_token)
            if grant is None or grant.key_thumbprint != key_thumbprint:
                return None
            del self._refresh_tokens[refresh_token]
            return self._issue_locked(grant)

    def access_grant(self, access_token):
        """The grant of a live access token, or None when it is unknown or expired."""
        with self._lock:
            entry = self._access_tokens.get(access_token)
            if entry is None:
                return None
            grant, expiry = entry
            if self._clock() >= expiry:
                del self._access_tokens[access_token]
                return None
            return grant

    def set_access_token_lifetime(self, seconds):
        """Applies to tokens issued from now on."""
        with self._lock:
            self._lifetime = seconds

    def expire_access_tokens(self):
        with self._lock:
            self._access_tokens.clear()

    def _issue_locked(self, grant):
        pair = TokenPair(secrets.token_urlsafe(32), secrets.token_urlsafe(32))
        self._access_tokens[pair.access_token] = (grant, self._clock() + self._lifetime)
        self._refresh_tokens[pair.refresh_token] = grant
        return pair

"""Pages of trades and payouts, chained by opaque cursors.

A cursor names the list it continues (kind, portfolio, holding filter) and the offset of the next
page. It is deliberately made of characters that a client must percent-encode in a query ("+",
"/" and often "="), so a client that sends it unescaped is caught.
"""

import base64
import binascii
import json
import re
from dataclasses import dataclass

PAGE_SIZES = {"trades": 10, "payouts": 5}

_CURSOR = re.compile(r"^(trades|payouts)\+([1-9][0-9]{0,5})/([A-Za-z0-9+/=]+)$")


class CursorGone(Exception):
    """The cursor is not one this service handed out for this list."""


@dataclass(frozen=True)
class Page:
    items: list
    next_cursor: str | None


def encode_cursor(kind, portfolio_id, holding_id, offset):
    scope = json.dumps([portfolio_id, holding_id], ensure_ascii=False).encode("utf-8")
    return f"{kind}+{offset}/{base64.b64encode(scope).decode('ascii')}"


def decode_cursor(cursor, kind, portfolio_id, holding_id):
    """The offset a cursor of this list points at; CursorGone for any other text."""
    match = _CURSOR.match(cursor)
    if match is None or match.group(1) != kind:
        raise CursorGone()
    try:
        scope = json.loads(base64.b64decode(match.group(3), validate=True).decode("utf-8"))
    except (binascii.Error, UnicodeDecodeError, ValueError):
        raise CursorGone() from None
    if scope != [portfolio_id, holding_id]:
        raise CursorGone()
    return int(match.group(2))


def page(records, kind, portfolio_id, holding_id, cursor):
    offset = 0 if cursor is None else decode_cursor(cursor, kind, portfolio_id, holding_id)
    if offset >= len(records) and offset > 0:
        raise CursorGone()
    end = offset + PAGE_SIZES[kind]
    next_cursor = (encode_cursor(kind, portfolio_id, holding_id, end)
                   if end < len(records) else None)
    return Page(records[offset:end], next_cursor)

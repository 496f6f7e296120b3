"""The rules a client holds every 200 body to, written out independently of the service:
the strict record shapes of the wire types and the rules on figures and payout records.
Every function raises AssertionError naming the path of the first broken rule."""

import datetime
import re

DATE_TIME_WITH_MILLISECONDS = re.compile(r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z")
DATE_TIME = re.compile(r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z")
DECIMAL = re.compile(r"-?[0-9]+(?:\.[0-9]+)?")
CURRENCY = re.compile(r"[A-Z]{3}")

FIGURE_KEYS = {"value", "totalValue", "quantity", "price", "amount", "capitalGain",
               "capitalGainPercent", "payoutGain", "payoutGainPercent", "currencyGain",
               "currencyGainPercent", "totalGain", "totalGainPercent"}
FIGURE_MEMBERS = {"value", "state", "stateReason", "observedAt", "source"}
KEYED_RECORD_KEYS = {"id", "keyed", "setPosition", "paidOn", "symbol", "market", "amount"}


def fail(path, message):
    raise AssertionError(f"{path or '(top)'}: {message}")


def is_text(value):
    return isinstance(value, str)


def is_integer(value):
    return type(value) is int


def is_date_time(text, with_milliseconds=False):
    pattern = DATE_TIME_WITH_MILLISECONDS if with_milliseconds else DATE_TIME
    if not is_text(text) or not pattern.fullmatch(text):
        return False
    try:
        datetime.datetime.strptime(text[:19], "%Y-%m-%dT%H:%M:%S")
    except ValueError:
        return False
    return True


# Contract check on figures and payout records

def check_contract(document, operation, path=""):
    if "keyed" in document:
        check_keyed_record(document, path)
    for key, value in document.items():
        where = f"{path}.{key}"
        if isinstance(value, dict):
            if key in FIGURE_KEYS:
                check_figure(value, *_currency_flags(key, operation), where)
            else:
                check_contract(value, operation, where)
        elif isinstance(value, list) and all(isinstance(item, dict) for item in value):
            for index, item in enumerate(value):
                check_contract(item, operation, f"{where}[{index}]")


def _currency_flags(key, operation):
    if key == "quantity" or key.endswith("Percent") or operation == "listTrades":
        return False, False
    if key == "price":
        return True, False
    return True, True


def check_keyed_record(record, path):
    if set(record) != KEYED_RECORD_KEYS:
        fail(path, f"a payout record has the keys {sorted(record)}")
    if type(record["keyed"]) is not bool:
        fail(path, "keyed is not a boolean")
    if record["keyed"]:
        if not is_text(record["id"]) or not record["id"]:
            fail(path, "a keyed payout needs a non-empty id")
        if record["setPosition"] is not None:
            fail(path, "a keyed payout has a set position")
    else:
        if record["id"] is not None:
            fail(path, "an unkeyed payout has an id")
        if not is_integer(record["setPosition"]) or record["setPosition"] <= 0:
            fail(path, "an unkeyed payout needs a set position above 0")
    for key in ("paidOn", "symbol", "market"):
        if record[key] is not None and not is_text(record[key]):
            fail(path, f"{key} is neither null nor text")
    if not isinstance(record["amount"], dict):
        fail(path, "amount is not an object")


def check_figure(figure, allows_currency, requires_currency, path):
    allowed = FIGURE_MEMBERS | ({"currency"} if allows_currency else set())
    if not FIGURE_MEMBERS <= set(figure) or not set(figure) <= allowed:
        fail(path, f"a figure has the keys {sorted(figure)}")
    if figure["state"] not in ("fresh", "stale", "missing"):
        fail(path, "state is not fresh, stale or missing")
    if not is_text(figure["stateReason"]) or not figure["stateReason"]:
        fail(path, "stateReason is not non-empty text")
    if figure["state"] == "missing" or figure["stateReason"] == "outside_claim":
        if figure["value"] is not None:
            fail(path, "a missing or withheld figure has a value")
    else:
        if not is_text(figure["value"]) or not DECIMAL.fullmatch(figure["value"]):
            fail(path, "value is not decimal text")
        if requires_currency and "currency" not in figure:
            fail(path, "a figure with a value lacks its currency")
    if "currency" in figure and (not is_text(figure["currency"])
                                 or not CURRENCY.fullmatch(figure["currency"])):
        fail(path, "currency is not three capital letters")
    if figure["source"] is not None and (not is_text(figure["source"]) or not figure["source"]):
        fail(path, "source is neither null nor non-empty text")
    if figure["observedAt"] is not None and not is_date_time(figure["observedAt"]):
        fail(path, "observedAt is not a date-time")


# Strict record shapes: a record is {key: (kind, required)}

def _enum(*values):
    return ("enum", values)


def _record(name):
    return ("record", name)


def _array(kind):
    return ("array", kind)


R, O = True, False
TEXT, BOOL, INTEGER, DATE_TIME_KIND, ANY = "text", "bool", "integer", "date-time", "any"

RECORDS = {
    "Meta": {"dataVersion": (TEXT, R), "collectedAt": (DATE_TIME_KIND, R),
             "dataTier": (_enum("synthetic", "sandbox"), R)},
    "Portfolio": {"id": (TEXT, R), "name": (TEXT, R), "currency": (TEXT, R),
                  "accessLost": (BOOL, R)},
    "Settings": {"valuationDate": (TEXT, O), "performanceStart": (TEXT, O),
                 "performanceEnd": (TEXT, O), "includeSales": (BOOL, R),
                 "consolidated": (BOOL, R), "grouping": (_enum("market"), R)},
    "Label": {"code": (TEXT, R), "market": (TEXT, R), "name": (TEXT, R)},
    "Holding": {"id": (TEXT, R), "label": (_record("Label"), R), "quantity": (ANY, R),
                "value": (ANY, R), "price": (ANY, R), "totalGain": (ANY, R),
                "totalGainPercent": (ANY, R)},
    "Cash": {"id": (TEXT, R), "value": (ANY, R),
             "verification": (_enum("unverified", "verified"), R)},
    "Performance": {"verified": (BOOL, R), **{name: (ANY, R) for name in (
        "capitalGain", "capitalGainPercent", "payoutGain", "payoutGainPercent", "currencyGain",
        "currencyGainPercent", "totalGain", "totalGainPercent")}},
    "Overview": {"meta": (_record("Meta"), R), "portfolio": (_record("Portfolio"), R),
                 "settings": (_record("Settings"), R), "totalValue": (ANY, R),
                 "cash": (_array(_record("Cash")), R),
                 "performance": (_record("Performance"), R),
                 "holdings": (_array(_record("Holding")), R)},
    "PortfolioSummary": {"id": (TEXT, R), "name": (TEXT, R), "currency": (TEXT, R),
                         "accessLost": (BOOL, R), "value": (ANY, R)},
    "Portfolios": {"meta": (_record("Meta"), R),
                   "items": (_array(_record("PortfolioSummary")), R)},
    "Trade": {"id": (TEXT, R), "transactionDate": (TEXT, O), "transactionType": (TEXT, O),
              "symbol": (TEXT, O), "market": (TEXT, O), "quantity": (ANY, R), "price": (ANY, R),
              "value": (ANY, R), "tradeState": (TEXT, O)},
    "Trades": {"meta": (_record("Meta"), R), "items": (_array(_record("Trade")), R),
               "nextCursor": (TEXT, O)},
    "Payouts": {"meta": (_record("Meta"), R), "items": (_array(ANY), R),
                "nextCursor": (TEXT, O)},
    "HoldingDetail": {"meta": (_record("Meta"), R), "holding": (_record("Holding"), R)},
    "SourceStatus": {"source": (TEXT, R), "scope": (TEXT, R),
                     "state": (_enum("fresh", "stale", "missing"), R),
                     "stateReason": (TEXT, R), "observedAt": (DATE_TIME_KIND, O),
                     "settingsLabel": (TEXT, R)},
    "OutsideClaim": {"scope": (TEXT, R), "source": (TEXT, R), "settingsLabel": (TEXT, R),
                     "field": (TEXT, R)},
    "DataStatus": {"meta": (_record("Meta"), R), "sources": (_array(_record("SourceStatus")), R),
                   "heldBack": (INTEGER, R), "excluded": (INTEGER, R),
                   "outsideClaim": (_array(_record("OutsideClaim")), R)},
    "EnrolResponse": {"meta": (_record("Meta"), R), "deviceId": (TEXT, R)},
    "SessionResponse": {"meta": (_record("Meta"), R), "accessToken": (TEXT, R),
                        "refreshToken": (TEXT, R), "tokenType": (_enum("DPoP"), R),
                        "expiresIn": (_enum(600), R)},
    "Problem": {"type": (TEXT, R), "title": (TEXT, R), "status": (INTEGER, R),
                "detail": (TEXT, O), "instance": (TEXT, O), "requestId": (TEXT, R),
                "meta": (_record("Meta"), O)},
    "Health": {"status": (_enum("ok", "unavailable"), R), "commit": (TEXT, R),
               "collectedAt": (DATE_TIME_KIND, O), "minimumAppBuild": (INTEGER, R)},
}

OPERATION_RECORDS = {
    "listPortfolios": "Portfolios", "getPortfolio": "Overview", "getHolding": "HoldingDetail",
    "listTrades": "Trades", "listPayouts": "Payouts", "getDataStatus": "DataStatus",
    "enrolDevice": "EnrolResponse", "createSession": "SessionResponse",
    "refreshSession": "SessionResponse",
}


def check_record(value, name, path=""):
    if not isinstance(value, dict):
        fail(path, f"{name} is not an object")
    shape = RECORDS[name]
    unknown = sorted(set(value) - set(shape))
    if unknown:
        fail(path, f"{name} has unknown keys {unknown}")
    for key, (kind, required) in shape.items():
        if key not in value:
            if required:
                fail(path, f"{name} lacks {key}")
            continue
        if value[key] is None:
            fail(path, f"{name}.{key} is null; absent members are left out")
        _check_kind(value[key], kind, f"{path}.{key}")


def _check_kind(value, kind, path):
    if kind == ANY:
        return
    if kind == TEXT and is_text(value):
        return
    if kind == BOOL and type(value) is bool:
        return
    if kind == INTEGER and is_integer(value):
        return
    if kind == DATE_TIME_KIND and is_date_time(value):
        return
    if isinstance(kind, tuple):
        form, argument = kind
        if form == "enum" and value in argument and type(value) is type(argument[0]):
            return
        if form == "record":
            check_record(value, argument, path)
            return
        if form == "array" and isinstance(value, list):
            for index, item in enumerate(value):
                _check_kind(item, argument, f"{path}[{index}]")
            return
    fail(path, f"{value!r} is not of kind {kind}")


def check_answer(body, operation, tier):
    """Everything a client checks on a 200 body of `operation` before it shows anything."""
    check_record(body, OPERATION_RECORDS[operation])
    if not is_date_time(body["meta"]["collectedAt"], with_milliseconds=True):
        fail(".meta.collectedAt", "is not written with milliseconds")
    if body["meta"]["dataTier"] != tier:
        fail(".meta.dataTier", f"is {body['meta']['dataTier']!r}, not {tier!r}")
    check_contract(body, operation)

"""The service's deterministic demo data set.

Four portfolios: one rich (cash rows, holdings, figures fresh, stale and missing, prices with and
without currency, trades and payouts over several pages), one small, one not yet valued and one
whose access was lost. Every time in it is relative to the collection time, so the data keeps its
shape whenever the service runs and turns stale only when the collection time is moved back.
"""

from dataclasses import dataclass, field
from decimal import Decimal

import wire

DATA_VERSION = "demo-2025.03"

POSITIONS = "collectors/broker/positions.json"
PRICES = "collectors/market/prices.json"
FX_RATES = "collectors/fx/rates.json"
TRADES = "collectors/broker/trades.json"
PAYOUTS = "collectors/broker/payouts.json"
LEGACY = "manual/legacy-account.json"
CALENDAR = "collectors/dividends/calendar.json"


@dataclass(frozen=True)
class Ago:
    """A moment this many minutes before collection; rendered with or without milliseconds."""
    minutes: float
    fractional: bool = True


def figure(value, currency=None, state="fresh", reason="collected", observed=None, source=None):
    result = {"value": value, "state": state, "stateReason": reason,
              "observedAt": observed, "source": source}
    if currency is not None:
        result["currency"] = currency
    return result


def missing(reason, observed=None, source=None):
    return figure(None, state="missing", reason=reason, observed=observed, source=source)


def withheld(state="fresh"):
    """A figure whose value another party claims, so the service may not show it."""
    return figure(None, state=state, reason="outside_claim", source=POSITIONS)


def label(code, market, name):
    return {"code": code, "market": market, "name": name}


def holding(identifier, holding_label, quantity, value, price, total_gain, total_gain_percent):
    return {"id": identifier, "label": holding_label, "quantity": quantity, "value": value,
            "price": price, "totalGain": total_gain, "totalGainPercent": total_gain_percent}


def performance(verified, *figures):
    names = ("capitalGain", "capitalGainPercent", "payoutGain", "payoutGainPercent",
             "currencyGain", "currencyGainPercent", "totalGain", "totalGainPercent")
    return {"verified": verified, **dict(zip(names, figures, strict=True))}


def trade(identifier, date, kind, symbol, market, quantity, price, state, figures=None):
    """A trade; its figures are plain (the trades list carries no currencies) unless `figures`
    gives some of them."""
    figures = figures or {}
    result = {"id": identifier}
    for key, text in (("transactionDate", date), ("transactionType", kind), ("symbol", symbol),
                      ("market", market)):
        if text is not None:
            result[key] = text
    value = (Decimal(quantity) * Decimal(price)).quantize(Decimal("0.01"))
    result["quantity"] = figures.get("quantity", figure(quantity, source=TRADES))
    result["price"] = figures.get("price", figure(price, source=TRADES))
    result["value"] = figures.get("value", figure(str(value), source=TRADES))
    if state is not None:
        result["tradeState"] = state
    return result


def keyed_payout(identifier, paid_on, symbol, market, amount):
    return {"id": identifier, "keyed": True, "setPosition": None, "paidOn": paid_on,
            "symbol": symbol, "market": market, "amount": amount}


def unkeyed_payout(set_position, paid_on, symbol, market, amount):
    return {"id": None, "keyed": False, "setPosition": set_position, "paidOn": paid_on,
            "symbol": symbol, "market": market, "amount": amount}


@dataclass(frozen=True)
class Portfolio:
    id: str
    name: str
    currency: str
    access_lost: bool
    value: dict
    settings: dict
    cash: list
    performance: dict
    holdings: list
    # (holding id, record) pairs, newest first; the holding id only serves the holding filter.
    trades: list = field(default_factory=list)
    payouts: list = field(default_factory=list)

    def holding(self, holding_id):
        return next((h for h in self.holdings if h["id"] == holding_id), None)


def _growth_trades():
    plan = [
        ("hld-ASML", "2025-02-20", "buy", "ASML", "XAMS", "10", "671.20", "settled"),
        ("hld-VWCE", "2025-02-18", "buy", "VWCE", "XETR", "25.5", "112.40", "pending"),
        ("hld-NESN.SW", "2025-02-11", "sell", "NESN", "XSWX", "15", "85.06", "settled"),
        ("hld-BRK/B", "2025-02-03", "buy", "BRK.B", "XNYS", "5", "452.18", "settled"),
        ("hld-ASML", "2025-01-27", "buy", "ASML", "XAMS", "8", "702.55", "settled"),
        ("hld-VWCE", "2025-01-20", "buy", "VWCE", "XETR", "40", "110.05", "settled"),
        ("hld-NESN.SW", "2025-01-13", None, None, None, "30", "82.44", "settled"),
        ("hld-ASML", "2025-01-06", "sell", "ASML", "XAMS", "12", "688.90", "settled"),
        ("hld-BRK/B", "2024-12-19", "buy", "BRK.B", "XNYS", "10", "447.30", "settled"),
        ("hld-VWCE", "2024-12-12", "buy", "VWCE", "XETR", "35", "108.76", "settled"),
        ("hld-ASML", "2024-12-05", "buy", "ASML", "XAMS", "20", "655.10", "settled"),
        ("hld-NESN.SW", "2024-11-28", "buy", "NESN", "XSWX", "50", "81.92", "settled"),
        ("hld-VWCE", None, "buy", "VWCE", "XETR", "60", "106.33", None),
        ("hld-ASML", "2024-11-14", "buy", "ASML", "XAMS", "15", "640.00", "settled"),
        ("hld-BRK/B", "2024-11-07", "buy", "BRK.B", "XNYS", "20", "438.75", "settled"),
        ("hld-VWCE", "2024-10-31", "buy", "VWCE", "XETR", "50", "105.12", "settled"),
        ("hld-NESN.SW", "2024-10-24", "buy", "NESN", "XSWX", "100", "86.10", "settled"),
        ("hld-ASML", "2024-10-17", "buy", "ASML", "XAMS", "30", "701.40", "corrected"),
        ("hld-BRK/B", "2024-10-10", "buy", "BRK.B", "XNYS", "25", "429.60", "settled"),
        ("hld-VWCE", "2024-10-03", "buy", "VWCE", "XETR", "100", "104.85", "settled"),
        ("hld-NESN.SW", "2024-09-26", "buy", "NESN", "XSWX", "110", "88.02", "settled"),
        ("hld-ASML", "2024-09-19", "buy", "ASML", "XAMS", "49", "612.35", "settled"),
        ("hld-VWCE", "2024-09-12", "split", "VWCE", "XETR", "0", "0", "settled"),
    ]
    special = {
        # The price was corrected after the trade settled; its reported price is marked stale.
        "t-0018": {"price": figure("701.40", state="stale", reason="price_corrected",
                                   observed=Ago(60 * 24 * 3, fractional=False), source=TRADES),
                   "value": figure("21042.00", state="stale", reason="price_corrected",
                                   observed=Ago(60 * 24 * 3, fractional=False), source=TRADES)},
        # The split's figures were never supplied by the broker.
        "t-0023": {"quantity": missing("not_supplied", source=TRADES),
                   "price": missing("not_supplied", source=TRADES),
                   "value": missing("not_supplied", source=TRADES)},
    }
    trades = []
    for number, (holding_id, date, kind, symbol, market, quantity, price, state) in enumerate(plan, 1):
        identifier = f"t-{number:04d}"
        trades.append((holding_id, trade(identifier, date, kind, symbol, market, quantity, price,
                                         state, special.get(identifier))))
    return trades


def _growth_payouts():
    eur = "EUR"
    return [
        ("hld-VWCE", keyed_payout("pay-2025-014", "2025-02-14", "VWCE", "XETR",
                                  figure("84.20", eur, source=PAYOUTS, observed=Ago(30)))),
        ("hld-ASML", unkeyed_payout(1, "2025-02-03", "ASML", "XAMS",
                                    figure("182.40", eur, source=PAYOUTS))),
        # A keyed payout whose id equals the set position of an unkeyed one below.
        ("hld-NESN.SW", keyed_payout("3", "2025-01-28", "NESN", "XSWX",
                                     figure("231.50", eur, state="stale",
                                            reason="withholding_pending", source=PAYOUTS,
                                            observed=Ago(60 * 24 * 20, fractional=False)))),
        ("hld-VWCE", unkeyed_payout(3, "2025-01-15", "VWCE", "XETR",
                                    figure("61.10", eur, source=PAYOUTS))),
        (None, unkeyed_payout(2, None, None, None, figure("12.00", eur, source=None))),
        ("hld-ASML", keyed_payout("pay-2024-122", "2024-12-16", "ASML", "XAMS",
                                  figure("176.00", eur, source=PAYOUTS))),
        ("hld-VWCE", keyed_payout("pay-2024-118", "2024-11-18", "VWCE", "",
                                  figure("79.95", eur, source=PAYOUTS))),
        ("hld-NESN.SW", unkeyed_payout(4, "2024-11-04", "NESN", "XSWX",
                                       missing("not_supplied", source=PAYOUTS))),
        ("hld-ASML", keyed_payout("pay-2024-101", "2024-10-14", "ASML", "XAMS",
                                  figure("171.30", eur, source=PAYOUTS))),
        ("hld-VWCE", unkeyed_payout(5, "2024-09-30", "VWCE", "XETR",
                                    figure("77.40", eur, source=PAYOUTS))),
        ("hld-VWCE", keyed_payout("pay-2024-088", "2024-08-19", "VWCE", "XETR",
                                  figure("80.10", eur, source=PAYOUTS))),
        ("hld-NESN.SW", keyed_payout("pay-2024-075", "2024-07-15", "NESN", "XSWX", withheld())),
    ]


def _growth():
    eur = "EUR"
    recent = Ago(12)
    return Portfolio(
        id="pf-growth", name="Growth Portfolio", currency=eur, access_lost=False,
        value=figure("152340.75", eur, observed=recent, source=POSITIONS),
        settings={"valuationDate": "2025-02-28", "performanceStart": "2020-01-02",
                  "performanceEnd": "2025-02-28", "includeSales": True, "consolidated": False,
                  "grouping": "market"},
        cash=[
            {"id": "cash-eur", "value": figure("5210.40", eur, observed=recent, source=POSITIONS),
             "verification": "verified"},
            {"id": "cash-usd", "value": figure("1830.00", eur, state="stale",
                                               reason="statement_pending",
                                               observed=Ago(60 * 24 * 3, fractional=False),
                                               source=POSITIONS),
             "verification": "unverified"},
            {"id": "cash-sek", "value": missing("not_supplied", source=POSITIONS),
             "verification": "unverified"},
        ],
        performance=performance(
            True,
            figure("31204.10", eur, observed=recent, source=POSITIONS),
            figure("25.76", observed=recent, source=POSITIONS),
            figure("4120.55", eur, observed=recent, source=PAYOUTS),
            figure("3.40", observed=recent, source=PAYOUTS),
            figure("-812.30", eur, state="stale", reason="fx_rates_delayed",
                   observed=Ago(180, fractional=False), source=FX_RATES),
            figure("-0.67", state="stale", reason="fx_rates_delayed",
                   observed=Ago(180, fractional=False), source=FX_RATES),
            figure("34512.35", eur, observed=recent, source=POSITIONS),
            figure("28.49", observed=recent, source=POSITIONS)),
        holdings=[
            holding("hld-ASML", label("ASML", "XAMS", "ASML Holding"),
                    figure("120", observed=recent, source=POSITIONS),
                    figure("81234.00", eur, observed=recent, source=POSITIONS),
                    figure("676.95", eur, observed=Ago(20), source=PRICES),
                    figure("23400.10", eur, observed=recent, source=POSITIONS),
                    figure("40.46", observed=recent, source=POSITIONS)),
            # Its price feed lags and comes without a currency.
            holding("hld-NESN.SW", label("NESN", "XSWX", "Nestlé"),
                    figure("250", observed=recent, source=POSITIONS),
                    figure("21030.00", eur, state="stale", reason="price_delayed",
                           observed=Ago(95, fractional=False), source=PRICES),
                    figure("84.12", state="stale", reason="price_delayed",
                           observed=Ago(95, fractional=False), source=PRICES),
                    withheld(),
                    withheld()),
            # Not priced at collection: every figure but the quantity is missing.
            holding("hld-BRK/B", label("BRK.B", "XNYS", "Berkshire Hathaway B"),
                    figure("60", observed=recent, source=POSITIONS),
                    missing("not_priced", source=PRICES),
                    missing("not_priced", source=PRICES),
                    missing("not_priced", source=PRICES),
                    missing("not_priced", source=PRICES)),
            holding("hld-VWCE", label("VWCE", "XETR", "Vanguard FTSE All-World"),
                    figure("310.5", observed=recent, source=POSITIONS),
                    figure("35076.75", eur, observed=recent, source=POSITIONS),
                    figure("112.97", eur, observed=Ago(20), source=PRICES),
                    figure("6120.00", eur, observed=recent, source=POSITIONS),
                    figure("21.13", observed=recent, source=POSITIONS)),
        ],
        trades=_growth_trades(),
        payouts=_growth_payouts())


def _income():
    usd = "USD"
    recent = Ago(12)
    return Portfolio(
        id="pf-income", name="Income Portfolio", currency=usd, access_lost=False,
        value=figure("48210.00", usd, observed=recent, source=POSITIONS),
        settings={"valuationDate": "2025-02-28", "performanceStart": "2022-06-01",
                  "includeSales": False, "consolidated": True, "grouping": "market"},
        cash=[{"id": "cash-usd", "value": figure("2410.00", usd, observed=recent,
                                                 source=POSITIONS),
               "verification": "verified"}],
        performance=performance(
            False,
            figure("3120.00", usd, source=POSITIONS), figure("7.05", source=POSITIONS),
            figure("1980.40", usd, source=PAYOUTS), figure("4.47", source=PAYOUTS),
            figure("0.00", usd, source=FX_RATES), figure("0", source=FX_RATES),
            figure("5100.40", usd, source=POSITIONS), figure("11.52", source=POSITIONS)),
        holdings=[
            holding("hld-O", label("O", "XNYS", "Realty Income"),
                    figure("400", source=POSITIONS),
                    figure("22840.00", usd, source=POSITIONS),
                    figure("57.10", usd, source=PRICES),
                    figure("1210.00", usd, source=POSITIONS),
                    figure("5.59", source=POSITIONS)),
            holding("hld-JNJ", label("JNJ", "XNYS", "Johnson & Johnson"),
                    figure("150", source=POSITIONS),
                    figure("22960.00", usd, source=POSITIONS),
                    figure("153.07", usd, source=PRICES),
                    figure("1910.00", usd, source=POSITIONS),
                    figure("9.07", source=POSITIONS)),
        ],
        trades=[
            ("hld-JNJ", trade("t-1004", "2025-01-09", "buy", "JNJ", "XNYS", "50", "149.80", "settled")),
            ("hld-O", trade("t-1003", "2024-11-21", "buy", "O", "XNYS", "100", "55.95", "settled")),
            ("hld-JNJ", trade("t-1002", "2024-08-15", "buy", "JNJ", "XNYS", "100", "151.20", "settled")),
            ("hld-O", trade("t-1001", "2024-06-03", "buy", "O", "XNYS", "300", "53.40", "settled")),
        ],
        payouts=[
            ("hld-O", keyed_payout("pay-o-2025-02", "2025-02-14", "O", "XNYS",
                                   figure("107.20", usd, source=PAYOUTS))),
            ("hld-JNJ", keyed_payout("pay-jnj-2024-12", "2024-12-10", "JNJ", "XNYS",
                                     figure("186.00", usd, source=PAYOUTS))),
            ("hld-O", keyed_payout("pay-o-2024-11", "2024-11-15", "O", "XNYS",
                                   figure("106.90", usd, source=PAYOUTS))),
        ])


def _savings():
    eur = "EUR"
    not_yet = "not_yet_valued"
    return Portfolio(
        id="pf-savings", name="Savings Plan", currency=eur, access_lost=False,
        value=missing(not_yet),
        settings={"includeSales": True, "consolidated": False, "grouping": "market"},
        cash=[],
        performance=performance(False, *[missing(not_yet) for _ in range(8)]),
        holdings=[])


def _legacy():
    sek = "SEK"
    lost = "access_lost"
    last_seen = Ago(60 * 24 * 45, fractional=False)
    return Portfolio(
        id="pf-legacy", name="Legacy Account", currency=sek, access_lost=True,
        value=figure("98450.00", sek, state="stale", reason=lost, observed=last_seen, source=LEGACY),
        settings={"valuationDate": "2025-01-15", "includeSales": True, "consolidated": False,
                  "grouping": "market"},
        cash=[{"id": "cash-sek", "value": missing(lost, source=LEGACY),
               "verification": "unverified"}],
        performance=performance(False, *[missing(lost, source=LEGACY) for _ in range(8)]),
        holdings=[
            holding("hld-VOLV-B", label("VOLV B", "XSTO", "Volvo B"),
                    figure("400", reason=lost, observed=last_seen, source=LEGACY),
                    figure("98040.00", sek, state="stale", reason=lost, observed=last_seen,
                           source=LEGACY),
                    figure("245.10", sek, state="stale", reason=lost, observed=last_seen,
                           source=LEGACY),
                    missing(lost, source=LEGACY),
                    missing(lost, source=LEGACY)),
        ],
        trades=[
            ("hld-VOLV-B", trade("t-2002", "2024-12-02", "sell", "VOLV B", "XSTO", "100",
                                 "251.40", "settled")),
            ("hld-VOLV-B", trade("t-2001", "2023-05-16", "buy", "VOLV B", "XSTO", "500",
                                 "198.75", "settled")),
        ])


def _sources():
    def source(name, scope, state, reason, observed, settings_label):
        result = {"source": name, "scope": scope, "state": state, "stateReason": reason}
        if observed is not None:
            result["observedAt"] = observed
        result["settingsLabel"] = settings_label
        return result
    return [
        source(POSITIONS, "pf-growth", "fresh", "collected", Ago(12), "Broker positions"),
        source(TRADES, "pf-growth", "fresh", "collected", Ago(12), "Broker trades"),
        source(PAYOUTS, "all", "fresh", "collected", Ago(30), "Broker payouts"),
        source(PRICES, "all", "stale", "price_delayed", Ago(95, fractional=False), "Market prices"),
        source(FX_RATES, "all", "stale", "fx_rates_delayed", Ago(180, fractional=False),
               "Currency rates"),
        source(LEGACY, "pf-legacy", "stale", "access_lost", Ago(60 * 24 * 45, fractional=False),
               "Legacy account export"),
        source(CALENDAR, "all", "missing", "never_collected", None, "Dividend calendar"),
    ]


PORTFOLIOS = (_growth(), _income(), _savings(), _legacy())

OUTSIDE_CLAIMS = [
    {"scope": "pf-growth", "source": POSITIONS, "settingsLabel": "Broker positions",
     "field": "holdings.hld-NESN.SW.totalGain"},
    {"scope": "pf-growth", "source": POSITIONS, "settingsLabel": "Broker positions",
     "field": "holdings.hld-NESN.SW.totalGainPercent"},
    {"scope": "pf-growth", "source": PAYOUTS, "settingsLabel": "Broker payouts",
     "field": "payouts.pay-2024-075.amount"},
]


def _render(value, collected_at):
    if isinstance(value, Ago):
        return wire.instant_text(collected_at - value.minutes * 60, value.fractional)
    if isinstance(value, dict):
        return {key: _render(item, collected_at) for key, item in value.items()}
    if isinstance(value, list):
        return [_render(item, collected_at) for item in value]
    return value


class Catalogue:
    """The demo data as collected at `collected_at` (seconds since 1970): the bodies of the reads
    without their `meta`; lists of trades and payouts whole, for the caller to page."""

    def __init__(self, collected_at):
        self._collected_at = collected_at

    def _portfolio(self, portfolio_id):
        return next((p for p in PORTFOLIOS if p.id == portfolio_id), None)

    def _render(self, value):
        return _render(value, self._collected_at)

    def portfolio_list(self):
        return {"items": [self._render({"id": p.id, "name": p.name, "currency": p.currency,
                                        "accessLost": p.access_lost, "value": p.value})
                          for p in PORTFOLIOS]}

    def overview(self, portfolio_id):
        p = self._portfolio(portfolio_id)
        if p is None:
            return None
        return self._render({
            "portfolio": {"id": p.id, "name": p.name, "currency": p.currency,
                          "accessLost": p.access_lost},
            "settings": p.settings, "totalValue": p.value, "cash": p.cash,
            "performance": p.performance, "holdings": p.holdings})

    def has_holding(self, portfolio_id, holding_id):
        p = self._portfolio(portfolio_id)
        return p is not None and p.holding(holding_id) is not None

    def holding_detail(self, portfolio_id, holding_id):
        p = self._portfolio(portfolio_id)
        found = p.holding(holding_id) if p is not None else None
        return None if found is None else {"holding": self._render(found)}

    def trades(self, portfolio_id, holding_id=None):
        p = self._portfolio(portfolio_id)
        return None if p is None else self._records(p.trades, holding_id)

    def payouts(self, portfolio_id, holding_id=None):
        p = self._portfolio(portfolio_id)
        return None if p is None else self._records(p.payouts, holding_id)

    def _records(self, pairs, holding_id):
        return [self._render(record) for owner, record in pairs
                if holding_id is None or owner == holding_id]

    def data_status(self):
        return {"sources": self._render(_sources()), "heldBack": 3, "excluded": 1,
                "outsideClaim": [dict(claim) for claim in OUTSIDE_CLAIMS]}

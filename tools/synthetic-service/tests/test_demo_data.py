from service_client import ServiceTestCase, encoded, signed_in


def _figures(document):
    """Every figure object of a body, found as the client finds them: by the state key."""
    if isinstance(document, dict):
        if "state" in document and "stateReason" in document and "observedAt" in document:
            yield document
        else:
            for value in document.values():
                yield from _figures(value)
    elif isinstance(document, list):
        for item in document:
            yield from _figures(item)


def _walk(session):
    """Every answer of the data set, as (operation, target, answer), opening every screen and
    every page a user can reach."""
    answers = []

    def read(operation, target):
        answer = session.read(target)
        answers.append((operation, target, answer))
        return answer.json()

    for summary in read("listPortfolios", "/app/v1/portfolios")["items"]:
        base = "/app/v1/portfolios/" + encoded(summary["id"])
        holdings = [h["id"] for h in read("getPortfolio", base)["holdings"]]
        for holding in holdings:
            read("getHolding", f"{base}/holdings/{encoded(holding)}")
        for kind, operation in (("trades", "listTrades"), ("payouts", "listPayouts")):
            for holding in [None, *holdings]:
                answers += [(operation, target, answer)
                            for target, answer in session.pages(kind, summary["id"], holding)]
    read("getDataStatus", "/app/v1/data-status")
    return answers


class DemoDataTest(ServiceTestCase):
    """Walks the whole data set as a user of the app would and holds every answer to the
    client's checks; then asks that the data shows every case the screens have."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.answers = _walk(signed_in(cls.service))

    def bodies(self, *operations):
        return [answer.json() for operation, _, answer in self.answers if operation in operations]

    def test_every_answer_passes_the_clients_checks(self):
        for operation, target, answer in self.answers:
            with self.subTest(target):
                self.assertReadAnswer(answer, operation)

    def test_portfolios_include_one_whose_access_is_lost(self):
        items = self.bodies("listPortfolios")[0]["items"]
        self.assertGreaterEqual(len(items), 3)
        self.assertEqual(sum(item["accessLost"] for item in items), 1)

    def test_figures_come_in_every_state_with_reasons(self):
        figures = [f for body in self.bodies("getPortfolio", "getHolding", "listTrades",
                                             "listPayouts", "listPortfolios")
                   for f in _figures(body)]
        self.assertEqual({f["state"] for f in figures}, {"fresh", "stale", "missing"})
        self.assertGreater(len({f["stateReason"] for f in figures if f["state"] == "stale"}), 1)
        self.assertTrue(any(f["stateReason"] == "outside_claim" for f in figures))
        self.assertTrue(any(f["stateReason"] == "access_lost" and f["state"] == "fresh"
                            for f in figures))
        observed = [f["observedAt"] for f in figures if f["observedAt"]]
        self.assertTrue(any("." in text for text in observed))
        self.assertTrue(any("." not in text for text in observed))

    def test_overviews_show_cash_rows_holdings_and_prices_with_and_without_currency(self):
        overviews = self.bodies("getPortfolio")
        self.assertTrue(any(len(o["cash"]) > 1 for o in overviews))
        self.assertTrue(any(not o["cash"] for o in overviews))
        self.assertTrue(any(not o["holdings"] for o in overviews))
        prices = [h["price"] for o in overviews for h in o["holdings"] if h["price"]["value"]]
        self.assertTrue(any("currency" in price for price in prices))
        self.assertTrue(any("currency" not in price for price in prices))

    def test_trades_and_payouts_span_pages_and_payouts_are_keyed_and_unkeyed(self):
        self.assertTrue(any("nextCursor" in page for page in self.bodies("listTrades")))
        self.assertTrue(any("nextCursor" in page for page in self.bodies("listPayouts")))
        payouts = [p for page in self.bodies("listPayouts") for p in page["items"]]
        keyed = {p["id"] for p in payouts if p["keyed"]}
        positions = {str(p["setPosition"]) for p in payouts if not p["keyed"]}
        self.assertTrue(keyed and positions)
        self.assertTrue(keyed & positions, "a keyed id equal to a set position")

    def test_data_status_has_sources_one_never_observed_and_counts(self):
        status = self.bodies("getDataStatus")[0]
        self.assertGreater(len(status["sources"]), 1)
        self.assertTrue(any("observedAt" not in source for source in status["sources"]))
        self.assertEqual({s["state"] for s in status["sources"]}, {"fresh", "stale", "missing"})
        self.assertGreater(status["heldBack"], 0)
        self.assertGreater(status["excluded"], 0)

from service_client import ServiceTestCase, encoded

READS = [
    ("listPortfolios", "/app/v1/portfolios"),
    ("getPortfolio", "/app/v1/portfolios/pf-growth"),
    ("getHolding", "/app/v1/portfolios/pf-growth/holdings/hld-ASML"),
    ("listTrades", "/app/v1/portfolios/pf-growth/trades"),
    ("listPayouts", "/app/v1/portfolios/pf-growth/payouts"),
    ("getDataStatus", "/app/v1/data-status"),
]


class ReadsTest(ServiceTestCase):
    def setUp(self):
        self.session = self.signed_in()

    def test_each_read_answers_with_its_record_etag_and_cache_control(self):
        for operation, target in READS:
            with self.subTest(operation):
                self.assertReadAnswer(self.session.read(target), operation)

    def test_the_etag_follows_the_body(self):
        first = self.session.read("/app/v1/portfolios")
        again = self.session.read("/app/v1/portfolios")
        other = self.session.read("/app/v1/data-status")
        self.assertEqual(first.header("ETag"), again.header("ETag"))
        self.assertNotEqual(first.header("ETag"), other.header("ETag"))

    def test_path_values_are_decoded_per_segment(self):
        target = "/app/v1/portfolios/pf-growth/holdings/" + encoded("hld-BRK/B")
        body = self.assertReadAnswer(self.session.read(target), "getHolding")
        self.assertEqual(body["holding"]["id"], "hld-BRK/B")
        self.assertProblem(self.session.read("/app/v1/portfolios/pf-growth/holdings/hld-BRK/B"),
                           404)

    def test_refused_reads(self):
        cases = [
            ("unknown portfolio", "/app/v1/portfolios/pf-none", 404),
            ("empty portfolio id", "/app/v1/portfolios//holdings/hld-ASML", 404),
            ("holding of another portfolio", "/app/v1/portfolios/pf-income/holdings/hld-ASML", 404),
            ("trades of an unknown holding", "/app/v1/portfolios/pf-growth/trades?holdingId=x", 404),
            ("unknown query item", "/app/v1/portfolios?page=2", 400),
            ("cursor given twice", "/app/v1/portfolios/pf-growth/trades?cursor=a&cursor=b", 400),
            ("cursor not percent-encoded", "/app/v1/portfolios/pf-growth/trades?cursor=a+b/c=", 400),
            ("unknown path", "/app/v1/accounts", 404),
        ]
        for name, target, status in cases:
            with self.subTest(name):
                self.assertProblem(self.session.read(target), status)

    def test_a_read_path_refuses_other_methods(self):
        answer = self.service.request("POST", "/app/v1/portfolios",
                                      self.session.read_headers("/app/v1/portfolios"), b"")
        self.assertProblem(answer, 405)
        self.assertEqual(answer.header("Allow"), "GET")


class PagingTest(ServiceTestCase):
    def setUp(self):
        self.session = self.signed_in()

    def pages(self, kind, portfolio, holding=None):
        operation = "listTrades" if kind == "trades" else "listPayouts"
        return [self.assertReadAnswer(answer, operation)
                for _, answer in self.session.pages(kind, portfolio, holding)]

    def test_paging_through_all_trades(self):
        pages = self.pages("trades", "pf-growth")
        self.assertEqual([len(page["items"]) for page in pages], [10, 10, 3])
        identifiers = [trade["id"] for page in pages for trade in page["items"]]
        self.assertEqual(len(set(identifiers)), 23)
        self.assertEqual({page["meta"]["dataVersion"] for page in pages}, {pages[0]["meta"]["dataVersion"]})
        for page in pages[:-1]:
            # The client must percent-encode the cursor to send it back.
            self.assertRegex(page["nextCursor"], r"[+/]")

    def test_paging_through_all_payouts_keyed_and_unkeyed(self):
        pages = self.pages("payouts", "pf-growth")
        self.assertEqual([len(page["items"]) for page in pages], [5, 5, 2])
        payouts = [payout for page in pages for payout in page["items"]]
        self.assertEqual({payout["keyed"] for payout in payouts}, {True, False})

    def test_a_holding_filter_narrows_every_page(self):
        everything = [t for page in self.pages("trades", "pf-growth") for t in page["items"]]
        narrowed = [t for page in self.pages("trades", "pf-growth", "hld-ASML") for t in page["items"]]
        self.assertTrue(narrowed)
        self.assertLess(len(narrowed), len(everything))
        self.assertTrue(all(t.get("symbol") == "ASML" for t in narrowed))

    def test_a_cursor_only_continues_its_own_list(self):
        trades_cursor = self.pages("trades", "pf-growth")[0]["nextCursor"]
        payouts_cursor = self.pages("payouts", "pf-growth")[0]["nextCursor"]
        base = "/app/v1/portfolios/pf-growth"
        cases = [
            ("payouts cursor on trades", f"{base}/trades?cursor={encoded(payouts_cursor)}"),
            ("cursor of another portfolio", f"/app/v1/portfolios/pf-income/trades?cursor={encoded(trades_cursor)}"),
            ("cursor without its holding filter",
             f"{base}/trades?holdingId=hld-ASML&cursor={encoded(trades_cursor)}"),
            ("made-up cursor", f"{base}/trades?cursor=page-2"),
            ("empty cursor", f"{base}/trades?cursor="),
        ]
        for name, target in cases:
            with self.subTest(name):
                self.assertProblem(self.session.read(target), 410)

#include "app/models/PayoutsFixture.hpp"
#include "app/models/ScreenData.hpp"
#include "app/models/TradesFixture.hpp"

#include "tests/e2e/ClientDevice.hpp"
#include "tests/e2e/ServiceFixture.hpp"
#include "tests/support/CaseName.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Following the cursors through whole lists of trades and payouts, as "Load more" does; the
// service's cursors hold "+", "/" and "=".
namespace EndToEnd {
namespace {

enum class List { trades, payouts };

struct PagingCase {
    const char* name;
    List list;
    std::string portfolio;
    std::optional<std::string> holding;
    std::size_t pages;
    std::vector<std::string> rows;  // trade ids, payout row keys, in the service's order
};

struct Pages {
    std::size_t count = 0;
    std::vector<std::string> rows;
};

// The pages of one list, each converted as its screen does, until one comes without a cursor.
template <class Fixture, class Read, class Row>
Pages follow(Read read, Row row) {
    constexpr std::size_t pageLimit = 20;  // a cursor that never ends fails rather than hangs
    Pages result;
    std::optional<std::string> cursor;
    do {
        const auto page = Models::ScreenData::convertPayload<Fixture>(read(cursor));
        ++result.count;
        for (const auto& item : page.items) {
            result.rows.push_back(row(item));
        }
        cursor = page.nextCursor;
    } while (cursor && result.count < pageLimit);
    return result;
}

Pages pagesOf(AppSession& session, const PagingCase& list) {
    if (list.list == List::trades) {
        return follow<Models::TradesFixture>(
            [&](const std::optional<std::string>& cursor) {
                return session.trades(list.portfolio, list.holding, cursor, {});
            },
            [](const Models::Trade& trade) { return trade.id; });
    }
    return follow<Models::PayoutsFixture>(
        [&](const std::optional<std::string>& cursor) {
            return session.payouts(list.portfolio, list.holding, cursor, {});
        },
        [](const Models::Payout& payout) { return payout.rowKey(); });
}

std::vector<std::string> tradeIDs(int first, int last) {
    std::vector<std::string> result;
    for (int number = first; number <= last; ++number) {
        const std::string digits = std::to_string(number);
        result.push_back("t-" + std::string(4 - std::min<std::size_t>(digits.size(), 4), '0') + digits);
    }
    return result;
}

class Paging : public ServiceFixture, public testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, EveryRowArrivesOnceInOrder) {
    ClientDevice device(service());
    device.enrolAndSignIn();

    const Pages pages = pagesOf(*device.session, GetParam());

    EXPECT_EQ(pages.count, GetParam().pages);
    EXPECT_EQ(pages.rows, GetParam().rows);
}

const PagingCase pagingCases[] = {
    {"AllTradesOverThreePages", List::trades, "pf-growth", std::nullopt, 3, tradeIDs(1, 23)},
    {"TradesOfAHoldingWithASlashInItsID",
     List::trades,
     "pf-growth",
     "hld-BRK/B",
     1,
     {"t-0004", "t-0009", "t-0015", "t-0019"}},
    {"TradesOfASmallPortfolio", List::trades, "pf-income", std::nullopt, 1, {"t-1004", "t-1003", "t-1002", "t-1001"}},
    // A keyed id "3" and set position 3 are two rows.
    {"AllPayoutsOverThreePages",
     List::payouts,
     "pf-growth",
     std::nullopt,
     3,
     {"keyed.pay-2025-014", "set.1", "keyed.3", "set.3", "set.2", "keyed.pay-2024-122", "keyed.pay-2024-118", "set.4",
      "keyed.pay-2024-101", "set.5", "keyed.pay-2024-088", "keyed.pay-2024-075"}},
    // Exactly one full page: the last page is the first, with no cursor to a page after it.
    {"PayoutsOfAHoldingFillingOnePage",
     List::payouts,
     "pf-growth",
     "hld-VWCE",
     1,
     {"keyed.pay-2025-014", "set.3", "keyed.pay-2024-118", "set.5", "keyed.pay-2024-088"}},
};
INSTANTIATE_TEST_SUITE_P(Table, Paging, testing::ValuesIn(pagingCases), TestSupport::CaseName{});

}  // namespace
}  // namespace EndToEnd

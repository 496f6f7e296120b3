#include "app/models/Holding.hpp"
#include "app/models/Overview.hpp"
#include "app/models/PayoutsFixture.hpp"
#include "app/models/PortfolioList.hpp"
#include "app/models/ScreenData.hpp"
#include "app/models/StatusFixture.hpp"
#include "app/models/TradesFixture.hpp"
#include "client/session/ClientFailure.hpp"

#include "tests/e2e/ClientDevice.hpp"
#include "tests/e2e/ServiceFixture.hpp"
#include "tests/support/FailureOf.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

// The app's road from enrolment to every screen's data and past the end of the access token,
// against the service with its demo data.
namespace EndToEnd {
namespace {

using testing::ElementsAre;
using testing::Field;
using State = Models::Figure::State;

class Journey : public ServiceFixture {};

template <class Rows>
std::vector<std::string> ids(const Rows& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.id);
    }
    return result;
}

TEST_F(Journey, EveryReadReachesItsScreenModelAndReadsGoOnPastTheTokensLife) {
    ClientDevice device(service());
    device.enrolAndSignIn();
    AppSession& session = *device.session;

    // Each read as its screen converts it; a conversion failure would throw out of the test.
    const auto list = Models::ScreenData::convertPayload<Models::PortfolioList>(session.portfolios({}));
    EXPECT_EQ(list.meta.dataTier, "sandbox");
    EXPECT_FALSE(list.meta.isStale(device.clock->now()));
    EXPECT_THAT(ids(list.items), ElementsAre("pf-growth", "pf-income", "pf-savings", "pf-legacy"));
    EXPECT_TRUE(list.items.back().accessLost);

    const auto overview = Models::ScreenData::convertPayload<Models::Overview>(session.portfolio("pf-growth", {}));
    EXPECT_EQ(overview.portfolio.id, "pf-growth");
    EXPECT_THAT(overview.cash,
                ElementsAre(Field(&Models::Overview::Cash::value, Field(&Models::Figure::state, State::fresh)),
                            Field(&Models::Overview::Cash::value, Field(&Models::Figure::state, State::stale)),
                            Field(&Models::Overview::Cash::value, Field(&Models::Figure::state, State::missing))));
    EXPECT_THAT(ids(overview.holdings), ElementsAre("hld-ASML", "hld-NESN.SW", "hld-BRK/B", "hld-VWCE"));

    // The "/" in the holding's id must travel escaped in the path and come back as it was.
    const auto holding =
        Models::ScreenData::convertPayload<Models::HoldingFixture>(session.holding("hld-BRK/B", "pf-growth", {}));
    EXPECT_EQ(holding.holding.id, "hld-BRK/B");
    EXPECT_EQ(holding.holding.price.state, State::missing);

    const auto trades =
        Models::ScreenData::convertPayload<Models::TradesFixture>(session.trades("pf-growth", {}, {}, {}));
    EXPECT_EQ(trades.items.size(), 10u);
    EXPECT_TRUE(trades.nextCursor.has_value());

    const auto payouts =
        Models::ScreenData::convertPayload<Models::PayoutsFixture>(session.payouts("pf-growth", {}, {}, {}));
    EXPECT_EQ(payouts.items.size(), 5u);
    EXPECT_TRUE(payouts.nextCursor.has_value());

    const auto status = Models::ScreenData::convertPayload<Models::StatusFixture>(session.dataStatus({}));
    EXPECT_EQ(status.sources.size(), 7u);
    EXPECT_EQ(std::count_if(status.sources.begin(), status.sources.end(),
                            [](const Models::SourceStatus& source) { return !source.observedAt; }),
              1);
    EXPECT_EQ(status.heldBack, 3);
    EXPECT_EQ(status.excluded, 1);

    EXPECT_THAT(controls().requests(),
                ElementsAre("POST /app/v1/auth/enrol 200", "POST /app/v1/auth/session 200",
                            "GET /app/v1/portfolios 200", "GET /app/v1/portfolios/pf-growth 200",
                            "GET /app/v1/portfolios/pf-growth/holdings/hld-BRK%2FB 200",
                            "GET /app/v1/portfolios/pf-growth/trades 200",
                            "GET /app/v1/portfolios/pf-growth/payouts 200", "GET /app/v1/data-status 200"));

    // At the end of its 600 s the token is refreshed before the next read, which then goes out
    // with the new one; the spent refresh token is replaced in the keyring.
    controls().reset();
    const auto firstRefreshToken = device.storedRefreshToken();
    device.clock->advance(AppSession::accessTokenLifetime);
    EXPECT_THAT(ids(Models::ScreenData::convertPayload<Models::PortfolioList>(session.portfolios({})).items),
                ids(list.items));
    EXPECT_EQ(Models::ScreenData::convertPayload<Models::Overview>(session.portfolio("pf-legacy", {})).portfolio.id,
              "pf-legacy");
    EXPECT_THAT(controls().requests(), ElementsAre("POST /app/v1/auth/refresh 200", "GET /app/v1/portfolios 200",
                                                   "GET /app/v1/portfolios/pf-legacy 200"));
    EXPECT_NE(device.storedRefreshToken(), firstRefreshToken);
}

TEST_F(Journey, ATokenTheServiceEndedIsRefusedUntilTheSessionIsRefreshed) {
    ClientDevice device(service());
    device.enrolAndSignIn();
    controls().reset();

    // The session still takes the token for valid and sends it; the refusal does not set off
    // a refresh of its own. The app resumes the session with one.
    controls().expireAccessTokens();
    EXPECT_EQ(TestSupport::failureOf([&] { (void)device.session->dataStatus({}); }), ClientFailure::http(401));
    device.session->refresh();
    EXPECT_EQ(Models::ScreenData::convertPayload<Models::StatusFixture>(device.session->dataStatus({})).heldBack, 3);

    EXPECT_THAT(controls().requests(), ElementsAre("GET /app/v1/data-status 401", "POST /app/v1/auth/refresh 200",
                                                   "GET /app/v1/data-status 200"));
}

}  // namespace
}  // namespace EndToEnd

#include "app/models/PortfolioList.hpp"
#include "app/models/ScreenData.hpp"
#include "client/session/ClientFailure.hpp"

#include "tests/e2e/ClientDevice.hpp"
#include "tests/e2e/ServiceFixture.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/FailureOf.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

// Failures as the client sees them when the service, or what lies between, misbehaves.
namespace EndToEnd {
namespace {

using testing::ElementsAre;
using TestSupport::failureOf;

class Failures : public ServiceFixture {};

// The service bends its next answer; the portfolio list read then ends as `expected` says, and
// the service has seen exactly `seen`.
struct BentAnswerCase {
    const char* name;
    std::function<void(TestControls&)> bend;
    std::optional<ClientFailure> expected;
    std::vector<std::string> seen;
};

class BentAnswers : public ServiceFixture, public testing::WithParamInterface<BentAnswerCase> {};

TEST_P(BentAnswers, EndTheReadAsTheClientMustSeeThem) {
    ClientDevice device(service());
    device.enrolAndSignIn();
    controls().reset();

    GetParam().bend(controls());
    EXPECT_EQ(failureOf([&] { (void)device.session->portfolios({}); }), GetParam().expected);

    EXPECT_EQ(controls().requests(), GetParam().seen);
}

const BentAnswerCase bentAnswerCases[] = {
    // Not followed: the service would have answered the second request normally.
    {"ARedirectIsRefused",
     [](TestControls& controls) { controls.redirectNext(); },
     ClientFailure::http(302),
     {"GET /app/v1/portfolios 302"}},
    {"TheOtherTier",
     [](TestControls& controls) { controls.answerNextWithOtherTier(); },
     ClientFailure::wrongTier,
     {"GET /app/v1/portfolios 200"}},
    {"OneByteOverTheLimit",
     [](TestControls& controls) { controls.padNextAnswerTo(8'388'609); },
     ClientFailure::invalidResponse,
     {"GET /app/v1/portfolios 200"}},
    {"ExactlyTheLimitIsRead",
     [](TestControls& controls) { controls.padNextAnswerTo(8'388'608); },
     std::nullopt,
     {"GET /app/v1/portfolios 200"}},
};
INSTANTIATE_TEST_SUITE_P(Table, BentAnswers, testing::ValuesIn(bentAnswerCases), TestSupport::CaseName{});

TEST_F(Failures, AReplayedProofIsRefused) {
    ClientDevice device(service());
    device.enrolAndSignIn();
    controls().reset();

    // The same request twice, with the same proof: the copy is refused.
    device.transport->replayNext("listPortfolios");
    EXPECT_EQ(failureOf([&] { (void)device.session->portfolios({}); }), ClientFailure::http(401));
    // The session itself is unharmed: its next read has a proof of its own.
    EXPECT_EQ(Models::ScreenData::convertPayload<Models::PortfolioList>(device.session->portfolios({})).items.size(),
              4u);

    EXPECT_THAT(controls().requests(),
                ElementsAre("GET /app/v1/portfolios 200", "GET /app/v1/portfolios 401", "GET /app/v1/portfolios 200"));
}

TEST_F(Failures, ASpentRefreshTokenIsRefusedAndLeavesNoneToSpend) {
    ClientDevice device(service());
    device.enrolAndSignIn();
    const auto spent = device.storedRefreshToken();
    ASSERT_TRUE(spent);
    device.session->refresh();
    // The token the refresh just spent comes back into the keyring, as from an old backup.
    device.storeRefreshToken(*spent);
    controls().reset();

    EXPECT_EQ(failureOf([&] { device.session->refresh(); }), ClientFailure::http(401));
    EXPECT_EQ(device.storedRefreshToken(), std::nullopt);
    EXPECT_EQ(failureOf([&] { device.session->refresh(); }), ClientFailure::signInRequired);

    EXPECT_THAT(controls().requests(), ElementsAre("POST /app/v1/auth/refresh 401"));
}

TEST(ServiceStopped, ReadsFailOffline) {
    SyntheticService service;
    ClientDevice device(service);
    device.enrolAndSignIn();
    EXPECT_NO_THROW((void)device.session->dataStatus({}));

    service.stop();
    EXPECT_EQ(failureOf([&] { (void)device.session->dataStatus({}); }), ClientFailure::offline);
}

}  // namespace
}  // namespace EndToEnd

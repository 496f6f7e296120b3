#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DeviceRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/Responses.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/StructuralEquality.hpp"
#include "platform/json/Write.hpp"

#include "tests/client/contract/WireBodies.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/RecordingHasher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using namespace Components::Schemas;
using TestSupport::Feed;

template <class T>
std::vector<Feed> feedsOf(const T& value) {
    TestSupport::RecordingHasher hasher;
    Json::feedValue(hasher, value);
    return hasher.feeds;
}

template <class T>
T decoded(const std::string& json) {
    return Json::decode<T>(Json::parse(json), &WireBodies::dates());
}

const Meta meta{"v1", Time::instantFromMilliseconds(1500), Meta::dataTierPayload::sandbox};

struct FeedCase {
    const char* name;
    std::vector<Feed> actual;
    std::vector<Feed> expected;
};

class GeneratedValuesFeed : public testing::TestWithParam<FeedCase> {};

TEST_P(GeneratedValuesFeed, TheirMembersInDeclarationOrder) { EXPECT_EQ(GetParam().actual, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, GeneratedValuesFeed,
    testing::Values(FeedCase{"meta", feedsOf(meta), {Feed::text_("v1"), Feed::integer(1500), Feed::text_("sandbox")}},
                    FeedCase{"settingsFeedsItsSingleCase",
                             feedsOf(Settings{std::nullopt, "2024-01-01", std::nullopt, true, false, {}}),
                             {Feed::byte(0), Feed::byte(1), Feed::text_("2024-01-01"), Feed::byte(0), Feed::byte(1),
                              Feed::byte(0), Feed::text_("market")}},
                    FeedCase{"sessionResponseFeedsItsConstants",
                             feedsOf(SessionResponse{meta, "a", "r", {}, {}}),
                             {Feed::text_("v1"), Feed::integer(1500), Feed::text_("sandbox"), Feed::text_("a"),
                              Feed::text_("r"), Feed::text_("DPoP"), Feed::integer(600)}},
                    FeedCase{"moneyFigureFeedsBothParts",
                             feedsOf(MoneyFigure{Json::Value(Json::Object{{"value", "1"}}),
                                                 Json::Value(Json::Object{{"value", "1"}})}),
                             {Feed::text_("value"), Feed::text_("1"), Feed::text_("value"), Feed::text_("1")}},
                    FeedCase{"tradesFeedItsCountThenItems",
                             feedsOf(Trades{meta, {Trade{"t", {}, {}, "", {}, {}, {}, {}, {}}}, std::nullopt}),
                             {Feed::text_("v1"), Feed::integer(1500), Feed::text_("sandbox"), Feed::integer(1),
                              Feed::text_("t"), Feed::byte(0), Feed::byte(0), Feed::byte(1), Feed::text_(""),
                              Feed::byte(0), Feed::byte(0), Feed::byte(0)}},
                    FeedCase{"notModified",
                             feedsOf(Components::Responses::NotModified{{"\"e1\"", {}}}),
                             {Feed::text_("\"e1\""), Feed::text_("private")}},
                    FeedCase{"errorResponse",
                             feedsOf(Components::Responses::BadRequest{{}, {Problem{"t", "T", 400, {}, {}, "r", {}}}}),
                             {Feed::text_("private, no-store"), Feed::integer(0), Feed::text_("t"), Feed::text_("T"),
                              Feed::integer(400), Feed::byte(0), Feed::byte(0), Feed::text_("r"), Feed::byte(0)}}),
    TestSupport::CaseName{});

TEST(GeneratedEquality, FollowsTheMembersNotTheirText) {
    // One instant written two ways.
    const std::string tail = R"(","dataTier":"sandbox"})";
    EXPECT_EQ(decoded<Meta>(R"({"dataVersion":"v","collectedAt":"2025-03-01T08:30:00Z)" + tail),
              decoded<Meta>(R"({"dataVersion":"v","collectedAt":"2025-03-01T10:30:00.000+02:00)" + tail));

    Trade trade{"t", {}, {}, {}, {}, {}, {}, {}, {}};
    Trade withEmptySymbol = trade;
    withEmptySymbol.symbol = "";
    EXPECT_NE(trade, withEmptySymbol);
    EXPECT_NE(Json::hashValue(trade), Json::hashValue(withEmptySymbol));

    EXPECT_EQ((Trades{meta, {}, std::nullopt}), (Trades{meta, {}, std::nullopt}));
    EXPECT_NE((Trades{meta, {}, std::nullopt}), (Trades{meta, {}, ""}));
    EXPECT_EQ((Label{"\xC3\xA9", "m", "n"}), (Label{"e\xCC\x81", "m", "n"}));
    EXPECT_NE((Label{"abc", "m", "n"}), (Label{"ABC", "m", "n"}));

    using Components::Responses::NotModified;
    EXPECT_NE((NotModified{{"\"e1\"", {}}}), (NotModified{{"\"E1\"", {}}}));
}

TEST(GeneratedEquality, EncodingThenDecodingGivesAnEqualRecordThatHashesAlike) {
    const auto overview = Json::decode<Overview>(WireBodies::overview(), &WireBodies::dates());
    const auto again = Json::decode<Overview>(Json::encode(overview, &WireBodies::dates()), &WireBodies::dates());
    EXPECT_EQ(overview, again);
    EXPECT_EQ(Json::hashValue(overview), Json::hashValue(again));

    std::unordered_set<Overview, Json::ValueHash> set{overview, again};
    EXPECT_EQ(set.size(), 1u);
}

TEST(GeneratedEquality, APayoutWithKeysInTwoNormalFormsHashesAlikeAfterARoundTrip) {
    // "caf\u00e9" and "cafe\u0301": one key written in two forms, with two values.
    const Json::Value payout = Json::Object{{"caf\xC3\xA9", 1}, {"cafe\xCC\x81", 2}, {"id", "d2"}};
    const Json::Value body = WireBodies::with(WireBodies::payouts(), {"items"}, Json::Array{payout});
    const auto payouts = Json::decode<Payouts>(body, &WireBodies::dates());

    const std::string written =
        Json::write(Json::encode(payouts, &WireBodies::dates()), Json::WriteOptions::sortedKeys);
    const auto again = decoded<Payouts>(written);
    EXPECT_EQ(again, payouts);
    EXPECT_EQ(Json::hashValue(again), Json::hashValue(payouts));
    EXPECT_EQ(Json::hashValue(again, 7), Json::hashValue(payouts, 7));

    std::unordered_set<Payouts, Json::ValueHash> set{payouts, again};
    EXPECT_EQ(set.size(), 1u);
}

}  // namespace

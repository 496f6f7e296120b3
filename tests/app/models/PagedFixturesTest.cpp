/*
 * Tests decoding of trade and payout pages and of a single payout. Items keep their document
 * order, absent or null optional texts read as nothing, and the last page has no cursor. A payout
 * is accepted only when keyed with a non-empty ID or unkeyed with a positive set position and no
 * ID. Failures are checked by kind and coding path, which includes the failing item's index, and
 * the identity rule is also checked by its exact description.
 */
#include "app/models/PayoutsFixture.hpp"
#include "app/models/TradesFixture.hpp"

#include "ModelDecoding.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = Json::DecodingError::Kind;
using ModelDecoding::decode;
using ModelDecoding::decodingFailure;
using ModelDecoding::figureJson;
using ModelDecoding::metaJson;

// The exact description the decoder must attach when a payout breaks the identity rule.
const std::string identityFailure = "Payout requires a keyed ID or an unkeyed set position.";

// All three figures use figureJson. more is spliced in before the closing brace.
std::string tradeJson(const std::string& id, const std::string& more = "") {
    return R"({"id":")" + id + R"(","quantity":)" + figureJson + R"(,"price":)" + figureJson + R"(,"value":)" +
           figureJson + more + "}";
}

// t-2 comes before t-1 in the text and must stay first, and the unknown fees key is ignored.
// figureJson holds 1.5 EUR, so the value displays as "1.50 EUR".
TEST(TradesFixture, ReadsTradesInOrderWithTheirOptionalTexts) {
    const Models::TradesFixture page = decode<Models::TradesFixture>(
        R"({"meta":)" + metaJson + R"(,"nextCursor":"c2","items":[)" +
        tradeJson("t-2", R"(,"transactionDate":"2024-04-02","transactionType":"buy","symbol":"ABC",)"
                         R"("market":"XMKT","tradeState":"settled","fees":"0.1")") +
        "," + tradeJson("t-1", R"(,"symbol":null)") + "]}");
    EXPECT_EQ(page.nextCursor, "c2");
    ASSERT_EQ(page.items.size(), 2u);
    const Models::Trade& full = page.items[0];
    EXPECT_EQ(full.id, "t-2");
    EXPECT_EQ(full.transactionDate, "2024-04-02");
    EXPECT_EQ(full.transactionType, "buy");
    EXPECT_EQ(full.symbol, "ABC");
    EXPECT_EQ(full.market, "XMKT");
    EXPECT_EQ(full.tradeState, "settled");
    EXPECT_EQ(full.value.displayText(), "1.50 EUR");
    const Models::Trade& bare = page.items[1];
    EXPECT_EQ(bare.id, "t-1");
    EXPECT_EQ(bare.transactionDate, std::nullopt);
    EXPECT_EQ(bare.transactionType, std::nullopt);
    EXPECT_EQ(bare.symbol, std::nullopt);
    EXPECT_EQ(bare.market, std::nullopt);
    EXPECT_EQ(bare.tradeState, std::nullopt);
}

TEST(TradesFixture, TheLastPageHasNoCursor) {
    const Models::TradesFixture page = decode<Models::TradesFixture>(R"({"meta":)" + metaJson + R"(,"items":[]})");
    EXPECT_TRUE(page.items.empty());
    EXPECT_EQ(page.nextCursor, std::nullopt);
}

// The first trade is complete, so the path must name index 1 and the price key of the second
// trade.
TEST(TradesFixture, FailsOnATradeWithoutAFigure) {
    ModelDecoding::expectRefusal<Models::TradesFixture>({"secondTradeWithoutPrice",
                                                         R"({"meta":)" + metaJson + R"(,"items":[)" + tradeJson("t-1") +
                                                             R"(,{"id":"t-2","quantity":)" + figureJson +
                                                             R"(,"value":)" + figureJson + "}]}",
                                                         Kind::keyNotFound,
                                                         {"items", 1, "price"}});
}

std::string payoutJson(const std::string& identity) {
    return "{" + identity + R"(,"paidOn":"2024-04-15","symbol":"ABC","market":"XMKT","amount":)" + figureJson + "}";
}

struct Accepted {
    const char* name;
    std::string identity;
    std::string rowIdentifier;
    std::string rowKey;
};

class PayoutIdentity : public testing::TestWithParam<Accepted> {};

// rowKey is "keyed." or "set." followed by the row identifier. keyedIdThree and unkeyedThree share
// the identifier "3" but get different keys.
TEST_P(PayoutIdentity, GivesTheRowIdentifierAndKey) {
    const Models::Payout payout = decode<Models::Payout>(payoutJson(GetParam().identity));
    EXPECT_EQ(payout.rowIdentifier, GetParam().rowIdentifier);
    EXPECT_EQ(payout.rowKey(), GetParam().rowKey);
}

// A keyed payout ignores setPosition, even a negative one. An unkeyed one accepts a null id. The
// largest 64-bit integer must come through digit for digit.
INSTANTIATE_TEST_SUITE_P(
    Table, PayoutIdentity,
    testing::Values(
        Accepted{"keyed", R"("keyed":true,"id":"P-7")", "P-7", "keyed.P-7"},
        Accepted{"keyedIgnoresSetPosition", R"("keyed":true,"id":"P-7","setPosition":-4)", "P-7", "keyed.P-7"},
        Accepted{"keyedIdThree", R"("keyed":true,"id":"3")", "3", "keyed.3"},
        Accepted{"unkeyedThree", R"("keyed":false,"setPosition":3)", "3", "set.3"},
        Accepted{"unkeyedTwelve", R"("keyed":false,"setPosition":12)", "12", "set.12"},
        Accepted{"unkeyedWithNullId", R"("keyed":false,"id":null,"setPosition":12)", "12", "set.12"},
        Accepted{"unkeyedLargePosition", R"("keyed":false,"setPosition":9223372036854775807)", "9223372036854775807",
                 "set.9223372036854775807"}),
    TestSupport::CaseName{});

TEST(Payout, ReadsItsOtherKeys) {
    const Models::Payout payout = decode<Models::Payout>(payoutJson(R"("keyed":false,"setPosition":3,"note":"x")"));
    EXPECT_FALSE(payout.keyed);
    EXPECT_EQ(payout.setPosition, 3);
    EXPECT_EQ(payout.id, std::nullopt);
    EXPECT_EQ(payout.paidOn, "2024-04-15");
    EXPECT_EQ(payout.symbol, "ABC");
    EXPECT_EQ(payout.market, "XMKT");
    EXPECT_EQ(payout.amount.displayText(), "1.50 EUR");
}

// The first payout is valid, so the path ending in index 1 shows that one bad item fails the whole
// page. An unkeyed payout is refused with any ID, even an empty one, and with a set position of
// zero or below.
TEST(PayoutsFixture, FailsAsAWholeWhenOnePayoutIsNeitherKeyedNorUnkeyed) {
    struct Case {
        const char* name;
        std::string identity;
    };
    const Case cases[] = {
        {"keyedWithoutId", R"("keyed":true,"setPosition":1)"},
        {"keyedWithNullId", R"("keyed":true,"id":null)"},
        {"keyedWithEmptyId", R"("keyed":true,"id":"")"},
        {"unkeyedWithId", R"("keyed":false,"id":"P-1","setPosition":1)"},
        {"unkeyedWithEmptyId", R"("keyed":false,"id":"","setPosition":1)"},
        {"unkeyedWithoutPosition", R"("keyed":false)"},
        {"unkeyedAtZero", R"("keyed":false,"setPosition":0)"},
        {"unkeyedAtMinusOne", R"("keyed":false,"setPosition":-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = decodingFailure<Models::PayoutsFixture>(R"({"meta":)" + metaJson + R"(,"items":[)" +
                                                                   payoutJson(R"("keyed":true,"id":"ok")") + "," +
                                                                   payoutJson(c.identity) + "]}");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::dataCorrupted);
        EXPECT_EQ(error->codingPath(), (Json::CodingPath{"items", 1}));
        EXPECT_EQ(error->description(), identityFailure);
    }
}

// These payloads also break the identity rule (noAmountAndNoIdentity, for one), yet each must fail
// first on the missing or mistyped key. A text position is a type mismatch, and the number 1.5 is
// refused as dataCorrupted because it is not a whole number.
TEST(Payout, AMissingOrMistypedKeyFailsBeforeTheIdentityRule) {
    const ModelDecoding::Refusal cases[] = {
        {"noKeyed", R"({"id":"P-1","amount":)" + figureJson + "}", Kind::keyNotFound, {"keyed"}},
        {"noAmount", R"({"keyed":true})", Kind::keyNotFound, {"amount"}},
        {"noAmountAndNoIdentity", R"({"keyed":false})", Kind::keyNotFound, {"amount"}},
        {"positionAsText",
         R"({"keyed":false,"setPosition":"3","amount":)" + figureJson + "}",
         Kind::typeMismatch,
         {"setPosition"}},
        {"positionWithFraction",
         R"({"keyed":false,"setPosition":1.5,"amount":)" + figureJson + "}",
         Kind::dataCorrupted,
         {"setPosition"}},
    };
    for (const auto& refusal : cases) {
        ModelDecoding::expectRefusal<Models::Payout>(refusal);
    }
}

}  // namespace

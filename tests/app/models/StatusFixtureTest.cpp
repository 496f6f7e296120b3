/*
 * Checks the strings SourceStatus derives (a display name from its source path, and an id joining
 * source, scope and settings label), then decodes StatusFixture straight from JSON. The decoding
 * cases show that source states are kept as free strings, that counts may be negative or beyond
 * the double range, and that each key is required: a missing key, a null and a wrong type each
 * fail with their own kind and path.
 */
#include "app/models/StatusFixture.hpp"

#include "ModelDecoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = Json::DecodingError::Kind;
using ModelDecoding::decode;
using ModelDecoding::metaJson;

// Takes the last non-empty piece between slashes and removes every ".json" in it,
// case-sensitively: "x.json/y.json.bak" gives "y.bak" and "report.jsonl" gives "reportl". A source
// made only of slashes is returned unchanged.
TEST(SourceStatus, DisplayNameIsTheLastPathPieceWithoutJson) {
    struct Case {
        std::string source;
        std::string displayName;
    };
    const Case cases[] = {
        {"collectors/broker/positions.json", "positions"},
        {"positions.json", "positions"},
        {"/a/b/", "b"},
        {"a//b", "b"},
        {"", ""},
        {"/", "/"},
        {"///", "///"},
        {"report.jsonl", "reportl"},
        {"a.json.json", "a"},
        {"dir/.json", ""},
        {"x.json/y.json.bak", "y.bak"},
        {"positions.JSON", "positions.JSON"},
        {"a b/c|d.json", "c|d"},
    };
    for (const auto& [source, displayName] : cases) {
        SCOPED_TRACE(source);
        Models::SourceStatus status;
        status.source = source;
        EXPECT_EQ(status.sourceDisplayName(), displayName);
    }
}

// Joins with '|' and leaves any '|' already inside a part as it is: "a|b", "" and "c" give
// "a|b||c", and three empty parts give "||".
TEST(SourceStatus, IdJoinsSourceScopeAndSettingsLabelUnescaped) {
    struct Case {
        std::string source, scope, settingsLabel, id;
    };
    const Case cases[] = {
        {"a", "b", "c", "a|b|c"},
        {"a|b", "", "c", "a|b||c"},
        {"", "", "", "||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Models::SourceStatus status;
        status.source = c.source;
        status.scope = c.scope;
        status.settingsLabel = c.settingsLabel;
        EXPECT_EQ(status.id(), c.id);
    }
}

// The state "unknown-state" decodes, because the fixture keeps state as a string. heldBack is
// negative, and excluded is 2^53+1, which no double holds exactly, so equality shows it was read
// as an integer.
TEST(StatusFixture, ReadsSourcesCountsAndTheSourceOfEachClaim) {
    const Models::StatusFixture fixture = decode<Models::StatusFixture>(
        R"({"meta":)" + metaJson +
        R"(,"sources":[{"source":"collectors/broker/positions.json","scope":"portfolio","settingsLabel":"Broker",)"
        R"("state":"unknown-state","stateReason":"late_source","observedAt":"2024-05-01T12:34:56.000Z"},)"
        R"({"source":"prices.json","scope":"market","settingsLabel":"Prices","state":"fresh","stateReason":""}],)"
        R"("heldBack":-3,"excluded":9007199254740993,)"
        R"("outsideClaim":[{"scope":"s","source":"claims.json","settingsLabel":"l","field":"f"}]})");
    ASSERT_EQ(fixture.sources.size(), 2u);
    EXPECT_EQ(fixture.sources[0].state, "unknown-state");
    EXPECT_EQ(fixture.sources[0].stateReason, "late_source");
    EXPECT_EQ(fixture.sources[0].observedAt, "2024-05-01T12:34:56.000Z");
    EXPECT_EQ(fixture.sources[0].id(), "collectors/broker/positions.json|portfolio|Broker");
    // The second source has no observedAt key, so it decodes to nullopt.
    EXPECT_EQ(fixture.sources[1].observedAt, std::nullopt);
    EXPECT_EQ(fixture.heldBack, -3);
    EXPECT_EQ(fixture.excluded, 9007199254740993);
    ASSERT_EQ(fixture.outsideClaim.size(), 1u);
    EXPECT_EQ(fixture.outsideClaim[0].source, "claims.json");
}

// Empty lists and zero counts decode. Each refusal then removes, nulls or mistypes one key: a
// missing key gives keyNotFound, a null gives valueNotFound, and a number for the state string
// gives typeMismatch, each at its path.
TEST(StatusFixture, DecodesEmptyListsAndRequiresEachOfItsKeys) {
    const std::string empty =
        R"({"meta":)" + metaJson + R"(,"sources":[],"heldBack":0,"excluded":0,"outsideClaim":[]})";
    const Models::StatusFixture fixture = decode<Models::StatusFixture>(empty);
    EXPECT_TRUE(fixture.sources.empty());
    EXPECT_TRUE(fixture.outsideClaim.empty());
    EXPECT_EQ(fixture.heldBack, 0);

    const ModelDecoding::Refusal cases[] = {
        {"noOutsideClaim",
         R"({"meta":)" + metaJson + R"(,"sources":[],"heldBack":0,"excluded":0})",
         Kind::keyNotFound,
         {"outsideClaim"}},
        {"nullHeldBack",
         R"({"meta":)" + metaJson + R"(,"sources":[],"heldBack":null,"excluded":0,"outsideClaim":[]})",
         Kind::valueNotFound,
         {"heldBack"}},
        {"claimWithoutSource",
         R"({"meta":)" + metaJson + R"(,"sources":[],"heldBack":0,"excluded":0,"outsideClaim":[{"scope":"s"}]})",
         Kind::keyNotFound,
         {"outsideClaim", 0, "source"}},
        {"sourceStateAsNumber",
         R"({"meta":)" + metaJson +
             R"(,"sources":[{"source":"a","scope":"b","settingsLabel":"c","state":1,"stateReason":""}],)"
             R"("heldBack":0,"excluded":0,"outsideClaim":[]})",
         Kind::typeMismatch,
         {"sources", 0, "state"}},
    };
    for (const auto& refusal : cases) {
        ModelDecoding::expectRefusal<Models::StatusFixture>(refusal);
    }
}

}  // namespace

/*
 * Declares service-shaped records that mirror the contract's strictness (typed Meta, Time::Instant
 * dates, the State enum, free-form figures and Payout), decodes bodies into them with received(),
 * then hands them to ScreenData::convertPayload. The tests check that typed dates are rewritten
 * into the contract's written form and that free-form figures pass through. They also cover how
 * failures surface: a date the transcoder refuses comes out as ClientFailure::invalidResponse,
 * while a model refusal comes out as Json::DecodingError with its kind, path and description.
 * Because the record keeps figures and payouts free-form, malformed values decode into the record
 * and fail only in conversion.
 */
#include "app/models/PayoutsFixture.hpp"
#include "app/models/ScreenData.hpp"
#include "app/models/StatusFixture.hpp"
#include "app/models/TradesFixture.hpp"
#include "client/contract/FreeFormRecords.hpp"
#include "client/contract/Meta.hpp"
#include "client/contract/State.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Components::Schemas::Meta;
using Kind = Json::DecodingError::Kind;

// Service-shaped records, strict like the contract's: typed metadata and dates, enumerations,
// free-form figures and payouts.
struct TradeRecord {
    std::string id;
    Components::Schemas::Figure quantity;
    Components::Schemas::Figure price;
    Components::Schemas::Figure value;
    std::optional<std::string> transactionType;

    // Each field pairs a member with its key, and JSON_DECLARE_CODING and JSON_DEFINE_CODING build
    // the coding from this shape. Because transactionType is optional, its absence decodes to
    // nullopt, and the converted trade keeps it that way.
    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&TradeRecord::id, "id"), Json::field(&TradeRecord::quantity, "quantity"),
                           Json::field(&TradeRecord::price, "price"), Json::field(&TradeRecord::value, "value"),
                           Json::field(&TradeRecord::transactionType, "transactionType"));
    }
};
JSON_DECLARE_CODING(TradeRecord);
JSON_DEFINE_CODING(TradeRecord)

struct TradesRecord {
    Meta meta;
    std::vector<TradeRecord> items;
    // Optional: the cursor is present in one trades body and absent in the others.
    std::optional<std::string> nextCursor;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&TradesRecord::meta, "meta"), Json::field(&TradesRecord::items, "items"),
                           Json::field(&TradesRecord::nextCursor, "nextCursor"));
    }
};
JSON_DECLARE_CODING(TradesRecord);
JSON_DEFINE_CODING(TradesRecord)

struct PayoutsRecord {
    Meta meta;
    std::vector<Components::Schemas::Payout> items;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&PayoutsRecord::meta, "meta"), Json::field(&PayoutsRecord::items, "items"));
    }
};
JSON_DECLARE_CODING(PayoutsRecord);
JSON_DEFINE_CODING(PayoutsRecord)

struct SourceRecord {
    std::string source;
    std::string scope;
    std::string stateReason;
    std::string settingsLabel;
    // Value-initialized so that a default-constructed record still holds a defined enumerator.
    Components::Schemas::State state{};
    // Optional because the third source in the date test has no observedAt at all.
    std::optional<Time::Instant> observedAt;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&SourceRecord::source, "source"), Json::field(&SourceRecord::scope, "scope"),
                           Json::field(&SourceRecord::stateReason, "stateReason"),
                           Json::field(&SourceRecord::settingsLabel, "settingsLabel"),
                           Json::field(&SourceRecord::state, "state"),
                           Json::field(&SourceRecord::observedAt, "observedAt"));
    }
};
JSON_DECLARE_CODING(SourceRecord);
JSON_DEFINE_CODING(SourceRecord)

struct ClaimRecord {
    std::string scope;
    std::string source;
    std::string settingsLabel;
    std::string field;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&ClaimRecord::scope, "scope"), Json::field(&ClaimRecord::source, "source"),
                           Json::field(&ClaimRecord::settingsLabel, "settingsLabel"),
                           Json::field(&ClaimRecord::field, "field"));
    }
};
JSON_DECLARE_CODING(ClaimRecord);
JSON_DEFINE_CODING(ClaimRecord)

struct StatusRecord {
    Meta meta;
    std::vector<SourceRecord> sources;
    std::int64_t heldBack = 0;
    std::int64_t excluded = 0;
    std::vector<ClaimRecord> outsideClaim;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&StatusRecord::meta, "meta"), Json::field(&StatusRecord::sources, "sources"),
                           Json::field(&StatusRecord::heldBack, "heldBack"),
                           Json::field(&StatusRecord::excluded, "excluded"),
                           Json::field(&StatusRecord::outsideClaim, "outsideClaim"));
    }
};
JSON_DECLARE_CODING(StatusRecord);
JSON_DEFINE_CODING(StatusRecord)

// What the client hands the screen: the body decoded into the service record.
template <class Record>
Record received(const std::string& body) {
    // Static, so one transcoder serves every call. Passing it by pointer to decode is what lets
    // the Instant fields parse from contract date strings.
    static const ContractDateTranscoder dates;
    return Json::decode<Record>(Json::parse(body), &dates);
}

// The collectedAt here is the instant the date test expects as 1714566896000 milliseconds.
const std::string meta = R"({"dataVersion":"v7","collectedAt":"2024-05-01T12:34:56Z","dataTier":"synthetic"})";

// The value "2.675" with scale 4 shows as "2.68 EUR" after conversion. Anything in more is
// appended before the closing brace, so it must start with a comma.
std::string figure(const std::string& more = "") {
    return R"({"value":"2.675","currency":"EUR","state":"stale","stateReason":"late_source","scale":4)" + more + "}";
}

// Quantity is spliced in raw so that a test can make it the malformed figure. Price and value are
// always the plain figure().
std::string trade(const std::string& id, const std::string& quantity) {
    return R"({"id":")" + id + R"(","quantity":)" + quantity + R"(,"price":)" + figure() + R"(,"value":)" + figure() +
           "}";
}

// Three sources cover the written date forms: plain Z, an offset with a fractional second, and no
// date at all.
TEST(ConvertPayload, RewritesTypedDatesInTheContractForm) {
    const auto record = received<StatusRecord>(
        R"({"meta":)" + meta + R"(,"sources":[)" +
        R"({"source":"a.json","scope":"s","stateReason":"","settingsLabel":"l","state":"stale",)"
        R"("observedAt":"2024-05-01T12:34:56Z"},)"
        R"({"source":"b.json","scope":"s","stateReason":"","settingsLabel":"l","state":"fresh",)"
        R"("observedAt":"2024-05-01T14:34:56.5+02:00"},)"
        R"({"source":"c.json","scope":"s","stateReason":"","settingsLabel":"l","state":"missing"}],)"
        R"("heldBack":1,"excluded":2,"outsideClaim":[{"scope":"s","source":"x","settingsLabel":"l","field":"f"}]})");
    const auto fixture = Models::ScreenData::convertPayload<Models::StatusFixture>(record);

    // Meta's typed Instant converts to the fixture's Instant unchanged, compared here as epoch
    // milliseconds.
    EXPECT_EQ(fixture.meta.collectedAt, Time::instantFromMilliseconds(1714566896000));
    EXPECT_EQ(fixture.meta.dataTier, "synthetic");
    EXPECT_EQ(fixture.meta.dataVersion, "v7");
    ASSERT_EQ(fixture.sources.size(), 3u);
    EXPECT_EQ(fixture.sources[0].observedAt, "2024-05-01T12:34:56.000Z");
    // The +02:00 time two hours ahead, with .5 seconds, normalizes to the same UTC instant as
    // source 0 plus 500 ms, written with three fraction digits and Z.
    EXPECT_EQ(fixture.sources[1].observedAt, "2024-05-01T12:34:56.500Z");
    EXPECT_EQ(fixture.sources[2].observedAt, std::nullopt);
    // The State enum is written back as its string.
    EXPECT_EQ(fixture.sources[0].state, "stale");
    EXPECT_EQ(fixture.heldBack, 1);
    EXPECT_EQ(fixture.excluded, 2);
    ASSERT_EQ(fixture.outsideClaim.size(), 1u);
    EXPECT_EQ(fixture.outsideClaim[0].source, "x");
}

// Figures stay free-form in the record, and conversion is what reads their state, source and
// observedAt.
TEST(ConvertPayload, PassesFreeFormFiguresThroughAsReceived) {
    const auto record =
        received<TradesRecord>(R"({"meta":)" + meta + R"(,"nextCursor":"next","items":[)" +
                               trade("t-1", figure(R"(,"observedAt":"2024-05-01T12:34:56Z","source":"broker")")) + "," +
                               trade("t-2", figure(R"(,"observedAt":"2024-05-01T12:34:56.250Z")")) + "]}");
    const auto page = Models::ScreenData::convertPayload<Models::TradesFixture>(record);

    EXPECT_EQ(page.nextCursor, "next");
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[0].id, "t-1");
    EXPECT_EQ(page.items[0].transactionType, std::nullopt);
    // 2.675 rounds to 2.68 in the displayed text.
    EXPECT_EQ(page.items[0].quantity.displayText(), "2.68 EUR");
    EXPECT_EQ(page.items[0].quantity.state, Models::Figure::State::stale);
    EXPECT_EQ(page.items[0].quantity.source, "broker");
    EXPECT_EQ(page.items[0].quantity.observedAt, Time::instantFromMilliseconds(1714566896000));
    // The .250 fraction becomes 1714566896250, which is 250 ms after t-1.
    EXPECT_EQ(page.items[1].quantity.observedAt, Time::instantFromMilliseconds(1714566896250));
}

// A date-only observedAt lies inside a free-form figure, so the record decodes. The transcoder
// refuses it during conversion, and the refusal reaches the caller as
// ClientFailure::invalidResponse, not as a DecodingError.
TEST(ConvertPayload, PassesAFigureDateTheTranscoderRefusesOnAsItsFailure) {
    const auto record = received<TradesRecord>(R"({"meta":)" + meta + R"(,"items":[)" +
                                               trade("t-1", figure(R"(,"observedAt":"2024-05-01")")) + "]}");
    try {
        (void)Models::ScreenData::convertPayload<Models::TradesFixture>(record);
        FAIL() << "converted";
    } catch (const ClientFailure& failure) {
        EXPECT_EQ(failure, ClientFailure::invalidResponse);
    }
}

// Model-layer refusals keep their kind, the path from the record root, and the exact description
// text.
TEST(ConvertPayload, ReportsAModelFailureWithItsKindAndPath) {
    struct Case {
        const char* name;
        std::string body;
        Kind kind;
        Json::CodingPath path;
        std::string description;
    };
    // A payout's closing tail; each item opens its own keys before it.
    const std::string payout = R"(,"amount":)" + figure() + "}";
    // Item 0 is a valid keyed payout, so the refusal's path points at item 1, which pairs keyed
    // false with both an id and a set position.
    const Case cases[] = {
        {"payoutIdentity",
         R"({"meta":)" + meta + R"(,"items":[{"keyed":true,"id":"P-1")" + payout +
             R"(,{"keyed":false,"id":"P-2","setPosition":2)" + payout + "]}",
         Kind::dataCorrupted,
         {"items", 1},
         "Payout requires a keyed ID or an unkeyed set position."},
        {"payoutWithoutAmount",
         R"({"meta":)" + meta + R"(,"items":[{"keyed":true,"id":"P-1"}]})",
         Kind::keyNotFound,
         {"items", 0, "amount"},
         "No value associated with key \"amount\"."},
    };
    for (const Case& c : cases) {
        // Tags any failure with the case name, since both cases share one loop.
        SCOPED_TRACE(c.name);
        const auto record = received<PayoutsRecord>(c.body);
        try {
            (void)Models::ScreenData::convertPayload<Models::PayoutsFixture>(record);
            // ADD_FAILURE, not FAIL, so that a wrongly converted case does not skip the cases
            // after it.
            ADD_FAILURE() << "converted";
        } catch (const Json::DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.codingPath(), c.path);
            EXPECT_EQ(error.description(), c.description);
        }
    }
}

// State "unknown" is not one of the figure's three states. The record accepts it because the
// figure is free-form, and conversion refuses it with a path down to items 1, quantity, state.
TEST(ConvertPayload, ReportsAFigureStateOutsideTheThreeAtItsPath) {
    const auto record =
        received<TradesRecord>(R"({"meta":)" + meta + R"(,"items":[)" + trade("t-1", figure()) + "," +
                               trade("t-2", R"({"value":"1","state":"unknown","stateReason":""})") + "]}");
    try {
        (void)Models::ScreenData::convertPayload<Models::TradesFixture>(record);
        FAIL() << "converted";
    } catch (const Json::DecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath(), (Json::CodingPath{"items", 1, "quantity", "state"}));
    }
}

}  // namespace

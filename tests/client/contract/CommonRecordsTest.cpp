#include "client/contract/FreeFormRecords.hpp"
#include "client/contract/Meta.hpp"
#include "client/contract/State.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

namespace {

using Components::Schemas::Meta;
using Json::DecodingError;
using Kind = Json::DecodingError::Kind;

const ContractDateTranscoder dates;

Meta decodeMeta(const std::string& json) { return Json::decode<Meta>(Json::parse(json), &dates); }

TEST(Meta, DecodesItsThreeKeysAndWritesExactlyThoseBack) {
    const Meta meta = decodeMeta(R"({"dataVersion":"v7","collectedAt":"2025-03-01T08:30:00Z","dataTier":"sandbox"})");
    EXPECT_EQ(meta.dataVersion, "v7");
    EXPECT_EQ(meta.dataTier, Meta::dataTierPayload::sandbox);
    EXPECT_EQ(Json::write(Json::encode(meta, &dates), Json::WriteOptions::sortedKeys),
              R"({"collectedAt":"2025-03-01T08:30:00.000Z","dataTier":"sandbox","dataVersion":"v7"})");
}

struct MetaRefusal {
    const char* name;
    std::string json;
    Kind kind;
    Json::CodingPath path;
};

class MetaRefuses : public testing::TestWithParam<MetaRefusal> {};

TEST_P(MetaRefuses, WithKindAndPath) {
    try {
        (void)decodeMeta(GetParam().json);
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), GetParam().kind) << error.what();
        EXPECT_EQ(error.codingPath(), GetParam().path) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MetaRefuses,
    testing::Values(
        MetaRefusal{"emptyObject", "{}", Kind::keyNotFound, {"dataVersion"}},
        MetaRefusal{"missingCollectedAtBeatsUnknownKey",
                    R"({"dataVersion":"v","dataTier":"sandbox","x":1})",
                    Kind::keyNotFound,
                    {"collectedAt"}},
        MetaRefusal{"tierWithCapital",
                    R"({"dataVersion":"v","collectedAt":"2025-03-01T08:30:00Z","dataTier":"Sandbox"})",
                    Kind::dataCorrupted,
                    {"dataTier"}},
        MetaRefusal{
            "twoUnknownKeys",
            R"({"dataVersion":"v","collectedAt":"2025-03-01T08:30:00Z","dataTier":"sandbox","zeta":1,"alpha":2})",
            Kind::dataCorrupted,
            {"alpha"}},
        MetaRefusal{"unknownKeyHoldingNull",
                    R"({"dataVersion":"v","collectedAt":"2025-03-01T08:30:00Z","dataTier":"sandbox","x":null})",
                    Kind::dataCorrupted,
                    {"x"}},
        MetaRefusal{"collectedAtAsNumber",
                    R"({"dataVersion":"v","collectedAt":1,"dataTier":"sandbox"})",
                    Kind::typeMismatch,
                    {"collectedAt"}}),
    TestSupport::CaseName{});

TEST(Meta, ADateTheTranscoderRefusesFailsWithItsOwnFailure) {
    for (const char* text : {"2025-03-01", "", "9999-12-31T23:59:59-23:59"}) {
        SCOPED_TRACE(text);
        const std::string json =
            std::string(R"({"dataVersion":"v","collectedAt":")") + text + R"(","dataTier":"sandbox"})";
        try {
            (void)decodeMeta(json);
            FAIL();
        } catch (const ClientFailure& failure) {
            EXPECT_EQ(failure, ClientFailure::invalidResponse);
        }
    }
}

TEST(State, IsClosedAndCaseSensitive) {
    using Components::Schemas::State;
    EXPECT_EQ(Json::decode<State>(Json::parse(R"("missing")")), State::missing);
    EXPECT_THROW((void)Json::decode<State>(Json::parse(R"("Missing")")), DecodingError);
    EXPECT_THROW((void)Json::decode<State>(Json::parse(R"("fresh ")")), DecodingError);
    EXPECT_EQ(Json::write(Json::encode(State::stale)), R"("stale")");
}

TEST(FreeFormRecords, AcceptAnyValueAndWriteItBackUnchanged) {
    using Components::Schemas::Figure;
    for (const char* json : {R"({"value":null,"state":"missing"})", "null", "7", "7.25", R"("text")", "[1,{}]"}) {
        SCOPED_TRACE(json);
        const Json::Value value = Json::parse(json);
        const auto figure = Json::decode<Figure>(value);
        EXPECT_EQ(figure.value1, value);
        EXPECT_EQ(figure.value1.kind(), value.kind());
        EXPECT_EQ(Json::write(Json::encode(figure)), Json::write(value));
    }
}

TEST(FreeFormRecords, HoldNumbersAtTheIntegerBoundsByTheirExactValue) {
    using Components::Schemas::Figure;
    const struct {
        const char* json;
        Json::Value held;
        const char* written;
    } cases[] = {
        {"-9223372036854775809", Json::Value(-9223372036854775808.0), "-9.223372036854776e+18"},
        {"-9223372036854775808", Json::Value(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
        {"9223372036854775808", Json::Value(9223372036854775808.0), "9223372036854775808"},
        {"9007199254740993.0", Json::Value(std::int64_t{9007199254740993}), "9007199254740993"},
        {"[9007199254740993e0,-9.007199254740993e15]",
         Json::Array{std::int64_t{9007199254740993}, std::int64_t{-9007199254740993}},
         "[9007199254740993,-9007199254740993]"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.json);
        const auto figure = Json::decode<Figure>(Json::parse(entry.json));
        EXPECT_EQ(figure.value1, entry.held);
        const std::string written = Json::write(Json::encode(figure));
        EXPECT_EQ(written, entry.written);
        EXPECT_EQ(Json::decode<Figure>(Json::parse(written)), figure);
    }
}

TEST(FreeFormRecords, AMoneyFigureHoldsTheObjectTwiceAndWritesItOnce) {
    using Components::Schemas::MoneyFigure;
    const Json::Value object = Json::parse(R"({"value":"12.30","currency":"EUR","state":"fresh"})");
    const auto money = Json::decode<MoneyFigure>(object);
    EXPECT_EQ(money.value1, object);
    EXPECT_EQ(money.value2, object);
    EXPECT_EQ(Json::write(Json::encode(money), Json::WriteOptions::sortedKeys),
              R"({"currency":"EUR","state":"fresh","value":"12.30"})");
}

}  // namespace

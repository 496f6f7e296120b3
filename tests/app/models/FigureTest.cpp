/*
 * Tests the Figure display model in two ways. First, its display text for each state and for each
 * mix of present and absent value and currency. Second, its JSON decoding through ModelDecoding:
 * required versus optional keys, null read as absent, the accepted observedAt forms, and the exact
 * error kind and coding path for each refused payload.
 */
#include "app/models/Figure.hpp"

#include "ModelDecoding.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Kind = Json::DecodingError::Kind;
using ModelDecoding::decode;
using ModelDecoding::decodingFailure;

struct DisplayCase {
    const char* name;
    Models::Figure::State state;
    std::optional<std::string> value;
    std::optional<std::string> currency;
    std::string expected;
};

class FigureDisplayText : public testing::TestWithParam<DisplayCase> {};

// The display text is "Missing" when the state is missing or the value is absent. Otherwise it is
// the value with two decimals, followed by a space and the currency when a currency is present. An
// empty currency therefore still adds the space, giving "3.00 ".
TEST_P(FigureDisplayText, ShowsTwoDecimalsAndCurrencyOrMissing) {
    Models::Figure figure;
    figure.state = GetParam().state;
    figure.value = GetParam().value;
    figure.currency = GetParam().currency;
    EXPECT_EQ(figure.displayText(), GetParam().expected);
}

// The staleRounds row rounds the text -2.675 half away from zero to -2.68. A stale figure is
// formatted the same way as a fresh one.
INSTANTIATE_TEST_SUITE_P(
    Table, FigureDisplayText,
    testing::Values(
        DisplayCase{"freshWithCurrency", Models::Figure::State::fresh, "1.5", "EUR", "1.50 EUR"},
        DisplayCase{"freshWithoutCurrency", Models::Figure::State::fresh, "1.5", std::nullopt, "1.50"},
        DisplayCase{"staleRounds", Models::Figure::State::stale, "-2.675", "USD", "-2.68 USD"},
        DisplayCase{"emptyCurrencyLeavesTrailingBlank", Models::Figure::State::fresh, "3", "", "3.00 "},
        DisplayCase{"missingEvenWithValue", Models::Figure::State::missing, "1.5", "EUR", "Missing"},
        DisplayCase{"freshWithoutValue", Models::Figure::State::fresh, std::nullopt, "EUR", "Missing"},
        DisplayCase{"staleWithoutValue", Models::Figure::State::stale, std::nullopt, std::nullopt, "Missing"}),
    TestSupport::CaseName{});

// precision and extra are not Figure keys and must be skipped without error. The .250 fraction in
// observedAt must land in the last three digits of the millisecond count.
TEST(FigureDecoding, ReadsItsKeysAndIgnoresOthers) {
    const Models::Figure figure = decode<Models::Figure>(
        R"({"value":"12.5","currency":"EUR","state":"stale","stateReason":"late_source",)"
        R"("observedAt":"2024-05-01T12:34:56.250Z","source":"broker","precision":2,"extra":{"a":[1]}})");
    EXPECT_EQ(figure.value, "12.5");
    EXPECT_EQ(figure.currency, "EUR");
    EXPECT_EQ(figure.state, Models::Figure::State::stale);
    EXPECT_EQ(figure.stateReason, "late_source");
    EXPECT_EQ(figure.observedAt, Time::instantFromMilliseconds(1714566896250));
    EXPECT_EQ(figure.source, "broker");
}

// Leaving out an optional key and giving it as null must decode to the same absent values. Only
// state and stateReason are required.
TEST(FigureDecoding, TakesMissingOrNullOptionalKeysAsAbsent) {
    for (const char* json : {R"({"state":"missing","stateReason":"no_data"})",
                             R"({"value":null,"currency":null,"state":"missing","stateReason":"no_data",)"
                             R"("observedAt":null,"source":null})"}) {
        SCOPED_TRACE(json);
        const Models::Figure figure = decode<Models::Figure>(json);
        EXPECT_EQ(figure.value, std::nullopt);
        EXPECT_EQ(figure.currency, std::nullopt);
        EXPECT_EQ(figure.observedAt, std::nullopt);
        EXPECT_EQ(figure.source, std::nullopt);
        EXPECT_EQ(figure.state, Models::Figure::State::missing);
    }
}

TEST(FigureDecoding, ReadsObservedAtWithOrWithoutFractionalSeconds) {
    // Three spellings of one instant: no fraction, a zero fraction, and a +02:00 offset with the
    // hour two ahead. All must reduce to the same millisecond count.
    for (const char* text : {"2024-05-01T12:34:56Z", "2024-05-01T12:34:56.000Z", "2024-05-01T14:34:56+02:00"}) {
        SCOPED_TRACE(text);
        const Models::Figure figure =
            decode<Models::Figure>(std::string(R"({"state":"fresh","stateReason":"","observedAt":")") + text + "\"}");
        EXPECT_EQ(figure.observedAt, Time::instantFromMilliseconds(1714566896000));
    }
}

using ModelDecoding::Refusal;

class FigureRefuses : public testing::TestWithParam<Refusal> {};

// Each row fixes both the error kind and the path of the key that failed.
TEST_P(FigureRefuses, WithKindAndPath) { ModelDecoding::expectRefusal<Models::Figure>(GetParam()); }

// The rows separate the error kinds. An unknown state text fails as dataCorrupted, and matching is
// case-sensitive, so "Fresh" is refused too. A missing key fails as keyNotFound, a null required
// key as valueNotFound, and a wrong JSON type as typeMismatch. A top level that is not an object
// fails with an empty path.
INSTANTIATE_TEST_SUITE_P(
    Table, FigureRefuses,
    testing::Values(
        Refusal{"unknownState", R"({"state":"old","stateReason":""})", Kind::dataCorrupted, {"state"}},
        Refusal{"stateWithCapital", R"({"state":"Fresh","stateReason":""})", Kind::dataCorrupted, {"state"}},
        Refusal{"noState", R"({"stateReason":""})", Kind::keyNotFound, {"state"}},
        Refusal{"nullState", R"({"state":null,"stateReason":""})", Kind::valueNotFound, {"state"}},
        Refusal{"noStateReason", R"({"value":"1","state":"fresh"})", Kind::keyNotFound, {"stateReason"}},
        Refusal{"nullStateReason", R"({"state":"fresh","stateReason":null})", Kind::valueNotFound, {"stateReason"}},
        Refusal{"valueAsNumber", R"({"value":1.5,"state":"fresh","stateReason":""})", Kind::typeMismatch, {"value"}},
        Refusal{"currencyAsBoolean",
                R"({"currency":true,"state":"fresh","stateReason":""})",
                Kind::typeMismatch,
                {"currency"}},
        Refusal{"notAnObject", R"(["1.5"])", Kind::typeMismatch, {}}),
    TestSupport::CaseName{});

}  // namespace

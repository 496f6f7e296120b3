/*
 * Tests checkContract, which walks a decoded JSON document for one operation id and throws
 * ClientFailure::invalidResponse where a figure or a payout record breaks the contract. Figures
 * are objects with a fixed key set (value, currency, state, stateReason, source, observedAt),
 * checked according to the key they stand under and the operation. Any object with a "keyed"
 * member is checked as a payout record. The tables build documents by patching one valid figure or
 * payout row and check which changes fail; the walk tables show which objects and arrays are
 * entered, and how deep.
 */
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractCheck.hpp"
#include "platform/json/Parse.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Fixture text must be an object, since the result of parse and ifObject is dereferenced as it
// comes.
Json::Object objectFrom(const std::string& text) { return *Json::parse(text).ifObject(); }

// `base` with the members of `patch` set and the keys in `removed` left out.
Json::Object patched(const std::string& base, const std::string& patch, const std::vector<std::string>& removed) {
    // Patch members are set first and removals applied after, so a key that is both patched and
    // listed in removed ends up absent.
    Json::Object object = objectFrom(base);
    for (const auto& [key, value] : objectFrom(patch)) {
        object.set(key, value);
    }
    // The object is rebuilt from the entries not named in removed, in the order iteration yields
    // them.
    std::vector<Json::Object::Entry> kept;
    for (const auto& entry : object) {
        if (std::find(removed.begin(), removed.end(), entry.first) == removed.end()) {
            kept.push_back(entry);
        }
    }
    return Json::Object::fromEntries(kept);
}

// A fresh money figure in EUR with every key a figure may carry; source and observedAt are null.
const std::string moneyFigure =
    R"({"value":"1234.50","currency":"EUR","state":"fresh","stateReason":"reported","source":null,)"
    R"("observedAt":null})";

// A fresh money figure with every key, changed by `patch` and without `removed`.
Json::Object figure(const std::string& patch = "{}", const std::vector<std::string>& removed = {}) {
    return patched(moneyFigure, patch, removed);
}

// A keyed payout row, changed in the same way.
Json::Object payout(const std::string& patch = "{}", const std::vector<std::string>& removed = {}) {
    // A keyed row with id "p1", no set position, an empty market and the money figure as its
    // amount; seven keys in all, which the EighthKey row exceeds.
    return patched(R"({"id":"p1","keyed":true,"setPosition":null,"paidOn":null,"symbol":"ABC","market":"",)"
                   R"("amount":)" +
                       moneyFigure + "}",
                   patch, removed);
}

// The failure of the check, or nothing when the document passes. Every failure must be
// invalidResponse.
std::optional<ClientFailure> failureOf(const Json::Object& document, std::string_view operationId) {
    // The caught failure is returned even when the EXPECT flags a wrong kind, so the row still
    // compares as failed; an exception that is no ClientFailure escapes.
    try {
        checkContract(document, operationId);
        return std::nullopt;
    } catch (const ClientFailure& failure) {
        EXPECT_EQ(failure, ClientFailure::invalidResponse);
        return failure;
    }
}

struct FigureCase {
    const char* name;
    // Key the figure is placed under; together with operationId it decides which currency rules
    // apply.
    const char* key;
    const char* operationId;
    Json::Object figure;
    // Whether checkContract must accept the document.
    bool passes;
};

class FigureContract : public testing::TestWithParam<FigureCase> {};

// The document has the single member {key: figure}, so the walk meets the figure directly under a
// top-level key.
TEST_P(FigureContract, HoldsTheFigureUnderItsKey) {
    const FigureCase& check = GetParam();
    const Json::Object document{{check.key, check.figure}};
    EXPECT_EQ(!failureOf(document, check.operationId).has_value(), check.passes);
}

// Removal list that strips the currency key from a figure.
const std::vector<std::string> noCurrency{"currency"};

// Money keys such as totalValue and payout amounts need a currency of exactly three upper-case
// letters, while quantity, percent keys and the listTrades price and value must have none, not
// even null; a getHolding price may go either way. A null value passes with state missing and no
// currency, or with stateReason outside_claim, but a fresh figure needs a value. Values are
// decimal text: an optional minus, digits with leading zeros allowed, and an optional point
// followed by digits. observedAt must fall within years 0000 to 9999 in UTC.
INSTANTIATE_TEST_SUITE_P(
    Table, FigureContract,
    testing::Values(
        FigureCase{"MoneyWithCurrency", "totalValue", "getPortfolio", figure(), true},
        FigureCase{"MoneyWithoutCurrency", "totalValue", "getPortfolio", figure("{}", noCurrency), false},
        FigureCase{"LowerCaseCurrency", "totalValue", "getPortfolio", figure(R"({"currency":"eur"})"), false},
        FigureCase{"TwoLetterCurrency", "totalValue", "getPortfolio", figure(R"({"currency":"EU"})"), false},
        FigureCase{"FourLetterCurrency", "amount", "listPayouts", figure(R"({"currency":"EURO"})"), false},
        FigureCase{"NullCurrency", "totalValue", "getPortfolio", figure(R"({"currency":null})"), false},
        FigureCase{"CurrencyWithNewline", "value", "getPortfolio", figure(R"({"currency":"EUR\n"})"), false},
        FigureCase{"PriceWithoutCurrency", "price", "getHolding", figure("{}", noCurrency), true},
        FigureCase{"PriceWithCurrency", "price", "getHolding", figure(), true},
        FigureCase{"QuantityWithCurrency", "quantity", "getHolding", figure(), false},
        FigureCase{"QuantityWithoutCurrency", "quantity", "getHolding", figure("{}", noCurrency), true},
        FigureCase{"PercentWithCurrency", "totalGainPercent", "getPortfolio", figure(), false},
        FigureCase{"PercentWithoutCurrency", "totalGainPercent", "getPortfolio", figure("{}", noCurrency), true},
        FigureCase{"PercentWithNullCurrency", "capitalGainPercent", "getPortfolio", figure(R"({"currency":null})"),
                   false},
        FigureCase{"TradePriceWithCurrency", "price", "listTrades", figure(), false},
        FigureCase{"TradeValueWithCurrency", "value", "listTrades", figure(), false},
        FigureCase{"TradeValueWithoutCurrency", "value", "listTrades", figure("{}", noCurrency), true},
        FigureCase{"MissingWithoutValue", "totalValue", "getPortfolio",
                   figure(R"({"state":"missing","value":null})", noCurrency), true},
        FigureCase{"MissingWithValue", "totalValue", "getPortfolio", figure(R"({"state":"missing"})", noCurrency),
                   false},
        FigureCase{"WithheldStale", "totalGain", "getPortfolio",
                   figure(R"({"state":"stale","stateReason":"outside_claim","value":null})"), true},
        FigureCase{"WithheldFreshWithoutCurrency", "totalGain", "getPortfolio",
                   figure(R"({"stateReason":"outside_claim","value":null})", noCurrency), true},
        FigureCase{"WithheldWithValue", "totalGain", "getPortfolio", figure(R"({"stateReason":"outside_claim"})"),
                   false},
        FigureCase{"FreshWithoutValue", "totalValue", "getPortfolio", figure(R"({"value":null})"), false},
        FigureCase{"ValueZero", "value", "listPortfolios", figure(R"({"value":"0"})"), true},
        FigureCase{"ValueMinusZero", "value", "listPortfolios", figure(R"({"value":"-0"})"), true},
        FigureCase{"ValueLeadingZeros", "value", "listPortfolios", figure(R"({"value":"007"})"), true},
        FigureCase{"ValueFraction", "value", "listPortfolios", figure(R"({"value":"12.5"})"), true},
        FigureCase{"ValueNegativeFraction", "value", "listPortfolios", figure(R"({"value":"-3.000"})"), true},
        FigureCase{"ValueEmpty", "value", "listPortfolios", figure(R"({"value":""})"), false},
        FigureCase{"ValuePlusSign", "value", "listPortfolios", figure(R"({"value":"+1"})"), false},
        FigureCase{"ValueMinusAlone", "value", "listPortfolios", figure(R"({"value":"-"})"), false},
        FigureCase{"ValueTrailingPoint", "value", "listPortfolios", figure(R"({"value":"1."})"), false},
        FigureCase{"ValueLeadingPoint", "value", "listPortfolios", figure(R"({"value":".5"})"), false},
        FigureCase{"ValueExponent", "value", "listPortfolios", figure(R"({"value":"1e5"})"), false},
        FigureCase{"ValueGrouped", "value", "listPortfolios", figure(R"({"value":"1,000"})"), false},
        FigureCase{"ValueLeadingSpace", "value", "listPortfolios", figure(R"({"value":" 1"})"), false},
        FigureCase{"ValueInnerSpace", "value", "listPortfolios", figure(R"({"value":"1 000"})"), false},
        FigureCase{"ValueTwoPoints", "value", "listPortfolios", figure(R"({"value":"12.5.1"})"), false},
        FigureCase{"ValueTrailingNewline", "value", "listPortfolios", figure(R"({"value":"12.5\n"})"), false},
        FigureCase{"ValueOtherDigits", "value", "listPortfolios", figure(R"({"value":"\u0661"})"), false},
        FigureCase{"ValueAsNumber", "value", "listPortfolios", figure(R"({"value":12.5})"), false},
        FigureCase{"UnknownState", "value", "listPortfolios", figure(R"({"state":"Fresh"})"), false},
        FigureCase{"StateAsNumber", "value", "listPortfolios", figure(R"({"state":1})"), false},
        FigureCase{"EmptyStateReason", "value", "listPortfolios", figure(R"({"stateReason":""})"), false},
        FigureCase{"NullStateReason", "value", "listPortfolios", figure(R"({"stateReason":null})"), false},
        FigureCase{"SourceText", "value", "listPortfolios", figure(R"({"source":"custodian"})"), true},
        FigureCase{"SourceEmpty", "value", "listPortfolios", figure(R"({"source":""})"), false},
        FigureCase{"SourceNumber", "value", "listPortfolios", figure(R"({"source":7})"), false},
        FigureCase{"ObservedWithFraction", "value", "listPortfolios",
                   figure(R"({"observedAt":"2024-05-01T12:34:56.789Z"})"), true},
        FigureCase{"ObservedWithoutFraction", "value", "listPortfolios",
                   figure(R"({"observedAt":"2024-05-01T14:34:56+02:00"})"), true},
        FigureCase{"ObservedDateOnly", "value", "listPortfolios", figure(R"({"observedAt":"2024-05-01"})"), false},
        FigureCase{"ObservedAsNumber", "value", "listPortfolios", figure(R"({"observedAt":1714566896})"), false},
        FigureCase{"ObservedAfterYear9999InUtc", "value", "listPortfolios",
                   figure(R"({"observedAt":"9999-12-31T23:59:59-23:59"})"), false},
        FigureCase{"ObservedBeforeYear0InUtc", "value", "listPortfolios",
                   figure(R"({"observedAt":"0000-01-01T00:00:00+00:01"})"), false},
        FigureCase{"ObservedOnTheLastWrittenMillisecond", "value", "listPortfolios",
                   figure(R"({"observedAt":"9999-12-31T23:59:59.999Z"})"), true},
        FigureCase{"SixthKey", "value", "listPortfolios", figure(R"({"note":null})", noCurrency), false},
        FigureCase{"WithoutObservedAt", "value", "listPortfolios", figure("{}", {"observedAt"}), false},
        FigureCase{"WithoutSource", "value", "listPortfolios", figure("{}", {"source"}), false},
        FigureCase{"WithoutValue", "price", "getHolding", figure("{}", {"value"}), false}),
    TestSupport::CaseName{});

struct PayoutCase {
    const char* name;
    // One payout row, placed as the only item of a listPayouts page.
    Json::Object record;
    bool passes;
};

class PayoutContract : public testing::TestWithParam<PayoutCase> {};

// The record sits in a page's items array next to a nextCursor, so the walk reaches it through an
// array of objects.
TEST_P(PayoutContract, HoldsEveryKeyedRecord) {
    const Json::Object page{{"items", Json::Array{GetParam().record}}, {"nextCursor", "c2"}};
    EXPECT_EQ(!failureOf(page, "listPayouts").has_value(), GetParam().passes);
}

// Patch text for an unkeyed row, with a null id, keyed false and set position 1; rows append their
// own members after it inside the braces.
#define UNKEYED R"("id":null,"keyed":false,"setPosition":1)"

// A keyed row needs a non-empty text id and a null setPosition; an unkeyed one needs a null id and
// a whole positive number as setPosition, and text, booleans and null do not pass. keyed must be a
// boolean, paidOn must be present as text or null, symbol must be text or null, and amount must be
// a money figure with its currency; an eighth key fails the row.
INSTANTIATE_TEST_SUITE_P(
    Table, PayoutContract,
    testing::Values(
        PayoutCase{"Keyed", payout(), true}, PayoutCase{"KeyedEmptyId", payout(R"({"id":""})"), false},
        PayoutCase{"KeyedNullId", payout(R"({"id":null})"), false},
        PayoutCase{"KeyedWithPosition", payout(R"({"setPosition":1})"), false},
        PayoutCase{"Unkeyed", payout("{" UNKEYED R"(,"paidOn":"2024-05-01","symbol":null,"market":"X"})"), true},
        PayoutCase{"UnkeyedPositionZero", payout("{" UNKEYED R"(,"setPosition":0})"), false},
        PayoutCase{"UnkeyedNegativePosition", payout("{" UNKEYED R"(,"setPosition":-2})"), false},
        PayoutCase{"UnkeyedFractionalPosition", payout("{" UNKEYED R"(,"setPosition":1.5})"), false},
        PayoutCase{"UnkeyedPositionAsBoolean", payout("{" UNKEYED R"(,"setPosition":true})"), false},
        PayoutCase{"UnkeyedPositionAsText", payout("{" UNKEYED R"(,"setPosition":"1"})"), false},
        PayoutCase{"UnkeyedNullPosition", payout("{" UNKEYED R"(,"setPosition":null})"), false},
        PayoutCase{"UnkeyedWithId", payout("{" UNKEYED R"(,"id":"p1"})"), false},
        PayoutCase{"KeyedAsNumber", payout(R"({"keyed":1})"), false},
        PayoutCase{"KeyedAsText", payout(R"({"keyed":"true"})"), false},
        PayoutCase{"EighthKey", payout(R"({"note":null})"), false},
        PayoutCase{"WithoutPaidOn", payout("{}", {"paidOn"}), false},
        PayoutCase{"PaidOnAsNumber", payout(R"({"paidOn":20240501})"), false},
        PayoutCase{"SymbolAsBoolean", payout(R"({"symbol":false})"), false},
        PayoutCase{"AmountNull", payout(R"({"amount":null})"), false},
        PayoutCase{"AmountWithoutCurrency",
                   payout(R"({"amount":{"value":"1","state":"fresh","stateReason":"r","source":null,)"
                          R"("observedAt":null}})"),
                   false}),
    TestSupport::CaseName{});

#undef UNKEYED

struct WalkCase {
    const char* name;
    // JSON text of the whole document.
    const char* document;
    bool passes;
};

class ContractWalk : public testing::TestWithParam<WalkCase> {};

// Every row is parsed and checked as a getPortfolio answer.
TEST_P(ContractWalk, FindsFiguresAndRecordsWhereTheyStand) {
    EXPECT_EQ(!failureOf(objectFrom(GetParam().document), "getPortfolio").has_value(), GetParam().passes);
}

// A figure under "value" with no "state": it fails wherever it is checked.
#define BROKEN_FIGURE R"({"value":"1","stateReason":"r","source":null,"observedAt":null})"

// Figure keys whose value is not an object are not checked as figures, while objects are entered
// under any key. An array is walked only when every element is an object: a single text, null or
// nested-array element makes the walk skip the whole array, broken figures and "keyed" members
// included, and an empty array passes. A "keyed" member elsewhere makes its object a payout
// record, which fails when incomplete. The Overview row, a full getPortfolio answer, passes with a
// stale cash value, a quantity without currency and a missing price.
INSTANTIATE_TEST_SUITE_P(
    Table, ContractWalk,
    testing::Values(
        WalkCase{"FigureKeysHoldingNoObject", R"({"value":null,"price":"1.00","amount":3,"quantity":[]})", true},
        WalkCase{"FigureInsideOtherObject", R"({"holding":{"label":{},"totalValue":)" BROKEN_FIGURE "}}", false},
        WalkCase{"ArrayOfObjectsWalked", R"({"holdings":[{"id":"a"},{"value":)" BROKEN_FIGURE "}]}", false},
        WalkCase{"MixedArraySkipped", R"({"holdings":[{"value":)" BROKEN_FIGURE R"(},"text"]})", true},
        WalkCase{"ArrayWithNullSkipped", R"({"holdings":[null,{"value":)" BROKEN_FIGURE "}]}", true},
        WalkCase{"ArrayOfArraysSkipped", R"({"holdings":[[{"value":)" BROKEN_FIGURE "}]]}", true},
        WalkCase{"EmptyArray", R"({"holdings":[]})", true}, WalkCase{"KeyedAtTop", R"({"keyed":true})", false},
        WalkCase{"KeyedDeepInside", R"({"a":{"b":[{"c":{"keyed":"yes"}}]}})", false},
        WalkCase{"KeyedInsideSkippedArray", R"({"a":[{"keyed":"yes"},1]})", true},
        WalkCase{
            "Overview",
            R"({"meta":{"dataVersion":"v1","collectedAt":"2024-05-01T12:00:00Z","dataTier":"sandbox"},)"
            R"("portfolio":{"id":"p","name":"Main","currency":"EUR","accessLost":false},)"
            R"("cash":[{"id":"c1","verification":"verified","value":{"value":"10.00","currency":"EUR",)"
            R"("state":"stale","stateReason":"late_feed","source":"bank","observedAt":"2024-05-01T11:00:00Z"}}],)"
            R"("holdings":[{"id":"h1","label":{"code":"X","market":"M","name":"N"},)"
            R"("quantity":{"value":"3","state":"fresh","stateReason":"reported","source":null,"observedAt":null},)"
            R"("price":{"value":null,"state":"missing","stateReason":"no_quote","source":null,"observedAt":null}}]})",
            true}),
    TestSupport::CaseName{});

#undef BROKEN_FIGURE

// {"a":{"a":...{}...}} with `levels` objects in all.
Json::Object nestedObjects(std::size_t levels) {
    // Built from the inside out: starts from one empty object and wraps it levels − 1 times, so
    // levels 3 gives {"a":{"a":{}}}, while 0 and 1 both give {}.
    Json::Object inner;
    for (std::size_t level = 1; level < levels; ++level) {
        // Each pass moves the previous object in as the only member of a new one.
        inner = Json::Object{{"a", std::move(inner)}};
    }
    return inner;
}

// The parsed text holds exactly Json::maximumNestingDepth objects and must pass; one more level,
// built in memory by nestedObjects, must fail with invalidResponse.
TEST(ContractWalk, GoesAsDeepAsTheParserAndNoDeeper) {
    std::string deepest;
    // maximumNestingDepth − 1 openings, then the innermost {} and one closing brace for each
    // opening.
    for (std::size_t level = 1; level < Json::maximumNestingDepth; ++level) deepest += R"({"a":)";
    deepest += "{}" + std::string(Json::maximumNestingDepth - 1, '}');
    EXPECT_EQ(failureOf(objectFrom(deepest), "getPortfolio"), std::nullopt);

    EXPECT_EQ(failureOf(nestedObjects(Json::maximumNestingDepth + 1), "getPortfolio"), ClientFailure::invalidResponse);
}

}  // namespace

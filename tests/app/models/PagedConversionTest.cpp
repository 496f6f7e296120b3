/*
 * Compares ScreenData::convertPayload with roundTripConversion on trade and payout pages. The
 * pages are decoded into contract records from JSON text built by small helpers. Each outcome
 * becomes one text: either a description of the whole model from the described() overloads, or a
 * failure text from outcome(). The tests then compare those texts, so every field, and every part
 * of a failure, must agree.
 */
#include "app/models/PagedConversion.hpp"
#include "app/models/ScreenData.hpp"
#include "client/contract/ActivityRecords.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <sstream>
#include <string>
#include <variant>

// The paged lists convert field by field; the JSON round trip stays the reference: both must give
// the same model, or fail alike, for every page.
namespace {

namespace Schemas = Components::Schemas;

// One transcoder is shared by every decode in this file, so all records read dates in the
// contract's form.
const ContractDateTranscoder dates;

template <class Record>
Record received(const std::string& body) {
    // The body is parsed and decoded into a contract record here. A body that does not decode
    // throws before any conversion is compared.
    return Json::decode<Record>(Json::parse(body), &dates);
}

// A present text is written inside quotes and an absent one as "-", so an absent text and an empty
// text describe differently.
std::string optional(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "-"; }

// Writes every Figure field. The state is written as its integer and observedAt as milliseconds
// since the epoch, so two figures describe alike only if all fields are equal.
std::string described(const Models::Figure& figure) {
    std::ostringstream out;
    out << optional(figure.value) << ' ' << optional(figure.currency) << ' ' << static_cast<int>(figure.state) << " \""
        << figure.stateReason << "\" "
        << (figure.observedAt ? std::to_string(Time::millisecondsSinceEpoch(*figure.observedAt)) : "-") << ' '
        << optional(figure.source);
    return out.str();
}

std::string described(const Models::FixtureMeta& meta) {
    return meta.dataTier + " " + std::to_string(Time::millisecondsSinceEpoch(meta.collectedAt)) + " " +
           meta.dataVersion;
}

// The meta line and cursor come first, then one line per trade with its three figures indented
// below it, so both order and content must match.
std::string described(const Models::TradesFixture& page) {
    std::string out = described(page.meta) + " next " + optional(page.nextCursor) + "\n";
    for (const Models::Trade& trade : page.items) {
        out += trade.id + " " + optional(trade.transactionDate) + " " + optional(trade.transactionType) + " " +
               optional(trade.symbol) + " " + optional(trade.market) + " " + optional(trade.tradeState) + "\n  " +
               described(trade.quantity) + "\n  " + described(trade.price) + "\n  " + described(trade.value) + "\n";
    }
    return out;
}

// Includes the keyed flag, setPosition and rowIdentifier, so a change in how a payout's identity
// is resolved shows up in the text.
std::string described(const Models::PayoutsFixture& page) {
    std::string out = described(page.meta) + " next " + optional(page.nextCursor) + "\n";
    for (const Models::Payout& payout : page.items) {
        out += optional(payout.id) + " " + (payout.setPosition ? std::to_string(*payout.setPosition) : "-") + " " +
               (payout.keyed ? "keyed " : "unkeyed ") + optional(payout.paidOn) + " " + optional(payout.symbol) + " " +
               optional(payout.market) + " " + payout.rowIdentifier + "\n  " + described(payout.amount) + "\n";
    }
    return out;
}

// What a conversion gave: the model, described, or its failure as the screen would record it.
std::string outcome(const std::function<std::string()>& convert) {
    // Handlers are tried in order, so a DecodingError or ClientFailure is recorded with its own
    // details before the general std::exception handler can take it.
    try {
        return convert();
    } catch (const Json::DecodingError& error) {
        // Kind, path and description all enter the text, so both conversions must fail at the same
        // key with the same message.
        return "decoding failure: " + std::string(Json::describe(error.kind())) + " at " +
               Json::describePath(error.codingPath()) + ": " + error.description();
    } catch (const ClientFailure& failure) {
        // A client failure is compared only by which() as an integer.
        return "client failure " + std::to_string(static_cast<int>(failure.which()));
    } catch (const std::exception& error) {
        return std::string("other failure: ") + error.what();
    }
}

// From a record the screen keeps and from one it hands over alike.
template <class Model, class Record>
void expectTheRoundTripsModel(const Record& record) {
    // The round-trip result is the reference that both direct conversions must equal.
    const std::string reference =
        outcome([&] { return described(Models::ScreenData::roundTripConversion<Model>(record)); });
    // Converts from the const record, which the caller keeps.
    EXPECT_EQ(outcome([&] { return described(Models::ScreenData::convertPayload<Model>(record)); }), reference);
    // Passes a temporary copy so the call that receives an rvalue is checked too, while record
    // stays intact for the comparison.
    EXPECT_EQ(outcome([&] { return described(Models::ScreenData::convertPayload<Model>(Record(record))); }), reference);
}

// The meta member written as a fragment, without braces, so it can be spliced into each page body.
const std::string meta = R"("meta":{"dataVersion":"v42","collectedAt":"2025-02-20T18:00:00Z","dataTier":"sandbox"})";

// value is inserted raw, so callers pass quoted text, null or a bare number. more is spliced in
// just before the closing brace.
std::string figure(const std::string& value, const std::string& state = "fresh", const std::string& more = "") {
    return R"({"value":)" + value + R"(,"state":")" + state + R"(","stateReason":"collected","observedAt":)" +
           R"("2025-02-17T09:30:00Z","source":"collectors/broker/trades.json")" + more + "}";
}

// quantity is inserted raw, so a test can put any JSON there, including a non-object. price and
// value are always valid fresh figures.
std::string trade(const std::string& id, const std::string& quantity, const std::string& rest = "") {
    return R"({"id":")" + id +
           R"(","transactionDate":"2025-02-20","transactionType":"buy","symbol":"ASML",)"
           R"("market":"XAMS","quantity":)" +
           quantity + R"(,"price":)" + figure("\"671.20\"") + R"(,"value":)" + figure("\"6712.00\"") + rest + "}";
}

struct Page {
    const char* name;
    std::string body;
};

// gtest uses this to print a parameter, so a failure shows the case name and not the long body.
void PrintTo(const Page& page, std::ostream* out) { *out << page.name; }

class TradesPages : public testing::TestWithParam<Page> {};

TEST_P(TradesPages, ConvertAsTheRoundTripDoes) {
    // The table below covers the demo portfolio's kinds of trade as well as figures the model
    // refuses, each refused at its own place.
    expectTheRoundTripsModel<Models::TradesFixture>(received<Schemas::Trades>(GetParam().body));
}

// The demo portfolio's kinds of trade (every text, texts left out, stale and missing figures), and
// figures the model refuses at their place.
INSTANTIATE_TEST_SUITE_P(
    Table, TradesPages,
    testing::Values(
        Page{"demoKinds",
             "{" + meta + R"(,"items":[)" + trade("t-0001", figure("\"10\""), R"(,"tradeState":"settled")") + "," +
                 R"({"id":"t-0007","quantity":)" + figure("\"30\"") + R"(,"price":)" + figure("\"82.44\"") +
                 R"(,"value":)" + figure("\"2473.20\"") + R"(,"tradeState":"settled"},)" +
                 trade("t-0018", figure("\"30\"", "stale", R"(,"currency":"EUR")")) + "," +
                 R"({"id":"t-0023","quantity":{"value":null,"state":"missing","stateReason":"not_supplied",)"
                 R"("observedAt":null,"source":null},"price":)" +
                 figure("null", "missing") + R"(,"value":)" + figure("null", "missing") + "}]," +
                 R"("nextCursor":"c-2"})"},
        Page{"empty", "{" + meta + R"(,"items":[]})"},
        Page{"datesInEveryForm",
             "{" + meta + R"(,"items":[)" +
                 trade("t-1",
                       R"({"value":"1","state":"fresh","stateReason":"r","observedAt":"2025-02-17T09:30:00.25Z"})") +
                 "," +
                 trade("t-2",
                       R"({"value":"1","state":"fresh","stateReason":"r","observedAt":"2025-02-17T11:30:00+02:00"})") +
                 "]}"},
        Page{"figureNotAnObject",
             "{" + meta + R"(,"items":[)" + trade("t-1", figure("\"1\"")) + "," + trade("t-2", R"("12")") + "]}"},
        Page{"figureNull", "{" + meta + R"(,"items":[)" + trade("t-1", "null") + "]}"},
        Page{"figureArray", "{" + meta + R"(,"items":[)" + trade("t-1", "[1]") + "]}"},
        Page{"stateMissing", "{" + meta + R"(,"items":[)" + trade("t-1", R"({"value":"1","stateReason":"r"})") + "]}"},
        Page{"stateUnknown", "{" + meta + R"(,"items":[)" + trade("t-1", figure("\"1\"", "Fresh")) + "]}"},
        Page{"valueANumber", "{" + meta + R"(,"items":[)" + trade("t-1", figure("1")) + "]}"},
        Page{"dateOnly",
             "{" + meta + R"(,"items":[)" +
                 trade("t-1", R"({"value":"1","state":"fresh","stateReason":"r","observedAt":"2025-02-17"})") + "]}"},
        Page{"dateANumber", "{" + meta + R"(,"items":[)" +
                                trade("t-1", R"({"value":"1","state":"fresh","stateReason":"r","observedAt":5})") +
                                "]}"},
        Page{"failureInALaterFigure", "{" + meta + R"(,"items":[)" + trade("t-1", figure("\"1\"")) + "," +
                                          R"({"id":"t-2","quantity":)" + figure("\"1\"") +
                                          R"(,"price":{"state":"fresh"},"value":5}]})"}),
    TestSupport::CaseName{});

// Records changed in code can hold values that the JSON text cannot produce.
TEST(TradesPages, RecordsMadeInCodeConvertAsTheRoundTripDoes) {
    Schemas::Trades page =
        received<Schemas::Trades>("{" + meta + R"(,"items":[)" + trade("t-1", figure("\"1\"")) + "]}");
    expectTheRoundTripsModel<Models::TradesFixture>(page);

    // A collection time the contract's form writes but does not read back: year 10000.
    Schemas::Trades late = page;
    // The year 10000 can be written in the contract's form but not read back, so the round trip's
    // reading of that time becomes part of the reference.
    late.meta.collectedAt = Time::instantFromMilliseconds(253'402'300'800'000);
    expectTheRoundTripsModel<Models::TradesFixture>(late);

    Schemas::Trades odd = page;
    // value1 holds a raw Json::Value, so the price can be replaced by an object with a stale state
    // and an empty reason. The value figure can be made a bare boolean.
    odd.items[0].price.value1 = Json::Value(Json::Object{{"value", "1"}, {"state", "stale"}, {"stateReason", ""}});
    odd.items[0].value.value1 = Json::Value(true);
    // Building the string with an explicit length of 8 keeps the embedded NUL, which a string
    // literal alone would cut off.
    odd.items[0].symbol = std::string("with\0nul", 8);
    expectTheRoundTripsModel<Models::TradesFixture>(odd);
}

// identity supplies the id, keyed and setPosition members. more is spliced in before the closing
// brace.
std::string payout(const std::string& identity, const std::string& more = "") {
    return "{" + identity + R"(,"paidOn":"2025-01-15","symbol":"JNJ","market":"XNYS","amount":)" +
           figure("\"124.00\"", "fresh", R"(,"currency":"USD")") + more + "}";
}

class PayoutsPages : public testing::TestWithParam<Page> {};

TEST_P(PayoutsPages, ConvertAsTheRoundTripDoes) {
    expectTheRoundTripsModel<Models::PayoutsFixture>(received<Schemas::Payouts>(GetParam().body));
}

// identityBroken gives the second payout an ID while it is unkeyed. withoutAmount drops a required
// figure. notAnObject makes an item plain text. figureRefused gives an amount with no state. In
// each case both conversions must fail alike.
INSTANTIATE_TEST_SUITE_P(
    Table, PayoutsPages,
    testing::Values(
        Page{"keyedAndUnkeyed", "{" + meta + R"(,"items":[)" + payout(R"("id":"P-7","keyed":true,"setPosition":null)") +
                                    "," + payout(R"("id":null,"keyed":false,"setPosition":12)") +
                                    R"(],"nextCursor":"c-9"})"},
        Page{"identityBroken", "{" + meta + R"(,"items":[)" + payout(R"("id":"P-7","keyed":true,"setPosition":null)") +
                                   "," + payout(R"("id":"P-8","keyed":false,"setPosition":2)") + "]}"},
        Page{"withoutAmount", "{" + meta + R"(,"items":[{"id":"P-1","keyed":true,"setPosition":null}]})"},
        Page{"notAnObject", "{" + meta + R"(,"items":["P-1"]})"},
        Page{"figureRefused",
             "{" + meta + R"(,"items":[)" + R"({"id":"P-1","keyed":true,"setPosition":null,"amount":{"value":"1"}}]})"},
        Page{"unknownKeysIgnored", "{" + meta + R"(,"items":[)" +
                                       payout(R"("id":"P-7","keyed":true,"setPosition":null)", R"(,"extra":[1])") +
                                       "]}"}),
    TestSupport::CaseName{});

}  // namespace

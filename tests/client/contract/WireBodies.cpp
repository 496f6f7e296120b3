/*
 * Builds the sample bodies the contract tests decode, and the helpers that edit and code them.
 * Each sample is parsed afresh from text put together out of shared fragments, so an edit never
 * leaks into another case. with and without take a document by value, walk a CodingPath to the
 * parent of its last step and return the edited copy, throwing std::logic_error when the place is
 * not there. reencodeAs makes a Coding for one record type through the shared date transcoder, and
 * expectRefusal runs one that must throw.
 */
#include "tests/client/contract/WireBodies.hpp"

#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/ProblemRecords.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace WireBodies {

namespace {

// Spliced as a member into every sample but health; callers supply the brace or comma around it.
const std::string meta =
    R"("meta":{"dataVersion":"v42","collectedAt":"2025-03-01T08:30:00.000Z","dataTier":"sandbox"})";

// Amounts go out as JSON strings, not numbers; for example, money("1") gives a value of "1" with
// currency EUR.
std::string money(const std::string& amount) {
    return R"({"value":")" + amount + R"(","currency":"EUR","state":"fresh","stateReason":"ok"})";
}

std::string figure(const std::string& amount) {
    return R"({"value":")" + amount + R"(","state":"stale","stateReason":"late"})";
}

// All holdings share one label and set of values; only the id differs.
std::string holding(const std::string& id) {
    return R"({"id":")" + id + R"(","label":{"code":"ABC","market":"XAMS","name":"Abc N.V."},"quantity":)" +
           figure("10") + R"(,"value":)" + money("120.50") + R"(,"price":)" + figure("12.05") + R"(,"totalGain":)" +
           money("20.50") + R"(,"totalGainPercent":)" + figure("20.5") + "}";
}

// Follows `path` but its last step; a missing step is a fault of the test itself.
Json::Value& parentOf(Json::Value& document, const Json::CodingPath& path) {
    // The loop stops one step short, so a one-step path returns the document itself.
    Json::Value* place = &document;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (const std::string* key = path[i].key()) {
            Json::Object* object = place->ifObject();
            place = object != nullptr ? object->find(*key) : nullptr;
        } else {
            Json::Array* array = place->ifArray();
            // An index past the end, or an index step on a non-array, gives null instead of
            // reading out of range.
            place = array != nullptr && *path[i].index() < array->size() ? &(*array)[*path[i].index()] : nullptr;
        }
        if (place == nullptr) {
            throw std::logic_error("no such place in the sample: " + Json::describePath(path));
        }
    }
    return *place;
}

}  // namespace

// Created on first call and shared by every Coding, since a function-local static is initialised
// once.
const ContractDateTranscoder& dates() {
    static const ContractDateTranscoder transcoder;
    return transcoder;
}

Json::Value overview() {
    return Json::parse(
        "{" + meta + R"(,"portfolio":{"id":"p1","name":"Pension","currency":"EUR","accessLost":false},)" +
        R"("settings":{"valuationDate":"2025-02-28","performanceStart":"2025-01-01",)" +
        R"("performanceEnd":"2025-02-28","includeSales":true,"consolidated":false,"grouping":"market"},)" +
        R"("totalValue":)" + money("1000.00") + R"(,"cash":[{"id":"c1","value":)" + money("10.00") +
        R"(,"verification":"verified"}],"performance":{"verified":true,"capitalGain":)" + money("1") +
        R"(,"capitalGainPercent":)" + figure("2") + R"(,"payoutGain":)" + money("3") + R"(,"payoutGainPercent":)" +
        figure("4") + R"(,"currencyGain":)" + money("5") + R"(,"currencyGainPercent":)" + figure("6") +
        R"(,"totalGain":)" + money("7") + R"(,"totalGainPercent":)" + figure("8") + R"(},"holdings":[)" +
        holding("h1") + "," + holding("h2") + "," + holding("h3") + "]}");
}

Json::Value portfolios() {
    return Json::parse(
        "{" + meta + R"(,"items":[{"id":"p1","name":"Pension","currency":"EUR","accessLost":false,"value":)" +
        money("1000.00") + R"(},{"id":"p2","name":"Savings","currency":"USD","accessLost":true,"value":)" + money("0") +
        "}]}");
}

Json::Value holdingDetail() { return Json::parse("{" + meta + R"(,"holding":)" + holding("h1") + "}"); }

// The second trade carries only id and the three figures; the cursor text holds a slash and equals
// signs.
Json::Value trades() {
    return Json::parse("{" + meta + R"(,"items":[{"id":"t1","transactionDate":"2025-02-03","transactionType":"buy",)" +
                       R"("symbol":"ABC","market":"XAMS","quantity":)" + figure("10") + R"(,"price":)" + figure("12") +
                       R"(,"value":)" + figure("120") + R"(,"tradeState":"settled"},{"id":"t2","quantity":)" +
                       figure("1") + R"(,"price":)" + figure("2") + R"(,"value":)" + figure("2") +
                       R"(}],"nextCursor":"c/2=="})");
}

Json::Value payouts() {
    return Json::parse("{" + meta + R"(,"items":[{"id":"d1","amount":)" + money("3.10") +
                       R"(,"paidOn":"2025-02-01"}],"nextCursor":"next"})");
}

// Only the first source has observedAt, so both its present and absent forms are in the sample.
Json::Value dataStatus() {
    return Json::parse("{" + meta +
                       R"(,"sources":[{"source":"broker","scope":"p1","state":"fresh","stateReason":"ok",)" +
                       R"("observedAt":"2025-03-01T08:00:00.000Z","settingsLabel":"Broker"},{"source":"prices",)" +
                       R"("scope":"all","state":"missing","stateReason":"never seen","settingsLabel":"Prices"}],)" +
                       R"("heldBack":2,"excluded":1,"outsideClaim":[{"scope":"p1","source":"broker",)" +
                       R"("settingsLabel":"Broker","field":"cash"}]})");
}

// The two raw literals join at compile time before meta is appended with +.
Json::Value problem() {
    return Json::parse(R"({"type":"https://errors.example/not-found","title":"Not found","status":404,)"
                       R"("detail":"No such portfolio","instance":"/app/v1/portfolios/p9","requestId":"r-1",)" +
                       meta + "}");
}

Json::Value health() {
    return Json::parse(
        R"({"status":"ok","commit":"abc123","collectedAt":"2025-03-01T08:30:00.000Z","minimumAppBuild":12})");
}

// A key step on an object adds or replaces the member; an index step must name an existing
// element, so with cannot append to an array.
Json::Value with(Json::Value document, const Json::CodingPath& path, Json::Value value) {
    Json::Value& parent = parentOf(document, path);
    if (const std::string* key = path.back().key(); key != nullptr && parent.isObject()) {
        parent.ifObject()->set(*key, std::move(value));
    } else if (path.back().isIndex() && parent.isArray() && *path.back().index() < parent.ifArray()->size()) {
        (*parent.ifArray())[*path.back().index()] = std::move(value);
    } else {
        throw std::logic_error("no such place in the sample: " + Json::describePath(path));
    }
    return document;
}

// Only object keys can be removed: an index step, a non-object parent or an absent key throws, so
// a misspelt path fails the test instead of leaving the body as it was.
Json::Value without(Json::Value document, const Json::CodingPath& path) {
    Json::Value& parent = parentOf(document, path);
    const std::string* key = path.back().key();
    if (key == nullptr || !parent.isObject() || !parent.ifObject()->contains(*key)) {
        throw std::logic_error("no such key in the sample: " + Json::describePath(path));
    }
    // Rebuilds the object from the other entries rather than erasing in place, then assigns it
    // through the reference into the copy.
    Json::Object kept;
    for (const auto& [name, entry] : *parent.ifObject()) {
        if (name != *key) {
            kept.set(name, entry);
        }
    }
    parent = std::move(kept);
    return document;
}

template <class Record>
Coding reencodeAs() {
    // The lambda captures nothing and fetches dates() at each call. A body that does not fit the
    // record makes decode throw, which expectRefusal relies on.
    return [](const Json::Value& body) { return Json::encode(Json::decode<Record>(body, &dates()), &dates()); };
}

// The template is defined only in this file, so each record type the tests name needs an
// instantiation here or the link fails.
template Coding reencodeAs<Components::Schemas::Overview>();
template Coding reencodeAs<Components::Schemas::Portfolios>();
template Coding reencodeAs<Components::Schemas::HoldingDetail>();
template Coding reencodeAs<Components::Schemas::Trades>();
template Coding reencodeAs<Components::Schemas::Payouts>();
template Coding reencodeAs<Components::Schemas::DataStatus>();
template Coding reencodeAs<Components::Schemas::Problem>();
template Coding reencodeAs<Components::Schemas::Health>();

// A Coding that returns counts as a failure. A throw must match kind and path, and must match the
// description only when the refusal gives one.
void expectRefusal(const Refusal& refusal) {
    try {
        (void)refusal.coding(refusal.body);
        ADD_FAILURE() << "decoded";
    } catch (const Json::DecodingError& error) {
        EXPECT_EQ(error.kind(), refusal.kind) << error.what();
        EXPECT_EQ(error.codingPath(), refusal.path) << error.what();
        if (!refusal.description.empty()) {
            EXPECT_EQ(error.description(), refusal.description);
        }
    }
}

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// Builds the decoder's text for extra keys; for example, unknownKeys(2) ends "found 2 unknown keys
// during decoding".
std::string unknownKeys(int count) {
    return "Additional properties are disabled, but found " + std::to_string(count) + " unknown keys during decoding";
}

}  // namespace WireBodies

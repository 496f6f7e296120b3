#pragma once

#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/CodingPath.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Value.hpp"

#include <functional>
#include <ostream>
#include <string>

// Sample response bodies as the service sends them, and small edits to make faulty ones. The
// date-times carry three fractional digits, so re-encoding a decoded sample gives the sample.
namespace WireBodies {

const ContractDateTranscoder& dates();

Json::Value overview();    // one cash entry, three holdings
Json::Value portfolios();  // two summaries
Json::Value holdingDetail();
Json::Value trades();  // a trade with every member, one with only the required ones, a cursor
Json::Value payouts();
Json::Value dataStatus();  // two sources, one outside claim
Json::Value problem();     // every member present
Json::Value health();      // every member present

// The document with the value at `path` set (added when the last step is a new key).
[[nodiscard]] Json::Value with(Json::Value document, const Json::CodingPath& path, Json::Value value);
[[nodiscard]] Json::Value without(Json::Value document, const Json::CodingPath& path);

// Decodes a body as one record type with the contract's date-time coding, or re-encodes it.
using Coding = std::function<Json::Value(const Json::Value&)>;

template <class Record>
[[nodiscard]] Coding reencodeAs();

// A body that must not decode: the failure's kind and coding path, and its description when given.
struct Refusal {
    const char* name;
    Json::Value body;
    Coding coding;
    Json::DecodingError::Kind kind;
    Json::CodingPath path;
    std::string description = {};
};

void expectRefusal(const Refusal& refusal);
void PrintTo(const Refusal& refusal, std::ostream* out);

[[nodiscard]] std::string unknownKeys(int count);

}  // namespace WireBodies

#pragma once

#include "platform/json/Value.hpp"

#include <string_view>

// The inner rules of figures and payout records, which decoding does not enforce because the wire
// types hold them as free-form JSON. Every broken rule fails with ClientFailure::invalidResponse;
// nothing is changed. JSON types count strictly: 0 and 1 are not booleans, true is not an integer.

// Walks a whole response body: every object that has the key "keyed" is held to the payout-record
// rule; every object under a figure key is checked as a figure (and not walked further); other
// objects are walked, and so are arrays whose elements are all objects. Nesting deeper than the
// parser allows fails.
void checkContract(const Json::Object& object, std::string_view operationId);

// Whether the contract places a figure under `key`.
[[nodiscard]] bool isFigureKey(std::string_view key);

// A payout row: exactly "id", "keyed", "setPosition", "paidOn", "symbol", "market", "amount";
// a keyed row has a non-empty id and no set position, an unkeyed row no id and a position above 0.
void checkKeyedRecord(const Json::Object& record);

// A figure: "value", "state", "stateReason", "observedAt", "source", and "currency" only where
// currency is allowed. A missing or withheld ("outside_claim") figure has no value; any other has
// a decimal value and, where required, a three-letter currency.
void checkFigure(const Json::Object& figure, bool allowsCurrency, bool requiresCurrency);

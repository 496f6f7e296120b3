/*
 * Checks a parsed response body against the contract's inner rules by a recursive walk:
 * checkObject descends objects and all-object arrays, and hands objects holding "keyed" to
 * checkKeyedRecord and objects under figure keys to checkFigure, with currency rules taken from
 * the key and the operation. The first broken rule ends the whole check through require; the body
 * itself is only read.
 */
#include "client/session/ContractCheck.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Parse.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The figure keys; every key of every object walked is looked up, so the set is a constant one
// that a lookup runs through by length, without hashing the key.
bool isFigureKey(std::string_view key) {
    static constexpr std::array<std::string_view, 13> keys{
        "value",
        "totalValue",
        "quantity",
        "price",
        "amount",
        "capitalGain",
        "capitalGainPercent",
        "payoutGain",
        "payoutGainPercent",
        "currencyGain",
        "currencyGainPercent",
        "totalGain",
        "totalGainPercent",
    };
    for (const std::string_view figureKey : keys) {
        if (figureKey.size() == key.size() && figureKey == key) {
            return true;
        }
    }
    return false;
}

namespace {

using Json::Object;
using Json::Value;

// Every rule in this file fails through here, so all broken rules raise the same
// ClientFailure::invalidResponse and the caller cannot tell which one failed.
void require(bool rule) {
    if (!rule) {
        throw ClientFailure::invalidResponse;
    }
}

struct CurrencyFlags {
    bool allowsCurrency;
    bool requiresCurrency;
};

// The order matters: "quantity", any "...Percent" key and every figure under listTrades never
// carry a currency; "price" may; every other figure key must once it has a value. So "amount"
// under another operation gives {true, true}, and "capitalGainPercent" gives {false, false}.
CurrencyFlags currencyFlags(std::string_view key, std::string_view operationId) {
    if (key == "quantity" || key.ends_with("Percent") || operationId == "listTrades") {
        return {false, false};
    }
    if (key == "price") {
        return {true, false};
    }
    return {true, true};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -?[0-9]+(\.[0-9]+)? over the whole text.
bool isDecimalText(std::string_view text) {
    // A leading minus is skipped before the first digit run, so "12", "-0.5" and "007" pass, while
    // "", "-", "1.", ".5", "+1" and "1e3" fail.
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const auto digitRun = [&] {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at])) ++at;
        return at > start;
    };
    if (!digitRun()) return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digitRun()) return false;
    }
    return at == text.size();
}

// [A-Z]{3} over the whole text.
bool isCurrencyCode(std::string_view text) {
    if (text.size() != 3) return false;
    for (const char c : text) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

bool isNonEmptyText(const Value* value) { return value != nullptr && value->isString() && !value->ifString()->empty(); }

bool isNullOrText(const Value* value) { return value != nullptr && (value->isNull() || value->isString()); }

// Uses the contract's date decoder as the test and turns its ClientFailure into false, so a badly
// formed date is refused through require like every other rule.
bool readsAsDateTime(std::string_view text) {
    try {
        (void)ContractDateTranscoder{}.decode(text);
        return true;
    } catch (const ClientFailure&) {
        return false;
    }
}

void checkObject(const Object& object, std::string_view operationId, std::size_t depth);

// Every element is looked at before any is checked, so an array with a non-object element is
// skipped as a whole rather than checked in part; an empty array passes both loops without any
// check.
void checkElements(const Json::Array& array, std::string_view operationId, std::size_t depth) {
    for (const Value& element : array) {
        if (!element.isObject()) {
            return;  // a mixed array is not looked at
        }
    }
    for (const Value& element : array) {
        checkObject(*element.ifObject(), operationId, depth + 1);
    }
}

// `depth` counts nesting as the parser does, the top-level object being level 1.
void checkObject(const Object& object, std::string_view operationId, std::size_t depth) {
    // Checked on entry to each object, so a body nested past the parser's limit fails here even
    // when no rule inside it is broken.
    require(depth <= Json::maximumNestingDepth);
    // The record rule runs first, and the loop below still visits the record's fields, so its
    // "amount" object is then also checked as a figure with the operation's currency flags.
    if (object.contains("keyed")) {
        checkKeyedRecord(object);
    }
    for (const auto& [key, value] : object) {
        if (const Object* child = value.ifObject()) {
            // A figure key counts only when its value is an object; a figure is checked, not
            // walked, so objects inside it are never looked at.
            if (isFigureKey(key)) {
                const CurrencyFlags flags = currencyFlags(key, operationId);
                checkFigure(*child, flags.allowsCurrency, flags.requiresCurrency);
            } else {
                checkObject(*child, operationId, depth + 1);
            }
        } else if (const Json::Array* array = value.ifArray()) {
            checkElements(*array, operationId, depth + 1);
        }
    }
}

}  // namespace

void checkContract(const Object& object, std::string_view operationId) { checkObject(object, operationId, 1); }

void checkKeyedRecord(const Object& record) {
    static constexpr std::array<std::string_view, 7> recordKeys{"id",     "keyed",  "setPosition", "paidOn",
                                                                "symbol", "market", "amount"};
    require(record.size() == recordKeys.size());
    for (const std::string_view key : recordKeys) {
        require(record.contains(key));
    }

    // The size and key checks above make every find here hit, so the results are dereferenced
    // without a null check.
    const bool* keyed = record.find("keyed")->ifBool();
    require(keyed != nullptr);
    const Value& id = *record.find("id");
    const Value& setPosition = *record.find("setPosition");
    if (*keyed) {
        require(isNonEmptyText(&id) && setPosition.isNull());
    } else {
        const std::int64_t* position = setPosition.ifInteger();
        // Needs a strict integer above zero: 0, -1, "1" and true all fail.
        require(id.isNull() && position != nullptr && *position > 0);
    }

    for (const std::string_view key : {"paidOn", "symbol", "market"}) {
        require(isNullOrText(record.find(key)));
    }
    require(record.find("amount")->isObject());
}

void checkFigure(const Object& figure, bool allowsCurrency, bool requiresCurrency) {
    // Each key is looked up once, in the order the service writes them; every failure is the
    // same, so the order of the rules is free.
    static const std::array<Json::Text, 6> keys{"value", "state", "stateReason", "observedAt", "source", "currency"};
    std::size_t hint = 0;
    const Value* value = figure.find(keys[0], hint);
    const Value* stateValue = figure.find(keys[1], hint);
    const Value* stateReason = figure.find(keys[2], hint);
    const Value* observedAt = figure.find(keys[3], hint);
    const Value* source = figure.find(keys[4], hint);
    const Value* currency = figure.find(keys[5], hint);
    require(value != nullptr && stateValue != nullptr && stateReason != nullptr && observedAt != nullptr &&
            source != nullptr);
    constexpr std::size_t requiredKeys = 5;
    // Five required keys plus an optional currency, so any other key makes the count too high and
    // fails.
    require(figure.size() == requiredKeys + (currency != nullptr ? 1 : 0));
    require(currency == nullptr || allowsCurrency);

    const Json::Text* state = stateValue->ifString();
    require(state != nullptr && (*state == "fresh" || *state == "stale" || *state == "missing"));
    require(isNonEmptyText(stateReason));

    // A withheld figure must have no value whatever its state: {"state": "fresh", "stateReason":
    // "outside_claim", "value": null} passes.
    if (*state == "missing" || *stateReason->ifString() == "outside_claim") {
        require(value->isNull());
    } else {
        require(value->isString() && isDecimalText(*value->ifString()));
        // Currency is demanded only of a figure that has a value; a figure without one may still
        // carry it where allowed.
        require(currency != nullptr || !requiresCurrency);
    }

    if (currency != nullptr) {
        require(currency->isString() && isCurrencyCode(*currency->ifString()));
    }

    require(source->isNull() || isNonEmptyText(source));

    // A date, when not null, must read as one with the contract's decoder.
    require(observedAt->isNull() || (observedAt->isString() && readsAsDateTime(*observedAt->ifString())));
}

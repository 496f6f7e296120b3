#include "client/session/ContractCheck.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Parse.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace {

using Json::Object;
using Json::Value;

void require(bool rule) {
    if (!rule) {
        throw ClientFailure::invalidResponse;
    }
}

const std::unordered_set<std::string_view>& figureKeys() {
    static const std::unordered_set<std::string_view> keys{
        "value", "totalValue", "quantity", "price", "amount",
        "capitalGain", "capitalGainPercent", "payoutGain", "payoutGainPercent",
        "currencyGain", "currencyGainPercent", "totalGain", "totalGainPercent",
    };
    return keys;
}

struct CurrencyFlags {
    bool allowsCurrency;
    bool requiresCurrency;
};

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

bool isNonEmptyText(const Value* value) {
    return value != nullptr && value->isString() && !value->ifString()->empty();
}

bool isNullOrText(const Value* value) { return value != nullptr && (value->isNull() || value->isString()); }

bool readsAsDateTime(std::string_view text) {
    try {
        (void)ContractDateTranscoder{}.decode(text);
        return true;
    } catch (const ClientFailure&) {
        return false;
    }
}

void checkObject(const Object& object, std::string_view operationId, std::size_t depth);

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
    require(depth <= Json::maximumNestingDepth);
    if (object.contains("keyed")) {
        checkKeyedRecord(object);
    }
    for (const auto& [key, value] : object) {
        if (const Object* child = value.ifObject()) {
            if (figureKeys().contains(key)) {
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

    const bool* keyed = record.find("keyed")->ifBool();
    require(keyed != nullptr);
    const Value& id = *record.find("id");
    const Value& setPosition = *record.find("setPosition");
    if (*keyed) {
        require(isNonEmptyText(&id) && setPosition.isNull());
    } else {
        const std::int64_t* position = setPosition.ifInteger();
        require(id.isNull() && position != nullptr && *position > 0);
    }

    for (const std::string_view key : {"paidOn", "symbol", "market"}) {
        require(isNullOrText(record.find(key)));
    }
    require(record.find("amount")->isObject());
}

void checkFigure(const Object& figure, bool allowsCurrency, bool requiresCurrency) {
    static constexpr std::array<std::string_view, 5> requiredKeys{"value", "state", "stateReason", "observedAt",
                                                                  "source"};
    for (const std::string_view key : requiredKeys) {
        require(figure.contains(key));
    }
    const Value* currency = figure.find("currency");
    require(figure.size() == requiredKeys.size() + (currency != nullptr ? 1 : 0));
    require(currency == nullptr || allowsCurrency);

    const Json::Text* state = figure.find("state")->ifString();
    require(state != nullptr && (*state == "fresh" || *state == "stale" || *state == "missing"));
    const Value* stateReason = figure.find("stateReason");
    require(isNonEmptyText(stateReason));

    const Value& value = *figure.find("value");
    if (*state == "missing" || *stateReason->ifString() == "outside_claim") {
        require(value.isNull());
    } else {
        require(value.isString() && isDecimalText(*value.ifString()));
        require(currency != nullptr || !requiresCurrency);
    }

    if (currency != nullptr) {
        require(currency->isString() && isCurrencyCode(*currency->ifString()));
    }

    const Value* source = figure.find("source");
    require(source->isNull() || isNonEmptyText(source));

    const Value& observedAt = *figure.find("observedAt");
    require(observedAt.isNull() || (observedAt.isString() && readsAsDateTime(*observedAt.ifString())));
}

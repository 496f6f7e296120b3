#pragma once

#include "platform/json/Enumeration.hpp"
#include "platform/json/RecordShape.hpp"
#include "platform/time/Instant.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Models {

// One reported number as the app shows it: its decimal text, currency, the freshness the service
// supplies and why, and where and when it was observed. Decoded only.
struct Figure {
    // Supplied by the service; the app never works it out.
    enum class State { fresh, stale, missing };
    friend constexpr auto enumerationCases(State) {
        return std::to_array<Json::EnumCase<State, std::string_view>>(
            {{State::fresh, "fresh"}, {State::stale, "stale"}, {State::missing, "missing"}});
    }

    std::optional<std::string> value;
    std::optional<std::string> currency;
    State state{};
    std::string stateReason;
    std::optional<Time::Instant> observedAt;
    std::optional<std::string> source;

    // "Missing" for a missing figure or one without a value; otherwise the two-decimal value,
    // then a blank and the currency when there is one.
    [[nodiscard]] std::string displayText() const;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(
            Json::field(&Figure::value, "value"), Json::field(&Figure::currency, "currency"),
            Json::field(&Figure::state, "state"), Json::field(&Figure::stateReason, "stateReason"),
            Json::field(&Figure::observedAt, "observedAt"), Json::field(&Figure::source, "source"));
    }
};
void jsonDecode(const Json::Decoder& decoder, Figure& figure);

}  // namespace Models

#pragma once

#include "platform/json/Enumeration.hpp"

#include <array>
#include <string_view>

namespace Components::Schemas {

// The freshness of a source's data.
enum class State { fresh, stale, missing };

constexpr auto enumerationCases(State) {
    return std::to_array<Json::EnumCase<State, std::string_view>>(
        {{State::fresh, "fresh"}, {State::stale, "stale"}, {State::missing, "missing"}});
}

}  // namespace Components::Schemas

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Json {

// A case of a closed enumeration and its raw value (a text, or an integer).
template <class E, class Raw>
struct EnumCase {
    E value;
    Raw raw;
};

// An enumeration lists its cases in declaration order through a constexpr function found by
// argument-dependent lookup:
//
//   constexpr std::array<Json::EnumCase<State, std::string_view>, 3> enumerationCases(State);
//
// (declared as a friend inside the record for an enumeration nested in one).
template <class E>
concept Enumeration = std::is_enum_v<E> && requires(E e) { enumerationCases(e); };

template <Enumeration E>
using RawValueType = std::remove_cvref_t<decltype(enumerationCases(E{})[0].raw)>;

template <Enumeration E>
[[nodiscard]] constexpr RawValueType<E> rawValue(E value) {
    for (const auto& entry : enumerationCases(value)) {
        if (entry.value == value) {
            return entry.raw;
        }
    }
    return enumerationCases(value)[0].raw;  // unreachable for a declared case
}

// The case whose raw value is exactly `raw` (case counts, nothing trimmed), or nothing.
template <Enumeration E>
[[nodiscard]] constexpr std::optional<E> fromRawValue(RawValueType<E> raw) {
    for (const auto& entry : enumerationCases(E{})) {
        if (entry.raw == raw) {
            return entry.value;
        }
    }
    return std::nullopt;
}

template <Enumeration E>
[[nodiscard]] constexpr auto allCases() {
    constexpr auto cases = enumerationCases(E{});
    std::array<E, cases.size()> values{};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        values[i] = cases[i].value;
    }
    return values;
}

}  // namespace Json

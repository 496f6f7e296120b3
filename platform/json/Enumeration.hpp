#pragma once

#include <array>
#include <cstddef>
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
// argument-dependent lookup, its table's size counted from the cases given:
//
//   constexpr auto enumerationCases(State) {
//       return std::to_array<Json::EnumCase<State, std::string_view>>(
//           {{State::fresh, "fresh"}, {State::stale, "stale"}, {State::missing, "missing"}});
//   }
//
// (declared as a friend inside the record for an enumeration nested in one).
template <class E>
concept Enumeration = std::is_enum_v<E> && requires(E e) {
    enumerationCases(e);
};

template <Enumeration E>
using RawValueType = std::remove_cvref_t<decltype(enumerationCases(E{})[0].raw)>;

namespace enumerationCheck {

// A table larger than the cases written into it ends in value-initialised entries: the first
// case again, with an empty text.
template <class Cases>
constexpr bool eachCaseOnce(const Cases& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(cases[i].raw)>, std::string_view>) {
            if (cases[i].raw.empty()) {
                return false;
            }
        }
        for (std::size_t j = i + 1; j < cases.size(); ++j) {
            if (cases[i].value == cases[j].value || cases[i].raw == cases[j].raw) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace enumerationCheck

// The enumeration's table, checked to hold each case once.
template <Enumeration E>
[[nodiscard]] constexpr auto casesOf() {
    constexpr auto cases = enumerationCases(E{});
    static_assert(enumerationCheck::eachCaseOnce(cases),
                  "the enumeration table has an empty or repeated case: let std::to_array count its cases");
    return cases;
}

template <Enumeration E>
[[nodiscard]] constexpr RawValueType<E> rawValue(E value) {
    constexpr auto cases = casesOf<E>();
    for (const auto& entry : cases) {
        if (entry.value == value) {
            return entry.raw;
        }
    }
    return cases[0].raw;  // unreachable for a declared case
}

// The case whose raw value is exactly `raw` (case counts, nothing trimmed), or nothing.
template <Enumeration E>
[[nodiscard]] constexpr std::optional<E> fromRawValue(RawValueType<E> raw) {
    for (const auto& entry : casesOf<E>()) {
        if (entry.raw == raw) {
            return entry.value;
        }
    }
    return std::nullopt;
}

template <Enumeration E>
[[nodiscard]] constexpr auto allCases() {
    constexpr auto cases = casesOf<E>();
    std::array<E, cases.size()> values{};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        values[i] = cases[i].value;
    }
    return values;
}

}  // namespace Json

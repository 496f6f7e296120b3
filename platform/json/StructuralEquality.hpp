#pragma once

// Structural equality and hashing of values by their C++ type, following the same member lists as
// the JSON coding. Texts compare by canonical equivalence; date-times by instant; optionals,
// arrays and tagged unions (std::variant, case position = alternative index) by their parts;
// records member by member in declaration order. Members of single-case enumerations never make
// two records differ, yet still feed their raw value. Record headers do not include this: a
// record's source file does, and so do the few headers whose own templates compare or hash.

#include "platform/json/Enumeration.hpp"
#include "platform/json/Hasher.hpp"
#include "platform/json/RecordShape.hpp"
#include "platform/json/TypeTraits.hpp"
#include "platform/json/UnicodeText.hpp"
#include "platform/json/Value.hpp"
#include "platform/time/Instant.hpp"

#include <bit>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Json {

namespace structural {

using traits::IsKeyedShape;
using traits::IsOptional;
using traits::IsVariant;
using traits::IsVector;

template <class T>
concept SingleCaseEnumeration = Enumeration<T> &&(enumerationCases(T{}).size() == 1);

template <class T>
concept HasOwnEquality = requires(const T& a, const T& b) {
    { a == b } -> std::convertible_to<bool>;
};

template <class T>
concept HasOwnHashing = requires(Hasher& hasher, const T& value) {
    hashInto(hasher, value);
};

}  // namespace structural

template <class T>
bool valuesEqual(const T& left, const T& right);
template <class T>
void feedValue(Hasher& hasher, const T& value);

// The member list of a record: its JSON shape, or the member shape of a value without coding.
template <class T>
constexpr auto shapeOf() {
    return checkedShapeOf<T>();
}

// Member-by-member equality of a record; stops at the first difference.
template <class T>
bool recordsEqual(const T& left, const T& right) {
    static constexpr auto shape = shapeOf<T>();
    if constexpr (structural::IsKeyedShape<std::remove_cv_t<decltype(shape)>>::value) {
        return std::apply(
            [&](const auto&... field) {
                auto same = [&](const auto& f) {
                    using Member = typename std::remove_cvref_t<decltype(f)>::MemberType;
                    if constexpr (structural::SingleCaseEnumeration<Member>) {
                        return true;
                    } else {
                        return valuesEqual(left.*(f.member), right.*(f.member));
                    }
                };
                return (same(field) && ...);
            },
            shape.fields);
    } else {
        return std::apply([&](auto... part) { return (valuesEqual(left.*part, right.*part) && ...); }, shape.parts);
    }
}

template <class T>
void feedRecord(Hasher& hasher, const T& value) {
    static constexpr auto shape = shapeOf<T>();
    if constexpr (structural::IsKeyedShape<std::remove_cv_t<decltype(shape)>>::value) {
        std::apply([&](const auto&... field) { (feedValue(hasher, value.*(field.member)), ...); }, shape.fields);
    } else {
        std::apply([&](auto... part) { (feedValue(hasher, value.*part), ...); }, shape.parts);
    }
}

namespace structural {

template <class Variant, std::size_t... I>
bool variantPayloadsEqual(const Variant& left, const Variant& right, std::index_sequence<I...>) {
    bool equal = false;
    static_cast<void>(
        ((left.index() == I ? (equal = valuesEqual(std::get<I>(left), std::get<I>(right)), true) : false) || ...));
    return equal;
}

template <class Variant, std::size_t... I>
void feedVariantPayload(Hasher& hasher, const Variant& value, std::index_sequence<I...>) {
    static_cast<void>(((value.index() == I ? (feedValue(hasher, std::get<I>(value)), true) : false) || ...));
}

}  // namespace structural

template <class T>
bool valuesEqual(const T& left, const T& right) {
    if constexpr (std::is_same_v<T, std::string>) {
        return canonicallyEqual(left, right);
    } else if constexpr (std::is_same_v<T, Value>) {  // NOLINT(bugprone-branch-clone): the branches differ in type
        return left == right;
    } else if constexpr (structural::IsOptional<T>::value) {
        if (left.has_value() != right.has_value()) return false;
        return !left.has_value() || valuesEqual(*left, *right);
    } else if constexpr (structural::IsVector<T>::value) {
        if (left.size() != right.size()) return false;
        if (left.empty() || left.data() == right.data()) return true;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!valuesEqual(left[i], right[i])) return false;
        }
        return true;
    } else if constexpr (structural::IsVariant<T>::value) {
        if (left.index() != right.index()) return false;
        return structural::variantPayloadsEqual(left, right, std::make_index_sequence<std::variant_size_v<T>>{});
    } else if constexpr (structural::SingleCaseEnumeration<T>) {
        return true;
    } else if constexpr (structural::HasOwnEquality<T>) {
        return left == right;
    } else if constexpr (HasShape<T> || HasMemberShape<T>) {
        return recordsEqual(left, right);
    } else {
        static_assert(!sizeof(T*), "this type has no structural equality");
    }
}

template <class T>
void feedValue(Hasher& hasher, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        hasher.feedText(canonicalForm(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        hasher.feedByte(value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        hasher.feedInteger(value);
    } else if constexpr (std::is_same_v<T, double>) {
        hasher.feedDoubleBits(std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value));
    } else if constexpr (std::is_same_v<T, Time::Instant>) {
        hasher.feedInteger(Time::millisecondsSinceEpoch(value));
    } else if constexpr (std::is_same_v<T, Value>) {
        feedFreeForm(hasher, value);
    } else if constexpr (structural::IsOptional<T>::value) {
        hasher.feedByte(value ? 1 : 0);
        if (value) feedValue(hasher, *value);
    } else if constexpr (structural::IsVector<T>::value) {
        hasher.feedInteger(static_cast<std::int64_t>(value.size()));
        for (const auto& element : value) feedValue(hasher, element);
    } else if constexpr (structural::IsVariant<T>::value) {
        hasher.feedInteger(static_cast<std::int64_t>(value.index()));
        structural::feedVariantPayload(hasher, value, std::make_index_sequence<std::variant_size_v<T>>{});
    } else if constexpr (Enumeration<T>) {
        if constexpr (std::is_same_v<RawValueType<T>, std::int64_t>) {
            hasher.feedInteger(rawValue(value));
        } else {
            hasher.feedText(rawValue(value));
        }
    } else if constexpr (structural::HasOwnHashing<T>) {
        hashInto(hasher, value);
    } else if constexpr (HasShape<T> || HasMemberShape<T>) {
        feedRecord(hasher, value);
    } else {
        static_assert(!sizeof(T*), "this type has no structural hashing");
    }
}

// The hash value of a value: a fresh keyed hasher (seeded for hashed containers) fed with it.
template <class T>
[[nodiscard]] std::int64_t hashValue(const T& value, std::uint64_t seed = 0) {
    KeyedHasher hasher(keyFromSeed(seed));
    feedValue(hasher, value);
    return hasher.finish();
}

// For hashed containers: std::unordered_set<Meta, Json::ValueHash>.
struct ValueHash {
    template <class T>
    std::size_t operator()(const T& value) const {
        return static_cast<std::size_t>(hashValue(value));
    }
};

}  // namespace Json

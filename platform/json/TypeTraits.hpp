/*
 * Type tests that let generic coding, equality and hashing pick a path by a member's type:
 * optional, vector with any allocator, variant, or KeyedShape of any owner and fields. Each
 * primary template is false, and its partial specialisation makes the match true.
 */
#pragma once

#include "platform/json/RecordShape.hpp"

#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

// What generic coding, equality and hashing ask of a member's type.
namespace Json::traits {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<std::variant<T...>> : std::true_type {};

template <class T>
struct IsKeyedShape : std::false_type {};
template <class Owner, class NotOnTheWire, class... Fields>
struct IsKeyedShape<KeyedShape<Owner, NotOnTheWire, Fields...>> : std::true_type {};

// Depends on T, so a static_assert on it inside a discarded if constexpr branch fails only if that
// branch is instantiated.
template <class T>
inline constexpr bool alwaysFalse = false;

}  // namespace Json::traits

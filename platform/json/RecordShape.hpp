#pragma once

#include "platform/json/Hasher.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// The declaration of a record's JSON form. A record lists its members once, in declaration order,
// with their JSON keys; decoding, the strict check, encoding, equality and hashing all follow
// from that list. A member of type std::optional<X> is optional, every other member required.
// The list must name every data member: a member worked out from the others and deliberately not
// on the wire is marked with `.notOnTheWire(&Record::member)`, and plays no part in any of them.
//
//   struct Meta {
//       std::string dataVersion;
//       ...
//       static constexpr auto jsonShape() {
//           return Json::keyed(Json::field(&Meta::dataVersion, "dataVersion"), ...);
//       }
//   };

namespace Json {

template <class Owner, class T>
struct Field {
    using OwnerType = Owner;
    using MemberType = T;
    T Owner::*member;
    std::string_view key;
};

template <class Owner, class T>
[[nodiscard]] constexpr Field<Owner, T> field(T Owner::*member, std::string_view key) {
    return {member, key};
}

enum class UnknownKeys { refuse, ignore };

// A JSON object with one key per member.
template <class Owner, class... Fields>
struct KeyedShape {
    UnknownKeys unknownKeys;
    std::tuple<Fields...> fields;
    std::size_t derivedMembers = 0;

    template <class... Derived>
    [[nodiscard]] constexpr KeyedShape notOnTheWire(Derived Owner::*... members) const {
        return {unknownKeys, fields, derivedMembers + sizeof...(members)};
    }

    [[nodiscard]] static constexpr std::size_t fieldCount() { return sizeof...(Fields); }

    [[nodiscard]] constexpr std::array<std::string_view, sizeof...(Fields)> keys() const {
        return std::apply([](const auto&... f) { return std::array<std::string_view, sizeof...(Fields)>{f.key...}; },
                          fields);
    }
};

// A strict record: a key outside its known-key set fails decoding.
template <class First, class... Rest>
[[nodiscard]] constexpr auto keyed(First first, Rest... rest) {
    return KeyedShape<typename First::OwnerType, First, Rest...>{UnknownKeys::refuse, {first, rest...}};
}

// A record that reads its own keys and ignores every other key.
template <class First, class... Rest>
[[nodiscard]] constexpr auto keyedIgnoringUnknownKeys(First first, Rest... rest) {
    return KeyedShape<typename First::OwnerType, First, Rest...>{UnknownKeys::ignore, {first, rest...}};
}

// Parts that each read the whole value at the record's place and write into that same place.
template <class Owner, class... Parts>
struct AllOfShape {
    std::tuple<Parts Owner::*...> parts;
    static constexpr std::size_t derivedMembers = 0;

    [[nodiscard]] static constexpr std::size_t fieldCount() { return sizeof...(Parts); }
};

template <class Owner, class... Parts>
[[nodiscard]] constexpr auto allOf(Parts Owner::*... parts) {
    return AllOfShape<Owner, Parts...>{{parts...}};
}

// A type whose members are listed by a jsonShape().
template <class T>
concept HasShape = requires {
    T::jsonShape();
};

// A value without JSON coding of its own that still lists its members (for equality and
// hashing), with the same builders: `static constexpr auto memberShape()`.
template <class T>
concept HasMemberShape = requires {
    T::memberShape();
};

namespace shapeCheck {

// Stands for any member in a probe of how many initialisers a record's braces take.
template <std::size_t>
struct AnyMember {
    template <class T>
    operator T() const;  // declared only: named in unevaluated probes alone
};

template <class T, class Indices>
struct TakesInitialisers;
template <class T, std::size_t... I>
struct TakesInitialisers<T, std::index_sequence<I...>> {
    static constexpr bool value = requires { T{AnyMember<I>{}...}; };
};

// The data members of an aggregate: the most initialisers its braces take.
template <class T, std::size_t counted = 0>
constexpr std::size_t memberCount() {
    if constexpr (TakesInitialisers<T, std::make_index_sequence<counted + 1>>::value) {
        return memberCount<T, counted + 1>();
    } else {
        return counted;
    }
}

template <class T>
constexpr auto declaredShape() {
    if constexpr (HasShape<T>) {
        return T::jsonShape();
    } else {
        return T::memberShape();
    }
}

}  // namespace shapeCheck

// A record's member list, checked to name every data member of the record.
template <class T>
constexpr auto checkedShapeOf() {
    constexpr auto shape = shapeCheck::declaredShape<T>();
    static_assert(std::is_aggregate_v<T>, "a record with a shape is an aggregate, so its members can be counted");
    static_assert(shape.fieldCount() + shape.derivedMembers == shapeCheck::memberCount<T>(),
                  "the record's shape leaves a data member out: name it with Json::field, or mark a derived "
                  "member with .notOnTheWire(&Record::member)");
    return shape;
}

// The coding keys of a keyed record: one per member, in declaration order. A key is made from a
// text only when the text is one of the record's key texts exactly; keys have no integer form and
// compare and hash by their text.
template <class Record>
class CodingKey {
public:
    [[nodiscard]] static constexpr std::optional<CodingKey> fromText(std::string_view text) {
        for (const std::string_view key : Record::jsonShape().keys()) {
            if (key == text) {
                return CodingKey(key);
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] static constexpr auto allKeys() {
        constexpr auto texts = Record::jsonShape().keys();
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<CodingKey, texts.size()>{CodingKey(texts[I])...};
        }
        (std::make_index_sequence<texts.size()>{});
    }

    [[nodiscard]] constexpr std::string_view text() const { return text_; }

    friend constexpr bool operator==(const CodingKey&, const CodingKey&) = default;
    friend void hashInto(Hasher& hasher, const CodingKey& key) { hasher.feedText(key.text_); }

private:
    constexpr explicit CodingKey(std::string_view text) : text_(text) {}

    std::string_view text_;
};

}  // namespace Json

namespace Json {
class Decoder;
class Encoder;
class Hasher;
// NOLINTNEXTLINE(bugprone-forward-declaration-namespace): named by the macros below, in other files
class Value;
}  // namespace Json

// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a type name, which takes no parentheses

// The coding functions of a record, compiled once in the record's own source file.
#define JSON_DECLARE_CODING(Type)                                 \
    void jsonDecode(const ::Json::Decoder& decoder, Type& value); \
    void jsonEncode(const ::Json::Encoder& encoder, const Type& value, ::Json::Value& place)

// A generated record: its coding, its structural equality and its hashing, compiled once in the
// record's own source file (which includes Coding.hpp and StructuralEquality.hpp).
#define JSON_DECLARE_RECORD(Type)                                   \
    static_assert(::Json::checkedShapeOf<Type>().fieldCount() > 0); \
    JSON_DECLARE_CODING(Type);                                      \
    bool operator==(const Type& left, const Type& right);           \
    void hashInto(::Json::Hasher& hasher, const Type& value)

#define JSON_DEFINE_RECORD(Type)                                                                       \
    JSON_DEFINE_CODING(Type)                                                                           \
    bool operator==(const Type& left, const Type& right) { return ::Json::recordsEqual(left, right); } \
    void hashInto(::Json::Hasher& hasher, const Type& value) { ::Json::feedRecord(hasher, value); }

#define JSON_DEFINE_CODING(Type)                                                                           \
    void jsonDecode(const ::Json::Decoder& decoder, Type& value) { ::Json::decodeRecord(decoder, value); } \
    void jsonEncode(const ::Json::Encoder& encoder, const Type& value, ::Json::Value& place) {             \
        ::Json::encodeRecord(encoder, value, place);                                                       \
    }

// NOLINTEND(bugprone-macro-parentheses)

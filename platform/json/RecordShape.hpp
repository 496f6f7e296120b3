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
// The list must name every data member once, each on the wire under its own key: a member worked
// out from the others and deliberately not on the wire is marked with
// `.notOnTheWire(&Record::member)`, and plays no part in any of them. checkedShapeOf() refuses a
// list that leaves a member out or names one twice.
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

namespace shapeCheck {

// Members of different types are different members, so only pointers of one type compare.
template <class A, class OwnerA, class B, class OwnerB>
constexpr std::size_t sameMember(A OwnerA::*a, B OwnerB::*b) {
    if constexpr (std::is_same_v<A OwnerA::*, B OwnerB::*>) {
        return a == b ? 1 : 0;
    } else {
        return 0;
    }
}

// How many of the members are this one. Matched against its own list, a list of distinct members
// finds each of them once: itself.
template <class One, class... Members>
constexpr std::size_t namings(One one, Members... members) {
    return (std::size_t{0} + ... + sameMember(one, members));
}

template <class T, class Owner>
constexpr bool isCArray(T Owner::*) {
    return std::is_array_v<T>;
}

template <std::size_t count>
constexpr bool distinct(const std::array<std::string_view, count>& keys) {
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (keys[i] == keys[j]) {
                return false;
            }
        }
    }
    return true;
}

// What tells a shape's members apart, found by the builders while the members are at hand as
// arguments (unpacking the stored tuples again for every record would cost compile time), and
// refused by checkedShapeOf().
struct Identity {
    bool fieldsDistinct = true;
    bool fieldsNotMarked = true;
    bool markedDistinct = true;
    bool keysDistinct = true;
    bool partsDistinct = true;
    bool noCArray = true;
};

template <class... Fields>
constexpr Identity identityOfFields(const Fields&... f) {
    Identity identity;
    identity.fieldsDistinct = (std::size_t{0} + ... + namings(f.member, f.member...)) == sizeof...(f);
    identity.keysDistinct = distinct(std::array<std::string_view, sizeof...(f)>{f.key...});
    identity.noCArray = !(isCArray(f.member) || ...);
    return identity;
}

}  // namespace shapeCheck

// A JSON object with one key per member. NotOnTheWire is the tuple type of the member pointers
// marked not on the wire, kept so that every mark, in one call or several, is told apart from
// the fields' members and from the other marks.
template <class Owner, class NotOnTheWire, class... Fields>
struct KeyedShape {
    UnknownKeys unknownKeys;
    std::tuple<Fields...> fields;
    shapeCheck::Identity identity{};
    NotOnTheWire notOnTheWireMembers{};

    static constexpr std::size_t derivedMembers = std::tuple_size_v<NotOnTheWire>;

    template <class... Derived>
    [[nodiscard]] constexpr auto notOnTheWire(Derived Owner::*... members) const {
        using shapeCheck::namings;
        auto marked = std::tuple_cat(notOnTheWireMembers, std::tuple<Derived Owner::*...>{members...});
        shapeCheck::Identity checked = identity;
        checked.fieldsNotMarked =
            identity.fieldsNotMarked &&
            std::apply([&](const auto&... f) { return (std::size_t{0} + ... + namings(members, f.member...)) == 0; },
                       fields);
        checked.markedDistinct =
            std::apply([](auto... m) { return (std::size_t{0} + ... + namings(m, m...)) == sizeof...(m); }, marked);
        checked.noCArray = identity.noCArray && !(shapeCheck::isCArray(members) || ...);
        return KeyedShape<Owner, decltype(marked), Fields...>{unknownKeys, fields, checked, marked};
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
    return KeyedShape<typename First::OwnerType, std::tuple<>, First, Rest...>{
        UnknownKeys::refuse, {first, rest...}, shapeCheck::identityOfFields(first, rest...)};
}

// A record that reads its own keys and ignores every other key.
template <class First, class... Rest>
[[nodiscard]] constexpr auto keyedIgnoringUnknownKeys(First first, Rest... rest) {
    return KeyedShape<typename First::OwnerType, std::tuple<>, First, Rest...>{
        UnknownKeys::ignore, {first, rest...}, shapeCheck::identityOfFields(first, rest...)};
}

// Parts that each read the whole value at the record's place and write into that same place.
template <class Owner, class... Parts>
struct AllOfShape {
    std::tuple<Parts Owner::*...> parts;
    shapeCheck::Identity identity{};
    static constexpr std::size_t derivedMembers = 0;

    [[nodiscard]] static constexpr std::size_t fieldCount() { return sizeof...(Parts); }
};

template <class Owner, class... Parts>
[[nodiscard]] constexpr auto allOf(Parts Owner::*... parts) {
    shapeCheck::Identity identity{};
    identity.partsDistinct = (std::size_t{0} + ... + shapeCheck::namings(parts, parts...)) == sizeof...(parts);
    identity.noCArray = !(shapeCheck::isCArray(parts) || ...);
    return AllOfShape<Owner, Parts...>{{parts...}, identity};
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

// The data members of an aggregate: the most initialisers its braces take. A member of class
// type, std::array among them, takes one; a C array member takes one per element (brace elision,
// through every dimension), which a shape naming it once does not match, so checkedShapeOf()
// refuses a named C array with a message of its own.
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

// A record's member list, checked to name every data member of the record once, each field under
// its own key. The count alone takes a member named twice for two members: hence the identity.
template <class T>
constexpr auto checkedShapeOf() {
    constexpr auto shape = shapeCheck::declaredShape<T>();
    constexpr shapeCheck::Identity identity = shape.identity;
    static_assert(std::is_aggregate_v<T>, "a record with a shape is an aggregate, so its members can be counted");
    static_assert(identity.noCArray, "a record holds no C array, whose elements its braces count one by one: hold a "
                                     "std::array or a std::vector");
    // A C array throws the count out by its elements: its own message stands alone.
    static_assert(!identity.noCArray || shape.fieldCount() + shape.derivedMembers == shapeCheck::memberCount<T>(),
                  "the record's shape leaves a data member out: name it with Json::field, or mark a derived "
                  "member with .notOnTheWire(&Record::member)");
    static_assert(identity.fieldsDistinct, "the record's shape names a data member in two fields");
    static_assert(identity.fieldsNotMarked,
                  "the record's shape names a data member in a field and marks it .notOnTheWire");
    static_assert(identity.markedDistinct, "the record's shape marks a data member .notOnTheWire twice");
    static_assert(identity.keysDistinct, "the record's shape gives two fields the same key");
    static_assert(identity.partsDistinct, "the record's allOf shape names a part twice");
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

#pragma once

// Generic decoding and encoding of values by their C++ type: texts, booleans, integers, doubles,
// date-times, free-form values, arrays, optionals, closed enumerations and records. Included by
// the source files that code values; record headers only need RecordShape.hpp.

#include "platform/json/Decoder.hpp"
#include "platform/json/Enumeration.hpp"
#include "platform/json/RecordShape.hpp"
#include "platform/json/TypeTraits.hpp"
#include "platform/json/Value.hpp"
#include "platform/time/Instant.hpp"

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Json {

template <class T>
concept HasCustomDecoding = requires(const Decoder& decoder, T& value) {
    jsonDecode(decoder, value);
};

template <class T>
concept HasCustomEncoding = requires(const Encoder& encoder, const T& value, Value& place) {
    jsonEncode(encoder, value, place);
};

template <class T>
void decodeValue(const Decoder& decoder, T& out);
template <class T>
void encodeValue(const Encoder& encoder, const T& value, Value& place);

// A closed enumeration is read as its raw value, a JSON string (a number for integer raw values);
// a value that equals no case's raw value fails with dataCorrupted. No case catches the rest.
template <Enumeration E>
void decodeEnumeration(const Decoder& decoder, E& out) {
    std::optional<E> match;
    if constexpr (std::is_same_v<RawValueType<E>, std::int64_t>) {
        match = fromRawValue<E>(decoder.integer());
    } else {
        match = fromRawValue<E>(std::string_view(decoder.string()));
    }
    if (!match) {
        decoder.fail(DecodingError::Kind::dataCorrupted,
                     "Cannot initialize the enumeration from an invalid raw value.");
    }
    out = *match;
}

// A keyed record reads its members in declaration order: a required member must be present
// (else keyNotFound) and is read as its type reads, an optional one only when present and not
// null; the first failure ends decoding. Only after every member has been read does the strict
// check run, if the record refuses unknown keys. An allOf record decodes each part from the same
// value, in member order.
template <class T>
void decodeRecord(const Decoder& decoder, T& out) {
    static constexpr auto shape = checkedShapeOf<T>();
    if constexpr (traits::IsKeyedShape<std::remove_cv_t<decltype(shape)>>::value) {
        const Object& object = decoder.object();
        // The keys as texts, made once for the record.
        static const auto keyTexts = std::apply(
            [](const auto&... field) { return std::array<Text, sizeof...(field)>{Text(field.key)...}; }, shape.fields);
        std::size_t known = 0;
        std::size_t hint = 0;  // members are usually written in declaration order
        std::size_t next = 0;
        std::apply(
            [&](const auto&... field) {
                auto readField = [&](const auto& f) {
                    using Member = typename std::remove_cvref_t<decltype(f)>::MemberType;
                    const Value* found = object.find(keyTexts[next++], hint);
                    known += found != nullptr ? 1 : 0;
                    if constexpr (traits::IsOptional<Member>::value) {
                        if (found == nullptr || found->isNull()) {
                            out.*(f.member) = std::nullopt;
                            return;
                        }
                    } else if (found == nullptr) {
                        decoder.failMissingKey(f.key);
                    }
                    decodeValue(decoder.member(f.key, *found), out.*(f.member));
                };
                (readField(field), ...);
            },
            shape.fields);
        // Keys are distinct, so when every key of the object was one of the record's the check
        // has nothing to find.
        if (shape.unknownKeys == UnknownKeys::refuse && known != object.size()) {
            static constexpr auto knownKeys = shape.keys();
            decoder.refuseUnknownKeys(object, knownKeys);
        }
    } else {
        // Every part but the last reads the value without taking it from the document.
        std::apply(
            [&](auto... part) {
                constexpr std::size_t partCount = sizeof...(part);
                std::size_t read = 0;
                ((++read < partCount ? decodeValue(decoder.readingOnly(), out.*part) : decodeValue(decoder, out.*part)),
                 ...);
            },
            shape.parts);
    }
}

// A keyed record writes its members in declaration order into one object and leaves an absent
// optional out (never null). An allOf record writes its parts one after the other into the same
// place, so their keys form one object.
template <class T>
void encodeRecord(const Encoder& encoder, const T& value, Value& place) {
    static constexpr auto shape = checkedShapeOf<T>();
    if constexpr (traits::IsKeyedShape<std::remove_cv_t<decltype(shape)>>::value) {
        if (!place.isObject()) {
            Object object;  // room for every member at once: large pages encode many records
            object.reserve(std::tuple_size_v<decltype(shape.fields)>);
            place = std::move(object);
        }
        std::apply(
            [&](const auto&... field) {
                auto writeField = [&](const auto& f) {
                    using Member = typename std::remove_cvref_t<decltype(f)>::MemberType;
                    const Member& member = value.*(f.member);
                    if constexpr (traits::IsOptional<Member>::value) {
                        if (!member) {
                            return;
                        }
                    }
                    Value encoded;
                    encodeValue(encoder, member, encoded);
                    place.ifObject()->set(Text(f.key), std::move(encoded));
                };
                (writeField(field), ...);
            },
            shape.fields);
    } else {
        std::apply([&](auto... part) { (encodeValue(encoder, value.*part, place), ...); }, shape.parts);
    }
}

template <class T>
void decodeValue(const Decoder& decoder, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        out = decoder.string();
    } else if constexpr (std::is_same_v<T, bool>) {
        out = decoder.boolean();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        out = decoder.integer();
    } else if constexpr (std::is_same_v<T, double>) {
        out = decoder.number();
    } else if constexpr (std::is_same_v<T, Time::Instant>) {
        out = decoder.date();
    } else if constexpr (std::is_same_v<T, Value>) {
        // A free-form value: any JSON value, held as it came.
        out = decoder.takeValue();
    } else if constexpr (traits::IsOptional<T>::value) {
        if (decoder.value().isNull()) {
            out = std::nullopt;
        } else {
            decodeValue(decoder, out.emplace());  // what a failure leaves is dropped with the whole
        }
    } else if constexpr (traits::IsVector<T>::value) {
        const Array& array = decoder.array();
        T elements;
        elements.reserve(array.size());
        for (std::size_t i = 0; i < array.size(); ++i) {
            decodeValue(decoder.element(i, array[i]), elements.emplace_back());
        }
        out = std::move(elements);
    } else if constexpr (Enumeration<T>) {
        decodeEnumeration(decoder, out);
    } else if constexpr (HasCustomDecoding<T>) {
        jsonDecode(decoder, out);
    } else if constexpr (HasShape<T>) {
        decodeRecord(decoder, out);
    } else {
        static_assert(traits::alwaysFalse<T>, "this type has no JSON decoding");
    }
}

template <class T>
void encodeValue(const Encoder& encoder, const T& value, Value& place) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                  std::is_same_v<T, double>) {
        place = Value(value);
    } else if constexpr (std::is_same_v<T, Time::Instant>) {
        place = Value(encoder.dateText(value));
    } else if constexpr (std::is_same_v<T, Value>) {
        // An object written where an object already stands adds its entries to it (the later
        // value of a shared key wins); anything else takes the place.
        if (place.isObject() && value.isObject()) {
            place.ifObject()->merge(*value.ifObject());
        } else {
            place = value;
        }
    } else if constexpr (traits::IsOptional<T>::value) {
        if (value) {
            encodeValue(encoder, *value, place);
        } else {
            place = Value(nullptr);
        }
    } else if constexpr (traits::IsVector<T>::value) {
        Array array;
        array.reserve(value.size());
        for (const auto& element : value) {
            encodeValue(encoder, element, array.emplace_back());
        }
        place = Value(std::move(array));
    } else if constexpr (Enumeration<T>) {
        if constexpr (std::is_same_v<RawValueType<T>, std::int64_t>) {
            place = Value(rawValue(value));
        } else {
            place = Value(std::string(rawValue(value)));
        }
    } else if constexpr (HasCustomEncoding<T>) {
        jsonEncode(encoder, value, place);
    } else if constexpr (HasShape<T>) {
        encodeRecord(encoder, value, place);
    } else {
        static_assert(traits::alwaysFalse<T>, "this type has no JSON encoding");
    }
}

// Decodes a whole value from a parsed document. Nothing partial survives a failure.
template <class T>
[[nodiscard]] T decode(const Value& document, const DateTranscoder* dates = nullptr) {
    T out{};
    decodeValue(Decoder(document, dates), out);
    return out;
}

// The same from a document that decoding may take apart: free-form values are moved out of it.
template <class T>
[[nodiscard]] T decode(Value&& document, const DateTranscoder* dates = nullptr) {
    T out{};
    decodeValue(Decoder::consuming(document, dates), out);
    return out;
}

template <class T>
[[nodiscard]] Value encode(const T& value, const DateTranscoder* dates = nullptr) {
    Value place;
    encodeValue(Encoder(dates), value, place);
    return place;
}

}  // namespace Json

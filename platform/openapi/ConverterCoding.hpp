#pragma once

// Typed JSON bodies and typed header values. Pulls in the generic coding templates, so include it
// only in the source files of serialisers and deserialisers.

#include "platform/json/Coding.hpp"
#include "platform/openapi/Converter.hpp"

#include <optional>
#include <string_view>

namespace OpenAPIRuntime {

// The record encoded with the converter's date-time coding and written with its flags; sets
// "Content-Type" and "Content-Length" only once encoding has succeeded.
template <class T>
[[nodiscard]] HTTPBody encodeJSONBody(const Converter& converter, const T& value, HTTPFields& fields,
                                      std::string_view contentType) {
    return converter.jsonRequestBody(Json::encode(value, converter.dateTranscoder()), fields, contentType);
}

// The required body parsed and decoded strictly as T, taking the parsed tree apart as it goes;
// decoding failures pass through unchanged.
template <class T>
[[nodiscard]] T decodeJSONBody(const Converter& converter, const std::optional<HTTPBody>& body) {
    return Json::decode<T>(converter.jsonResponseDocument(body), converter.dateTranscoder());
}

// A required header read as text and decoded as T: a text takes it as it is, a closed
// enumeration only on an exact match of its raw value (else dataCorrupted).
template <class T>
[[nodiscard]] T decodeHeaderField(const Converter& converter, const HTTPFields& fields, std::string_view name) {
    return Json::decode<T>(Json::Value(converter.requiredHeaderFieldText(fields, name)));
}

}  // namespace OpenAPIRuntime

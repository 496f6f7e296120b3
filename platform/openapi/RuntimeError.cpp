/*
 * Builds the RuntimeError of each kind with a fixed description that holds at most a field name,
 * content types, a byte limit or the server URL text.
 */
#include "platform/openapi/RuntimeError.hpp"

namespace OpenAPIRuntime {

RuntimeError RuntimeError::invalidHeaderFieldName() {
    // The refused name itself may hold control characters, so it stays out of the text.
    return {Kind::invalidHeaderFieldName, "A header field name must be a non-empty HTTP token."};
}

RuntimeError RuntimeError::invalidHeaderFieldValue(std::string_view name) {
    // check raises this only after the name has passed as a token, so a name placed in the text
    // holds no control character.
    return {Kind::invalidHeaderFieldValue,
            "The value of the header field named '" + std::string(name) + "' contains a control character."};
}

RuntimeError RuntimeError::missingRequiredHeaderField(std::string_view name) {
    return {Kind::missingRequiredHeaderField,
            "The required header field named '" + std::string(name) + "' is missing."};
}

// Both types are written as given, expected first.
RuntimeError RuntimeError::unexpectedContentType(std::string_view expected, std::string_view received) {
    return {Kind::unexpectedContentType,
            "Unexpected content type, expected: " + std::string(expected) + ", received: " + std::string(received)};
}

RuntimeError RuntimeError::missingRequiredResponseBody() {
    return {Kind::missingRequiredResponseBody, "Missing required response body"};
}

RuntimeError RuntimeError::tooManyBytesInBody(std::size_t maxBytes) {
    // The limit is written in decimal: 1024 gives "…the allowed 1024 bytes."
    return {Kind::tooManyBytesInBody, "The body holds more than the allowed " + std::to_string(maxBytes) + " bytes."};
}

RuntimeError RuntimeError::invalidServerURL(std::string_view text) {
    return {Kind::invalidServerURL, "Invalid server URL: " + std::string(text)};
}

}  // namespace OpenAPIRuntime

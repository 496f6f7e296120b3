#pragma once

#include "platform/json/Value.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace OpenAPIRuntime {

// A request or response body: an immutable buffer of bytes shared by every copy of the handle.
// Bodies compare by identity: copies of one body are equal, two bodies made from the same bytes
// are not. An absent body (std::nullopt) is not the same as an empty one.
class HTTPBody {
public:
    // The buffer keeps room to be parsed where it stands (see Json::parse).
    explicit HTTPBody(std::string bytes = {});
    // A new body of the bytes of `source`, shared rather than copied, that have already been
    // parsed, by the one parser, into `document`: decoding then takes that tree instead of parsing
    // the bytes again. The two must describe each other.
    HTTPBody(const HTTPBody& source, Json::Value document);

    [[nodiscard]] std::size_t length() const;
    // The parsed form the body was made with, while decoding has not taken it; else nullptr.
    [[nodiscard]] std::shared_ptr<const Json::Value> parsedDocument() const;
    // The parsed form, for decoding to take apart: moved out of the body when no one else holds
    // it (parsedDocument() gives nullptr afterwards), copied otherwise; nothing once taken or
    // when the body was made without one.
    [[nodiscard]] std::optional<Json::Value> takeParsedDocument() const;

    // The whole content; fails with RuntimeError (tooManyBytesInBody) when it is longer than
    // `maxBytes`. A body of exactly `maxBytes` bytes is read.
    [[nodiscard]] std::string collect(std::size_t maxBytes) const;
    // The same content where it stands, without a copy; valid as long as a copy of this body.
    [[nodiscard]] const std::string& contents(std::size_t maxBytes) const;

    friend bool operator==(const HTTPBody& left, const HTTPBody& right) { return left.shared_ == right.shared_; }
    // Agrees with ==: the identity of the body.
    [[nodiscard]] std::size_t hashValue() const;

private:
    struct Shared;
    std::shared_ptr<const Shared> shared_;
};

}  // namespace OpenAPIRuntime

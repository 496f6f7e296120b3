#pragma once

#include "platform/json/Value.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace OpenAPIRuntime {

// A request or response body: an immutable buffer of bytes shared by every copy of the handle.
// Bodies compare by identity: copies of one body are equal, two bodies made from the same bytes
// are not. An absent body (std::nullopt) is not the same as an empty one.
class HTTPBody {
public:
    explicit HTTPBody(std::string bytes = {});
    // A body whose bytes have already been parsed, by the one parser, into `document`: decoding
    // then reads that tree instead of parsing the bytes again. The two must describe each other.
    HTTPBody(std::string bytes, std::shared_ptr<const Json::Value> document);

    [[nodiscard]] std::size_t length() const { return bytes_->size(); }
    // The parsed form the body was made with, or nullptr.
    [[nodiscard]] const std::shared_ptr<const Json::Value>& parsedDocument() const { return document_; }

    // The whole content; fails with RuntimeError (tooManyBytesInBody) when it is longer than
    // `maxBytes`. A body of exactly `maxBytes` bytes is read.
    [[nodiscard]] std::string collect(std::size_t maxBytes) const;

    friend bool operator==(const HTTPBody& left, const HTTPBody& right) { return left.bytes_ == right.bytes_; }
    // Agrees with ==: the identity of the buffer.
    [[nodiscard]] std::size_t hashValue() const;

private:
    std::shared_ptr<const std::string> bytes_;
    std::shared_ptr<const Json::Value> document_;
};

}  // namespace OpenAPIRuntime

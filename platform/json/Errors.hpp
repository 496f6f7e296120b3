#pragma once

#include "platform/json/CodingPath.hpp"

#include <exception>
#include <string>

namespace Json {

// A decoding failure: its kind, the coding path of the failing value and a description. The
// description never carries a decoded value, so no secret from a body reaches a failure text.
class DecodingError : public std::exception {
public:
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };

    DecodingError(Kind kind, CodingPath codingPath, std::string description);

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const CodingPath& codingPath() const { return codingPath_; }
    [[nodiscard]] const std::string& description() const { return description_; }
    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

private:
    Kind kind_;
    CodingPath codingPath_;
    std::string description_;
    std::string message_;
};

[[nodiscard]] std::string_view describe(DecodingError::Kind kind);

// A value that cannot be written as JSON: a non-finite double, text that is not UTF-8, or
// nesting beyond the depth limit.
class EncodingError : public std::exception {
public:
    explicit EncodingError(std::string description) : description_(std::move(description)) {}
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string description_;
};

}  // namespace Json

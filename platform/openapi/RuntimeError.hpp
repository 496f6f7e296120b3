#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace OpenAPIRuntime {

// The runtime's own failures: refused header fields, what the converter finds wrong with a
// response, an over-long body and an unparseable server URL. Descriptions name header fields and
// content types, never a header value, a body or an input.
class RuntimeError final : public std::exception {
public:
    enum class Kind {
        invalidHeaderFieldName,
        invalidHeaderFieldValue,
        missingRequiredHeaderField,
        unexpectedContentType,
        missingRequiredResponseBody,
        tooManyBytesInBody,
        invalidServerURL,
    };

    [[nodiscard]] static RuntimeError invalidHeaderFieldName();
    [[nodiscard]] static RuntimeError invalidHeaderFieldValue(std::string_view name);
    [[nodiscard]] static RuntimeError missingRequiredHeaderField(std::string_view name);
    [[nodiscard]] static RuntimeError unexpectedContentType(std::string_view expected, std::string_view received);
    [[nodiscard]] static RuntimeError missingRequiredResponseBody();
    [[nodiscard]] static RuntimeError tooManyBytesInBody(std::size_t maxBytes);
    [[nodiscard]] static RuntimeError invalidServerURL(std::string_view text);

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const std::string& description() const { return description_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

private:
    RuntimeError(Kind kind, std::string description) : kind_(kind), description_(std::move(description)) {}

    Kind kind_;
    std::string description_;
};

}  // namespace OpenAPIRuntime

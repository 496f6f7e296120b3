#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace OpenAPIRuntime {

// An output read through the accessor of a case it does not hold. Raised outside the client
// core, so it reaches the caller as it is. It keeps the whole output; its text names the case
// held (and the status code of an undocumented response) but no payload value, since payloads
// carry tokens and problem details.
class UnexpectedResponseStatus final : public std::exception {
public:
    UnexpectedResponseStatus(std::string expectedStatus, std::any response, std::string_view heldCase,
                             std::optional<std::int64_t> undocumentedStatusCode = std::nullopt);

    [[nodiscard]] const std::string& expectedStatus() const { return expectedStatus_; }
    [[nodiscard]] const std::any& response() const { return response_; }
    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string expectedStatus_;
    std::any response_;
    std::string message_;
};

}  // namespace OpenAPIRuntime

/*
 * Builds the whole message once in the constructor, so what() only returns the stored text.
 */
#include "platform/openapi/UnexpectedResponseStatus.hpp"

namespace OpenAPIRuntime {

UnexpectedResponseStatus::UnexpectedResponseStatus(std::string expectedStatus, std::any response,
                                                   std::string_view heldCase,
                                                   std::optional<std::int64_t> undocumentedStatusCode)
    : expectedStatus_(std::move(expectedStatus)), response_(std::move(response)) {
    message_ = "Unexpected response, expected status code: " + expectedStatus_ + ", response: " + std::string(heldCase);
    if (undocumentedStatusCode) {
        // Appended with no space between: held case "x" with code 418 ends the message as
        // "response: x(statusCode: 418)".
        message_ += "(statusCode: " + std::to_string(*undocumentedStatusCode) + ")";
    }
}

}  // namespace OpenAPIRuntime

#pragma once

#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPRequest.hpp"
#include "platform/openapi/HTTPResponse.hpp"
#include "platform/url/URL.hpp"

#include <any>
#include <exception>
#include <optional>
#include <string>

namespace OpenAPIRuntime {

// The client core's failure record: every failure of an operation call leaves the call wrapped in
// one, with the error that started it as its underlying error and as much of the exchange as had
// happened. The input, bodies and header fields may hold credentials: what() names only the
// operation id and the cause.
class ClientError final : public std::exception {
public:
    // The exchange so far. The request is the serialiser's, before any middleware changed it.
    struct Exchange {
        std::any operationInput;
        std::optional<HTTPRequest> request;
        std::optional<HTTPBody> requestBody;
        std::optional<Url::URL> baseURL;
        std::optional<HTTPResponse> response;
        std::optional<HTTPBody> responseBody;
    };

    ClientError(std::string operationId, std::string causeDescription, std::exception_ptr underlyingError,
                Exchange exchange = {})
        : operationId_(std::move(operationId)),
          causeDescription_(std::move(causeDescription)),
          underlyingError_(std::move(underlyingError)),  // NOLINT(bugprone-throw-keyword-missing): a pointer kept
          exchange_(std::move(exchange)),
          message_("Client error - operationID: " + operationId_ + ", cause: " + causeDescription_) {}

    [[nodiscard]] const std::string& operationId() const { return operationId_; }
    [[nodiscard]] const std::string& causeDescription() const { return causeDescription_; }
    [[nodiscard]] const std::exception_ptr& underlyingError() const { return underlyingError_; }

    [[nodiscard]] const std::any& operationInput() const { return exchange_.operationInput; }
    [[nodiscard]] const std::optional<HTTPRequest>& request() const { return exchange_.request; }
    [[nodiscard]] const std::optional<HTTPBody>& requestBody() const { return exchange_.requestBody; }
    [[nodiscard]] const std::optional<Url::URL>& baseURL() const { return exchange_.baseURL; }
    [[nodiscard]] const std::optional<HTTPResponse>& response() const { return exchange_.response; }
    [[nodiscard]] const std::optional<HTTPBody>& responseBody() const { return exchange_.responseBody; }

    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string operationId_;
    std::string causeDescription_;
    std::exception_ptr underlyingError_;
    Exchange exchange_;
    std::string message_;
};

}  // namespace OpenAPIRuntime

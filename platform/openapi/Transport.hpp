#pragma once

#include "platform/openapi/Exchange.hpp"
#include "platform/url/URL.hpp"

#include <optional>
#include <stop_token>
#include <string_view>

namespace OpenAPIRuntime {

// Sends one finished request and returns the response. The request URL is the request's path
// (with its query) resolved against the base URL. Blocks the caller; a stop request ends the
// exchange with a cancellation (Concurrency::CancellationError, or the transport's own cancelled
// load error). Any failure is thrown; the client core
// wraps it as a transport failure.
class Transport {
public:
    virtual ~Transport() = default;

    [[nodiscard]] virtual ResponseWithBody send(const HTTPRequest& request, const std::optional<HTTPBody>& body,
                                                const Url::URL& baseURL, std::string_view operationId,
                                                std::stop_token stop) = 0;
};

}  // namespace OpenAPIRuntime

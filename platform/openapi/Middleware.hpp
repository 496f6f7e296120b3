#pragma once

#include "platform/openapi/Exchange.hpp"
#include "platform/url/URL.hpp"

#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>

namespace OpenAPIRuntime {

// One step of the chain between the serialiser and the transport. It may change the request
// before calling `next` and the response before returning it, or fail without calling `next`.
// What `next` throws is best passed on unchanged.
class Middleware {
public:
    // The rest of the chain: the following middlewares, then the transport.
    using Next =
        std::function<ResponseWithBody(HTTPRequest request, std::optional<HTTPBody> body, const Url::URL& baseURL)>;

    virtual ~Middleware() = default;

    [[nodiscard]] virtual ResponseWithBody intercept(HTTPRequest request, std::optional<HTTPBody> body,
                                                     const Url::URL& baseURL, std::string_view operationId,
                                                     std::stop_token stop, const Next& next) = 0;

    // Names the middleware in the failure text of the calls it fails ("RequestBoundary").
    [[nodiscard]] virtual std::string_view typeName() const = 0;
};

}  // namespace OpenAPIRuntime

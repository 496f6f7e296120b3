#pragma once

#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPRequest.hpp"
#include "platform/openapi/HTTPResponse.hpp"

#include <optional>

namespace OpenAPIRuntime {

// What a serialiser hands on, and what a middleware or the transport hands back.
struct RequestWithBody {
    HTTPRequest request;
    std::optional<HTTPBody> body;
};

struct ResponseWithBody {
    HTTPResponse response;
    std::optional<HTTPBody> body;
};

}  // namespace OpenAPIRuntime

#pragma once

#include "platform/openapi/HTTPFields.hpp"

#include <string>
#include <string_view>

namespace OpenAPIRuntime {

enum class HTTPMethod { GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS };

[[nodiscard]] constexpr std::string_view methodName(HTTPMethod method) {
    switch (method) {
        case HTTPMethod::GET:
            return "GET";
        case HTTPMethod::HEAD:
            return "HEAD";
        case HTTPMethod::POST:
            return "POST";
        case HTTPMethod::PUT:
            return "PUT";
        case HTTPMethod::PATCH:
            return "PATCH";
        case HTTPMethod::DELETE:
            return "DELETE";
        case HTTPMethod::OPTIONS:
            return "OPTIONS";
    }
    return "GET";
}

// A request as the serialisers make it: no scheme and no authority; the transport resolves the
// path (with its query) against the base URL.
struct HTTPRequest {
    HTTPMethod method = HTTPMethod::GET;
    std::string path;  // begins with "/", may end in "?" and query items
    HTTPFields headerFields;
};

}  // namespace OpenAPIRuntime

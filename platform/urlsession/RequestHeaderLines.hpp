#pragma once

#include "platform/openapi/HTTPFields.hpp"

#include <string>
#include <vector>

namespace UrlSession {

// The header lines libcurl is handed for a request, so that exactly the request's fields go out:
// each field as "Name: value", or as "Name;" when its value is empty (libcurl would read
// "Name:" as removing a header of its own), then "Accept:", "Content-Type:" and "Expect:" to
// remove libcurl's defaults for those the request does not set. libcurl adds only what HTTP
// needs besides: "Host", and "Content-Length" for a body when the request has none.
[[nodiscard]] std::vector<std::string> requestHeaderLines(const OpenAPIRuntime::HTTPFields& fields);

}  // namespace UrlSession

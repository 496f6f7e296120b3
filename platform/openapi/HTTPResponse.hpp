/*
 * A response's status code, 200 by default, and its header fields.
 */
#pragma once

#include "platform/openapi/HTTPFields.hpp"

namespace OpenAPIRuntime {

struct HTTPResponse {
    int status = 200;
    HTTPFields headerFields;
};

}  // namespace OpenAPIRuntime

#pragma once

#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPFields.hpp"

#include <optional>

namespace OpenAPIRuntime {

// A response of a status the operation does not document, kept as received; the body is never
// read here.
struct UndocumentedPayload {
    HTTPFields headerFields;
    std::optional<HTTPBody> body;

    // Header fields by their list's rules, the body by identity.
    friend bool operator==(const UndocumentedPayload& left, const UndocumentedPayload& right) = default;
};

}  // namespace OpenAPIRuntime

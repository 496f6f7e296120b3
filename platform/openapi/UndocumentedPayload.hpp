#pragma once

#include "platform/json/Hasher.hpp"
#include "platform/openapi/HTTPBody.hpp"
#include "platform/openapi/HTTPFields.hpp"

#include <cstdint>
#include <optional>

namespace OpenAPIRuntime {

// A response of a status the operation does not document, kept as received; the body is never
// read here.
struct UndocumentedPayload {
    HTTPFields headerFields;
    std::optional<HTTPBody> body;

    // Header fields by their list's rules, the body by identity.
    friend bool operator==(const UndocumentedPayload& left, const UndocumentedPayload& right) = default;

    // Agrees with ==: the header fields, then 0 without a body, or 1 and the body's identity. The
    // body's bytes are never touched.
    friend void hashInto(Json::Hasher& hasher, const UndocumentedPayload& payload) {
        hashInto(hasher, payload.headerFields);
        hasher.feedByte(payload.body ? 1 : 0);
        if (payload.body) {
            hasher.feedInteger(static_cast<std::int64_t>(payload.body->hashValue()));
        }
    }
};

}  // namespace OpenAPIRuntime

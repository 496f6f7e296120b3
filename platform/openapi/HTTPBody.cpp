#include "platform/openapi/HTTPBody.hpp"

#include "platform/openapi/RuntimeError.hpp"

#include <functional>

namespace OpenAPIRuntime {

HTTPBody::HTTPBody(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}

HTTPBody::HTTPBody(std::string bytes, std::shared_ptr<const Json::Value> document)
    : bytes_(std::make_shared<const std::string>(std::move(bytes))), document_(std::move(document)) {}

std::string HTTPBody::collect(std::size_t maxBytes) const {
    if (bytes_->size() > maxBytes) {
        throw RuntimeError::tooManyBytesInBody(maxBytes);
    }
    return *bytes_;
}

std::size_t HTTPBody::hashValue() const { return std::hash<const void*>{}(bytes_.get()); }

}  // namespace OpenAPIRuntime

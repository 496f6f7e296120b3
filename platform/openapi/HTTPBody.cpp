#include "platform/openapi/HTTPBody.hpp"

#include "platform/json/Parse.hpp"
#include "platform/openapi/RuntimeError.hpp"

#include <functional>
#include <mutex>

namespace OpenAPIRuntime {

// What the copies of one body share: its bytes (possibly with other bodies) and the tree they
// were parsed into, until decoding takes it.
struct HTTPBody::Shared {
    std::shared_ptr<const std::string> bytes;
    mutable std::mutex documentLock;
    mutable std::shared_ptr<Json::Value> document;
};

HTTPBody::HTTPBody(std::string bytes) {
    if (bytes.capacity() - bytes.size() < Json::parseInPlaceSpareCapacity) {
        bytes.reserve(bytes.size() + Json::parseInPlaceSpareCapacity);
    }
    auto shared = std::make_shared<Shared>();
    shared->bytes = std::make_shared<const std::string>(std::move(bytes));
    shared_ = std::move(shared);
}

HTTPBody::HTTPBody(const HTTPBody& source, Json::Value document) {
    auto shared = std::make_shared<Shared>();
    shared->bytes = source.shared_->bytes;
    shared->document = std::make_shared<Json::Value>(std::move(document));
    shared_ = std::move(shared);
}

std::size_t HTTPBody::length() const { return shared_->bytes->size(); }

std::shared_ptr<const Json::Value> HTTPBody::parsedDocument() const {
    const std::lock_guard lock(shared_->documentLock);
    return shared_->document;
}

std::optional<Json::Value> HTTPBody::takeParsedDocument() const {
    const std::lock_guard lock(shared_->documentLock);
    std::shared_ptr<Json::Value>& document = shared_->document;
    if (!document) {
        return std::nullopt;
    }
    // Everyone else reaches the tree through this lock, so no one can come to hold it meanwhile.
    if (document.use_count() > 1) {
        return *document;
    }
    Json::Value taken = std::move(*document);
    document.reset();
    return taken;
}

std::string HTTPBody::collect(std::size_t maxBytes) const { return contents(maxBytes); }

const std::string& HTTPBody::contents(std::size_t maxBytes) const {
    if (shared_->bytes->size() > maxBytes) {
        throw RuntimeError::tooManyBytesInBody(maxBytes);
    }
    return *shared_->bytes;
}

std::size_t HTTPBody::hashValue() const { return std::hash<const void*>{}(shared_.get()); }

}  // namespace OpenAPIRuntime

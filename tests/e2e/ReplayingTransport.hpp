#pragma once

#include "platform/openapi/Transport.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace EndToEnd {

// Passes every exchange to the transport beneath, except that the next request of an armed
// operation goes out twice, byte for byte the same (its DPoP proof included), as a replaying
// attacker would send it; the caller gets the answer to the copy.
class ReplayingTransport final : public OpenAPIRuntime::Transport {
public:
    explicit ReplayingTransport(std::shared_ptr<OpenAPIRuntime::Transport> next) : next_(std::move(next)) {}

    void replayNext(std::string operationId) {
        const std::lock_guard lock(mutex_);
        armed_ = std::move(operationId);
    }

    [[nodiscard]] OpenAPIRuntime::ResponseWithBody send(
        const OpenAPIRuntime::HTTPRequest& request, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const Url::URL& baseURL, std::string_view operationId, std::stop_token stop) override {
        if (disarm(operationId)) {
            (void)next_->send(request, body, baseURL, operationId, stop);
        }
        return next_->send(request, body, baseURL, operationId, stop);
    }

private:
    [[nodiscard]] bool disarm(std::string_view operationId) {
        const std::lock_guard lock(mutex_);
        if (armed_ != operationId) {
            return false;
        }
        armed_.reset();
        return true;
    }

    const std::shared_ptr<OpenAPIRuntime::Transport> next_;
    std::mutex mutex_;
    std::optional<std::string> armed_;
};

}  // namespace EndToEnd

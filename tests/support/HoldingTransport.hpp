#pragma once

#include "platform/concurrency/CancellationError.hpp"
#include "platform/openapi/Transport.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace TestSupport {

// A transport that answers each operation as the test set it, records every request as it
// arrives, can hold the answers of an operation open until the test releases them, and can fail
// the next requests of an operation as a load that ended without an answer does. A request
// whose caller asks it to stop, before or while it is held, fails as a cancelled load does. Waits
// give up after `patience`, so a broken test fails instead of hanging.
class HoldingTransport final : public OpenAPIRuntime::Transport {
public:
    struct Answer {
        int status = 200;
        OpenAPIRuntime::HTTPFields headerFields;
        std::optional<std::string> body;
    };

    struct Exchange {
        std::string operationId;
        OpenAPIRuntime::HTTPRequest request;
        std::optional<std::string> body;
    };

    static constexpr std::chrono::seconds patience{10};

    // From now on, requests of the operation get this answer (an unset one answers 500).
    void answer(const std::string& operationId, Answer given) {
        const std::lock_guard lock(mutex_);
        answers_[operationId] = std::move(given);
    }
    // Requests of the operation wait, from now on, until it is released.
    void hold(const std::string& operationId) {
        const std::lock_guard lock(mutex_);
        held_.insert(operationId);
    }
    // Lets every waiting and later request of the operation through, with the answer set then.
    void release(const std::string& operationId) {
        {
            const std::lock_guard lock(mutex_);
            held_.erase(operationId);
        }
        changed_.notify_all();
    }

    // A later request of the operation is recorded and then fails with `failure`: each call
    // fails one more, in the order of the calls.
    void failNext(const std::string& operationId, std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        failures_[operationId].push_back(std::move(failure));
    }

    // Waits until `count` requests of the operation have arrived, held ones included.
    [[nodiscard]] bool waitForArrivals(const std::string& operationId, std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return arrivalsLocked(operationId) >= count; });
    }
    [[nodiscard]] std::size_t arrivals(const std::string& operationId) const {
        const std::lock_guard lock(mutex_);
        return arrivalsLocked(operationId);
    }
    [[nodiscard]] std::vector<Exchange> exchanges() const {
        const std::lock_guard lock(mutex_);
        return exchanges_;
    }

    OpenAPIRuntime::ResponseWithBody send(const OpenAPIRuntime::HTTPRequest& request,
                                          const std::optional<OpenAPIRuntime::HTTPBody>& body, const Url::URL&,
                                          std::string_view operationId, std::stop_token stop) override {
        const std::string operation(operationId);
        std::unique_lock lock(mutex_);
        exchanges_.push_back({operation, request, body ? std::optional(body->collect(body->length())) : std::nullopt});
        changed_.notify_all();
        const bool released = changed_.wait_for(lock, stop, patience, [&] { return !held_.contains(operation); });
        if (stop.stop_requested()) {
            throw Concurrency::CancellationError{};
        }
        if (!released) {
            throw std::runtime_error("HoldingTransport: a held answer was never released");
        }
        if (auto failing = failures_.find(operation); failing != failures_.end() && !failing->second.empty()) {
            const std::exception_ptr failure = failing->second.front();
            failing->second.pop_front();
            std::rethrow_exception(failure);
        }
        const auto found = answers_.find(operation);
        if (found == answers_.end()) {
            return {{500, {}}, std::nullopt};
        }
        const Answer& answer = found->second;
        return {{answer.status, answer.headerFields},
                answer.body ? std::optional(OpenAPIRuntime::HTTPBody(*answer.body)) : std::nullopt};
    }

private:
    [[nodiscard]] std::size_t arrivalsLocked(const std::string& operationId) const {
        std::size_t count = 0;
        for (const Exchange& exchange : exchanges_) {
            count += exchange.operationId == operationId ? 1 : 0;
        }
        return count;
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, std::deque<std::exception_ptr>> failures_;
    std::set<std::string> held_;
    std::vector<Exchange> exchanges_;
};

}  // namespace TestSupport

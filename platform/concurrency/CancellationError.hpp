#pragma once

#include <exception>
#include <stop_token>

namespace Concurrency {

// Raised by an operation that noticed its caller asked it to stop.
class CancellationError final : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "The operation was cancelled."; }
};

// Fails with CancellationError once a stop has been requested.
inline void checkCancellation(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw CancellationError{};
    }
}

}  // namespace Concurrency

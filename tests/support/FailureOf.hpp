#pragma once

#include "client/session/ClientFailure.hpp"

#include <optional>

namespace TestSupport {

// What a call ended with: nothing when it succeeded, else its ClientFailure. Any other error
// passes through and fails the test.
template <class Call>
[[nodiscard]] std::optional<ClientFailure> failureOf(Call&& call) {
    try {
        call();
        return std::nullopt;
    } catch (const ClientFailure& failure) {
        return failure;
    }
}

}  // namespace TestSupport

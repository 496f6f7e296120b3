#pragma once

#include "client/session/ClientFailure.hpp"

#include <exception>

// The one conversion of any error into a ClientFailure. The runtime's client error is unwrapped
// (nested ones too); a ClientFailure is kept; cancellation of the task or of the URL load gives
// `cancelled`; any other URL loading error gives `offline`; everything else, and no error at all,
// gives `invalidResponse`.
[[nodiscard]] ClientFailure mapFailure(std::exception_ptr error) noexcept;

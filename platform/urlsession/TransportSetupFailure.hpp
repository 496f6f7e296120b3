#pragma once

#include <exception>

namespace UrlSession {

// A step that sets the transport up failed: libcurl could not be initialised, the shared
// connection data or a transfer handle could not be made, or the certificate authorities to
// trust could not be read. Its description is a fixed text per step, so no path or file content
// ever reaches it.
class TransportSetupFailure final : public std::exception {
public:
    // `description` is a string literal: it is kept, not copied.
    explicit TransportSetupFailure(const char* description) noexcept : description_(description) {}

    [[nodiscard]] const char* what() const noexcept override { return description_; }

private:
    const char* description_;
};

}  // namespace UrlSession

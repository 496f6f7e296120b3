#pragma once

#include <string>
#include <vector>

namespace TestSupport {

// The warnings and criticals GLib and the libraries over it log while the object lives, in the
// order they came; they are kept from the test's output. Only one may live at a time.
class GLibWarnings {
public:
    GLibWarnings();
    ~GLibWarnings();

    GLibWarnings(const GLibWarnings&) = delete;
    GLibWarnings& operator=(const GLibWarnings&) = delete;

    [[nodiscard]] std::vector<std::string> messages() const;
};

}  // namespace TestSupport

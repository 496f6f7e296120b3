#pragma once

#include <string_view>

// Whether a host names this machine or the local network: "localhost", a name ending in ".local",
// a loopback, private or link-local IPv4 address, or the IPv6 loopback, a unique-local or a
// link-local IPv6 address (brackets around an IPv6 literal allowed). Letter case does not count.
[[nodiscard]] bool isLocalHost(std::string_view host);

/*
 * Tells whether a host text names the local machine or a local network. It accepts the name
 * localhost, names under .local, and IPv4 or IPv6 literals (brackets allowed) in loopback,
 * private, link-local or unique-local ranges.
 */
#include "client/session/LocalHost.hpp"

#include "client/session/Lowercase.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

bool isLocalIPv4(const std::array<std::uint8_t, 4>& octets) {
    // For 172 the mask keeps the high four bits, so 172.16 to 172.31 match: 31 & 0xF0 is 16, but
    // 32 & 0xF0 is 32.
    return octets[0] == 10 || octets[0] == 127 || (octets[0] == 172 && (octets[1] & 0xF0) == 16) ||
           (octets[0] == 192 && octets[1] == 168) || (octets[0] == 169 && octets[1] == 254);
}

bool isLocalIPv6(const std::array<std::uint8_t, 16>& bytes) {
    bool loopback = bytes[15] == 1;
    for (std::size_t i = 0; i < 15; ++i) {
        loopback = loopback && bytes[i] == 0;
    }
    // Masking the last bit matches first bytes 0xFC and 0xFD. Link-local needs 0xFE with a second
    // byte from 0x80 to 0xBF.
    const bool uniqueLocal = (bytes[0] & 0xFE) == 0xFC;
    const bool linkLocal = bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;
    return loopback || uniqueLocal || linkLocal;
}

}  // namespace

bool isLocalHost(std::string_view host) {
    // The resolver and inet_pton stop at a NUL, so such a text would be tested as another name.
    if (host.find('\0') != std::string_view::npos) {
        return false;
    }
    std::string lowered = lowercased(host);
    if (lowered == "localhost") {
        return true;
    }
    // The size test requires a label before the suffix, so ".local" alone does not match.
    if (lowered.size() > 6 && lowered.ends_with(".local")) {
        return true;
    }
    if (lowered.size() >= 2 && lowered.front() == '[' && lowered.back() == ']') {
        lowered = lowered.substr(1, lowered.size() - 2);
    }
    std::array<std::uint8_t, 4> ipv4{};
    if (inet_pton(AF_INET, lowered.c_str(), ipv4.data()) == 1) {
        return isLocalIPv4(ipv4);
    }
    std::array<std::uint8_t, 16> ipv6{};
    if (inet_pton(AF_INET6, lowered.c_str(), ipv6.data()) == 1) {
        return isLocalIPv6(ipv6);
    }
    return false;
}

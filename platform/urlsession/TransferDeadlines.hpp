#pragma once

#include <chrono>

namespace UrlSession {

// A reachable service completes TCP and TLS set-up in well under a second; 15 s means no network.
inline constexpr std::chrono::milliseconds defaultConnectTimeout = std::chrono::seconds(15);
// A full 8 MiB page takes about 70 s at 1 Mbit/s; a user waiting longer has given up anyway.
inline constexpr std::chrono::milliseconds defaultRequestTimeout = std::chrono::seconds(90);
// Under 1 KiB/s a link is as good as dead: even a 100 KiB page would outlast the request deadline.
inline constexpr long defaultLowSpeedBytesPerSecond = 1024;
// Long enough for a service to compute a page before its first byte, short enough to feel stuck.
inline constexpr std::chrono::seconds defaultLowSpeedTime = std::chrono::seconds(30);

// When a request is given up as timed out. Every limit covers the whole exchange, waiting for
// the answer included.
struct TransferDeadlines {
    // From the start of the request until the connection (TLS included) is up.
    std::chrono::milliseconds connect = defaultConnectTimeout;
    // From the start of the request until the last byte of the answer.
    std::chrono::milliseconds request = defaultRequestTimeout;
    // Moving fewer bytes per second than this for lowSpeedTime in a row.
    long lowSpeedBytesPerSecond = defaultLowSpeedBytesPerSecond;
    std::chrono::seconds lowSpeedTime = defaultLowSpeedTime;
};

}  // namespace UrlSession

#pragma once

#include "platform/url/URL.hpp"

#include <optional>

namespace UrlSession {

// The URL with its authority as CurlTransport puts it on the wire: libcurl's own URL parser reads
// the host and port, and what it would send in their place is written back, everything else kept
// byte for byte. So an uncompressed IPv6 literal is compressed ("[0:0:0:0:0:0:0:1]" is sent as
// "[::1]"), IPv4 in short, decimal or octal form becomes a dotted quad ("127.1", "2130706433" and
// "0177.0.0.1" are sent as "127.0.0.1"), a host name's percent escapes are decoded and the
// scheme's default port is left out, as the request's Host line leaves it out. A URL libcurl
// already sends as written comes back unchanged. Nothing when libcurl refuses the URL (it could
// never be sent), when the host is a name beyond ASCII (libcurl sends its IDNA form, "xn--...",
// which is typed as such), when the URL has user information or no host, or when the result is
// no URL.
[[nodiscard]] std::optional<Url::URL> withAuthorityAsSent(const Url::URL& url);

}  // namespace UrlSession

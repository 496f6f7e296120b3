#pragma once

#include "client/session/DataTier.hpp"
#include "platform/url/URL.hpp"

// A server base URL that passed the URL rules of its tier, with that tier. Exists only when the
// rules held; immutable, no equality.
//
// The rules: scheme exactly "http" or "https"; a non-empty host; a port, when written, of decimal
// digits without a leading zero and at most 65535 (the proof names the port as written, the
// transport as a number, and the two must agree); no user, password, query or fragment, not even
// empty ones; path "" or "/". Sandbox requires "https"; synthetic requires a local host
// (isLocalHost).
//
// The URL is kept as typed, but for an authority that the transport would send otherwise, which
// is kept as the transport sends it (UrlSession::withAuthorityAsSent): "https://127.1:8443" is
// configured as "https://127.0.0.1:8443", "https://h:443/" as "https://h/". A request and its
// proof are both resolved against the configured URL, so they always name the same server.
class ClientConfiguration {
public:
    // Fails with ClientFailure::invalidServer, also when the transport could not send the URL.
    ClientConfiguration(const Url::URL& baseURL, DataTier tier);

    // A configuration of `baseURL` that also requires `sameServerAs` to name the same server:
    // both must pass the sandbox rules and share host (in lower case) and port (none counts as
    // 443), and `baseURL` must pass the rules of `tier` too. Fails with
    // ClientFailure::invalidServer.
    ClientConfiguration(const Url::URL& baseURL, const Url::URL& sameServerAs, DataTier tier);

    [[nodiscard]] const Url::URL& baseURL() const { return baseURL_; }
    [[nodiscard]] DataTier tier() const { return tier_; }

private:
    Url::URL baseURL_;
    DataTier tier_;
};

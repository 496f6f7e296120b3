#include "client/session/ClientConfiguration.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/LocalHost.hpp"
#include "client/session/Lowercase.hpp"
#include "platform/urlsession/SentAuthority.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

namespace {

// A written port as its number, when the transport reads it as the same text the proof's URL
// carries: decimal digits without a leading zero, at most 65535. Nothing for "", "08443" (sent
// as 8443) or "65536" (not sent at all).
std::optional<std::uint16_t> plainPort(const std::string& text) {
    if (text.empty() || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::uint16_t port = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, port);
    if (error != std::errc{} || last != end) {
        return std::nullopt;
    }
    return port;
}

// The rules in their order; the first that fails refuses the URL.
bool passesRules(const Url::URL& url, DataTier tier) {
    const Url::Components& parts = url.components();
    if (!parts.host || parts.host->empty()) {
        return false;
    }
    if (parts.port && !plainPort(*parts.port)) {
        return false;
    }
    if (parts.user || parts.password || parts.query || parts.fragment) {
        return false;
    }
    if (!parts.path.empty() && parts.path != "/") {
        return false;
    }
    if (parts.scheme != "http" && parts.scheme != "https") {
        return false;
    }
    switch (tier) {
        case DataTier::synthetic:
            return isLocalHost(*parts.host);
        case DataTier::sandbox:
            return parts.scheme == "https";
    }
    return false;
}

// The URL in the form the transport sends it, so that a request and its proof name one URL; the
// rules hold for that form too.
Url::URL accepted(const Url::URL& url, DataTier tier) {
    if (!passesRules(url, tier)) {
        throw ClientFailure::invalidServer;
    }
    std::optional<Url::URL> sent = UrlSession::withAuthorityAsSent(url);
    if (!sent || !passesRules(*sent, tier)) {
        throw ClientFailure::invalidServer;
    }
    return std::move(*sent);
}

// The port as a number; no port is the "https" default.
std::optional<std::uint16_t> portNumber(const Url::Components& parts) {
    return parts.port ? plainPort(*parts.port) : std::optional<std::uint16_t>(443);
}

bool nameSameServer(const Url::URL& left, const Url::URL& right) {
    const auto leftPort = portNumber(left.components());
    const auto rightPort = portNumber(right.components());
    return leftPort && leftPort == rightPort &&
           lowercased(*left.components().host) == lowercased(*right.components().host);
}

Url::URL acceptedWithPeer(const Url::URL& url, const Url::URL& sameServerAs, DataTier tier) {
    if (!passesRules(url, DataTier::sandbox) || !passesRules(sameServerAs, DataTier::sandbox) ||
        !nameSameServer(url, sameServerAs)) {
        throw ClientFailure::invalidServer;
    }
    return accepted(url, tier);
}

}  // namespace

ClientConfiguration::ClientConfiguration(const Url::URL& baseURL, DataTier tier)
    : baseURL_(accepted(baseURL, tier)), tier_(tier) {}

ClientConfiguration::ClientConfiguration(const Url::URL& baseURL, const Url::URL& sameServerAs, DataTier tier)
    : baseURL_(acceptedWithPeer(baseURL, sameServerAs, tier)), tier_(tier) {}

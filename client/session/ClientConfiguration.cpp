#include "client/session/ClientConfiguration.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/LocalHost.hpp"
#include "client/session/Lowercase.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

namespace {

// The rules in their order; the first that fails refuses the URL.
bool passesRules(const Url::URL& url, DataTier tier) {
    const Url::Components& parts = url.components();
    if (!parts.host || parts.host->empty()) {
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
        case DataTier::synthetic: return isLocalHost(*parts.host);
        case DataTier::sandbox: return parts.scheme == "https";
    }
    return false;
}

Url::URL accepted(Url::URL url, DataTier tier) {
    if (!passesRules(url, tier)) {
        throw ClientFailure::invalidServer;
    }
    return url;
}

// The port as a number; no port (or an empty one) is the "https" default. Nothing when the digits
// do not fit.
std::optional<std::uint64_t> portNumber(const Url::Components& parts) {
    if (!parts.port || parts.port->empty()) {
        return 443;
    }
    std::uint64_t port = 0;
    const char* end = parts.port->data() + parts.port->size();
    const auto [last, error] = std::from_chars(parts.port->data(), end, port);
    if (error != std::errc{} || last != end) {
        return std::nullopt;
    }
    return port;
}

bool nameSameServer(const Url::URL& left, const Url::URL& right) {
    const auto leftPort = portNumber(left.components());
    const auto rightPort = portNumber(right.components());
    return leftPort && leftPort == rightPort &&
           lowercased(*left.components().host) == lowercased(*right.components().host);
}

Url::URL acceptedWithPeer(Url::URL url, const Url::URL& sameServerAs, DataTier tier) {
    if (!passesRules(url, DataTier::sandbox) || !passesRules(sameServerAs, DataTier::sandbox) ||
        !nameSameServer(url, sameServerAs)) {
        throw ClientFailure::invalidServer;
    }
    return accepted(std::move(url), tier);
}

}  // namespace

ClientConfiguration::ClientConfiguration(Url::URL baseURL, DataTier tier)
    : baseURL_(accepted(std::move(baseURL), tier)), tier_(tier) {}

ClientConfiguration::ClientConfiguration(Url::URL baseURL, const Url::URL& sameServerAs, DataTier tier)
    : baseURL_(acceptedWithPeer(std::move(baseURL), sameServerAs, tier)), tier_(tier) {}

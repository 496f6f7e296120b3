// Server configuration from arbitrary URL text, for both tiers, and the local-host test. The input
// is the URL text, then optionally a portfolio id, a holding id and a cursor, one a line. An
// accepted base URL keeps its scheme, host, port and path prefix byte for byte when each request
// path is resolved against it, and names its host and port as the transport will send them, so a
// request and its proof always name one URL.

#include "client/operations/Client.hpp"
#include "client/session/ClientConfiguration.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/LocalHost.hpp"
#include "fuzz/support/ClientConverter.hpp"
#include "fuzz/support/Law.hpp"
#include "platform/url/URL.hpp"
#include "platform/urlsession/SentAuthority.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace Schemas = Components::Schemas;

// These defaults stand when the input has no line for a field; without a cursor, the requests
// carry none.
struct Identifiers {
    std::string portfolio = "pf-growth";
    std::string holding = "hld-ASML";
    std::optional<std::string> cursor;
};

// The path (with its query) of a request of every operation, as the serialisers make it.
std::vector<std::string> requestPaths(const Identifiers& ids) {
    // Each operation's request is serialised with fixed identifiers and bodies; only the resulting
    // paths are kept.
    const OpenAPIRuntime::Converter converter = Fuzz::clientConverter();
    // A trades page of one holding, a payouts page of the whole portfolio.
    const Operations::listTrades::Input::Query tradesQuery{ids.cursor, ids.holding};
    const Operations::listPayouts::Input::Query payoutsQuery{ids.cursor, std::nullopt};
    return {
        Client::serializeListPortfolios({}, converter).request.path,
        Client::serializeGetPortfolio({{ids.portfolio}, {}}, converter).request.path,
        Client::serializeGetHolding({{ids.portfolio, ids.holding}, {}}, converter).request.path,
        Client::serializeListTrades({{ids.portfolio}, tradesQuery, {}}, converter).request.path,
        Client::serializeListPayouts({{ids.portfolio}, payoutsQuery, {}}, converter).request.path,
        Client::serializeGetDataStatus({}, converter).request.path,
        Client::serializeEnrolDevice({{}, {Schemas::EnrolRequest{"code", "password", {{}, {}, "x", "y"}}}}, converter)
            .request.path,
        Client::serializeCreateSession({{}, {Schemas::SessionRequest{"user", "password", "device"}}}, converter)
            .request.path,
        Client::serializeRefreshSession({{}, {Schemas::RefreshRequest{"token"}}}, converter).request.path,
        Client::serializeGetHealth({}, converter).request.path,
    };
}

// Returns empty when the URL is refused for this tier. A ClientFailure other than invalidServer is
// a broken law; other exceptions propagate.
std::optional<ClientConfiguration> configuration(const Url::URL& url, DataTier tier) {
    try {
        return ClientConfiguration(url, tier);
    } catch (const ClientFailure& failure) {
        Fuzz::requireLaw(failure == ClientFailure::invalidServer, "a refused server URL is an invalid server");
        return std::nullopt;
    }
}

// The port must be decimal digits with no leading zero, except "0" itself: "8080" and "0" pass,
// "080" and "" fail.
bool isCanonicalPort(std::string_view port) {
    return !port.empty() && port.find_first_not_of("0123456789") == std::string_view::npos &&
           (port.size() == 1 || port.front() != '0');
}

void requireKeptByResolution(const Url::URL& base, const std::vector<std::string>& paths) {
    const Url::Components& parts = base.components();
    std::string origin = base.absoluteString();
    if (parts.path == "/") origin.pop_back();
    for (const std::string& path : paths) {
        const std::optional<Url::URL> resolved = base.resolving(path);
        Fuzz::requireLaw(resolved.has_value(), "every request path resolves against an accepted base URL");
        const Url::Components& resolvedParts = resolved->components();
        Fuzz::requireLaw(resolvedParts.scheme == parts.scheme, "resolution keeps the scheme");
        Fuzz::requireLaw(resolvedParts.host == parts.host, "resolution keeps the host as written");
        Fuzz::requireLaw(resolvedParts.port == parts.port, "resolution keeps the port as written");
        Fuzz::requireLaw(resolved->absoluteString() == origin + path,
                         "resolution keeps the base URL byte for byte and the request path whole");
        // The resolved URL, still wrapped in its optional, must come back unchanged when rewritten
        // with the authority the transport sends.
        Fuzz::requireLaw(UrlSession::withAuthorityAsSent(*resolved) == resolved,
                         "the transport sends a request URL's host and port as the URL names them");
    }
}

void requireAcceptedURLLaws(const ClientConfiguration& accepted, const Identifiers& ids) {
    const Url::URL& base = accepted.baseURL();
    const Url::Components& parts = base.components();
    // A synthetic configuration must name a local host, and a sandbox configuration must use
    // https; this branch reads the host directly.
    if (accepted.tier() == DataTier::synthetic) {
        Fuzz::requireLaw(isLocalHost(*parts.host), "a synthetic server is a local host");
    } else {
        Fuzz::requireLaw(parts.scheme == "https", "a sandbox server speaks https");
    }
    // A port written with leading zeros would differ from the number the transport sends, so only
    // canonical spellings may be accepted.
    Fuzz::requireLaw(!parts.port || isCanonicalPort(*parts.port), "an accepted port is written as it is sent");
    requireKeptByResolution(base, requestPaths(ids));
}

// Upper-cases ASCII letters only, leaving every other byte untouched, whatever the locale.
std::string upperCased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return result;
}

// Upper-casing must not change whether a host is local. Text that inet_pton reads as IPv6 must get
// the same answer with brackets around it.
void requireLocalHostLaws(std::string_view host) {
    const bool local = isLocalHost(host);
    Fuzz::requireLaw(isLocalHost(upperCased(host)) == local, "letter case does not make a host local");
    std::array<std::uint8_t, 16> address{};
    const std::string text(host);
    // The NUL check comes first because c_str stops at a NUL, and inet_pton would otherwise judge
    // a shorter text than the host.
    if (text.find('\0') == std::string::npos && inet_pton(AF_INET6, text.c_str(), address.data()) == 1) {
        Fuzz::requireLaw(isLocalHost("[" + text + "]") == local, "brackets do not change an IPv6 literal");
    }
}

// Always returns at least one line. Empty input gives one empty line, and "a\n" gives "a" and "",
// which is why input[0] is always present.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> input = lines(std::string_view(reinterpret_cast<const char*>(data), size));
    Identifiers ids;
    if (input.size() > 1) ids.portfolio = input[1];
    if (input.size() > 2) ids.holding = input[2];
    if (input.size() > 3) ids.cursor = std::string(input[3]);

    // The local-host laws run on the raw first line and, after parsing, on the URL's host.
    requireLocalHostLaws(input[0]);
    const std::optional<Url::URL> url = Url::URL::parse(input[0]);
    if (!url) return 0;
    if (url->components().host) requireLocalHostLaws(*url->components().host);
    // Each tier judges the URL on its own; a URL may be accepted by both, one or neither.
    for (const DataTier tier : {DataTier::synthetic, DataTier::sandbox}) {
        if (const auto accepted = configuration(*url, tier)) requireAcceptedURLLaws(*accepted, ids);
    }
    return 0;
}

#pragma once

#include "platform/openapi/Transport.hpp"
#include "platform/urlsession/TransportSetupFailure.hpp"

#include <filesystem>
#include <memory>

namespace UrlSession {
class TrustStore;
}

// The transport a session uses when it is given none: HTTPS (or HTTP) over libcurl with no
// cache, no cookies and no redirects followed, TLS verified against the system's trust store,
// response bodies kept to one byte past 8,388,608, a request never sent twice, and every request
// given up as timed out once the transport's default deadlines pass. Fails with
// UrlSession::TransportSetupFailure when libcurl cannot be set up, as do the functions below.
[[nodiscard]] std::shared_ptr<OpenAPIRuntime::Transport> makeURLSession();

// The same, also trusting the certificate authorities of a PEM file, for tests against a local
// service. Fails with UrlSession::TransportSetupFailure when the file cannot be read or holds no
// certificate.
[[nodiscard]] std::shared_ptr<OpenAPIRuntime::Transport> makeURLSession(
    const std::filesystem::path& extraCertificateAuthorities);

// The system's certificate authorities, for URL sessions to share: read by the first connection
// of any of them, and then kept for all. Reads nothing yet.
[[nodiscard]] std::shared_ptr<UrlSession::TrustStore> systemURLSessionTrust();

// The first kind, verifying against a trust store it shares with other URL sessions.
[[nodiscard]] std::shared_ptr<OpenAPIRuntime::Transport> makeURLSession(std::shared_ptr<UrlSession::TrustStore> trust);

#pragma once

#include "platform/openapi/Transport.hpp"
#include "platform/urlsession/TransferDeadlines.hpp"
#include "platform/urlsession/TransportSetupFailure.hpp"
#include "platform/urlsession/TrustStore.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

namespace UrlSession {

struct TransportOptions {
    // Response bodies are kept up to one byte past this, so that collecting one with this limit
    // still sees that it was too long.
    std::size_t bodyLimit = 8'388'608;
    // A PEM file of certificate authorities trusted besides the system's. Only the code that
    // builds the transport sets it (tests against a local service); nothing reads it from the
    // environment.
    std::optional<std::filesystem::path> extraCertificateAuthorities;
    // The certificate authorities to verify against, shared with other transports, so that what
    // they read is read once: set instead of the extra ones (which then belong to the store).
    // Without it the transport makes its own systemTrustStore(extraCertificateAuthorities).
    std::shared_ptr<TrustStore> trustStore;
    // The product keeps the defaults; tests shorten them.
    TransferDeadlines deadlines;
};

// The system's certificate authorities, where libcurl reads them, and those of the PEM file when
// there is one, for transports to share; reads nothing yet. Fails with TransportSetupFailure when
// libcurl cannot be set up or the file holds no readable certificate.
[[nodiscard]] std::shared_ptr<TrustStore> systemTrustStore(
    const std::optional<std::filesystem::path>& extraCertificateAuthorities = std::nullopt);

// Sends requests over libcurl, one easy handle per request at a time; safe to call from many
// threads at once. The request URL is the request's path (with its query) resolved against the
// base URL. Exactly the request's header fields are sent, with no default header or body of
// curl's own; no redirect is followed; no cookie, cache, HSTS, alt-svc or netrc file is used;
// TLS is always verified against the system's trust store, and the server's name is read from
// its certificate's subjectAltName only. Connections, DNS answers and TLS sessions are reused
// between requests.
//
// A request leaves at most once: when a reused connection dies under it, it is not sent again
// on a new one (it may carry a one-time proof the service has already seen), and the exchange
// ends with URLError(Code::networkConnectionLost).
//
// A response comes back whatever its status, with the header fields of the final response and
// its body (absent when empty), cut at bodyLimit + 1 bytes. Failures without a response throw
// URLError; a stop request ends the exchange with URLError(Code::cancelled), a passed deadline
// with URLError(Code::timedOut). A transfer handle that cannot be made throws
// TransportSetupFailure, before anything is sent.
class CurlTransport final : public OpenAPIRuntime::Transport {
public:
    // Fails with TransportSetupFailure when libcurl cannot be set up or the extra certificate file
    // holds no readable certificate, and with std::invalid_argument when the options name both a
    // shared trust store and extra certificate authorities.
    explicit CurlTransport(TransportOptions options = {});
    ~CurlTransport() override;

    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    // The store this transport verifies servers against, its own or the one it was given.
    [[nodiscard]] const std::shared_ptr<TrustStore>& trustStore() const { return options_.trustStore; }

    [[nodiscard]] OpenAPIRuntime::ResponseWithBody send(
        const OpenAPIRuntime::HTTPRequest& request, const std::optional<OpenAPIRuntime::HTTPBody>& body,
        const Url::URL& baseURL, std::string_view operationId, std::stop_token stop) override;

private:
    struct Resources;

    TransportOptions options_;
    std::unique_ptr<Resources> resources_;
};

}  // namespace UrlSession

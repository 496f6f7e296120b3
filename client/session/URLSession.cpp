/*
 * Builds the libcurl transport in three setups (default options, a shared trust store, or extra
 * certificate authorities from a PEM file), each call returning a new CurlTransport.
 */
#include "client/session/URLSession.hpp"

#include "platform/urlsession/CurlTransport.hpp"

std::shared_ptr<OpenAPIRuntime::Transport> makeURLSession() { return std::make_shared<UrlSession::CurlTransport>(); }

std::shared_ptr<OpenAPIRuntime::Transport> makeURLSession(std::shared_ptr<UrlSession::TrustStore> trust) {
    // Every option other than the trust store keeps its default.
    UrlSession::TransportOptions options;
    options.trustStore = std::move(trust);
    return std::make_shared<UrlSession::CurlTransport>(std::move(options));
}

std::shared_ptr<UrlSession::TrustStore> systemURLSessionTrust() { return UrlSession::systemTrustStore(); }

std::shared_ptr<OpenAPIRuntime::Transport> makeURLSession(const std::filesystem::path& extraCertificateAuthorities) {
    UrlSession::TransportOptions options;
    options.extraCertificateAuthorities = extraCertificateAuthorities;
    return std::make_shared<UrlSession::CurlTransport>(std::move(options));
}

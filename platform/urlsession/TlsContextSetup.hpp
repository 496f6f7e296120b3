#pragma once

#include "platform/urlsession/TrustStore.hpp"

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace UrlSession {

// What every TLS context of the handles it is installed on gets before its handshake: the rule
// that the server's name is read from the subjectAltName only, and one trust store in place of a
// store libcurl reads for each connection.
class TlsContextSetup {
public:
    explicit TlsContextSetup(std::shared_ptr<TrustStore> trustStore);

    // The system's certificate authorities, where libcurl would read them, and those of the PEM
    // file when there is one; nothing is read yet. libcurl must be initialised. Fails with
    // TransportSetupFailure when the file holds no readable certificate.
    [[nodiscard]] static std::shared_ptr<TrustStore> systemTrustStore(
        const std::optional<std::filesystem::path>& extraCertificateAuthorities);

    // Sets the TLS options of `handle`; this object must outlive the handle's requests. Returns
    // false when libcurl refuses one.
    [[nodiscard]] bool installOn(CURL* handle);

private:
    static CURLcode prepare(CURL* handle, void* sslContext, void* self);

    const std::shared_ptr<TrustStore> trustStore_;
};

}  // namespace UrlSession

#pragma once

#include "platform/urlsession/ExtraCertificateAuthorities.hpp"

#include <curl/curl.h>

#include <filesystem>
#include <optional>

namespace UrlSession {

// What every TLS context of the handles it is installed on gets before its handshake: the rule
// that the server's name is read from the subjectAltName only, and the extra certificate
// authorities when there are any.
class TlsContextSetup {
public:
    // Fails with std::runtime_error when the extra authorities cannot be read.
    explicit TlsContextSetup(const std::optional<std::filesystem::path>& extraCertificateAuthorities);

    // Sets the TLS context callback of `handle`; this object must outlive the handle's requests.
    // Returns false when libcurl refuses the callback.
    [[nodiscard]] bool installOn(CURL* handle) const;

private:
    static CURLcode prepare(CURL* handle, void* sslContext, void* self);

    std::optional<ExtraCertificateAuthorities> extraAuthorities_;
};

}  // namespace UrlSession

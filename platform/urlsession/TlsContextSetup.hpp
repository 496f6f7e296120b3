#pragma once

#include "platform/urlsession/TrustStore.hpp"

#include <curl/curl.h>

#include <filesystem>
#include <optional>

namespace UrlSession {

// What every TLS context of the handles it is installed on gets before its handshake: the rule
// that the server's name is read from the subjectAltName only, and the transport's one trust
// store (the system's certificate authorities, where libcurl would read them, and the extra ones
// when there are any) in place of a store libcurl reads for each connection.
class TlsContextSetup {
public:
    // libcurl must be initialised. Fails with std::runtime_error when the extra authorities
    // cannot be read.
    explicit TlsContextSetup(const std::optional<std::filesystem::path>& extraCertificateAuthorities);

    // Sets the TLS options of `handle`; this object must outlive the handle's requests. Returns
    // false when libcurl refuses one.
    [[nodiscard]] bool installOn(CURL* handle);

private:
    static CURLcode prepare(CURL* handle, void* sslContext, void* self);

    TrustStore trustStore_;
};

}  // namespace UrlSession

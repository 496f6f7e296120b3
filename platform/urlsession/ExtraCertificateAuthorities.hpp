#pragma once

#include <curl/curl.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace UrlSession {

// Certificate authorities trusted besides the system's, read once from a PEM file and added to
// the trust store of every TLS context the handles it is installed on create. The system's
// trust store stays in force.
class ExtraCertificateAuthorities {
public:
    // Fails with std::runtime_error when the file cannot be read or holds no certificate.
    explicit ExtraCertificateAuthorities(const std::filesystem::path& pemFile);

    // Sets the TLS context callback of `handle`; this object must outlive the handle's requests.
    // Returns false when libcurl refuses the callback.
    [[nodiscard]] bool installOn(CURL* handle) const;

private:
    struct Free {
        void operator()(X509* certificate) const { X509_free(certificate); }
    };

    static CURLcode addToContext(CURL* handle, void* sslContext, void* self);

    std::vector<std::unique_ptr<X509, Free>> certificates_;
};

}  // namespace UrlSession

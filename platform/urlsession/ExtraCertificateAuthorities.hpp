#pragma once

#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace UrlSession {

// Certificate authorities trusted besides the system's, read once from a PEM file and added to
// the trust stores they are given. The system's trust store stays in force.
class ExtraCertificateAuthorities {
public:
    // Fails with TransportSetupFailure when the file cannot be read or holds no certificate.
    explicit ExtraCertificateAuthorities(const std::filesystem::path& pemFile);

    // Returns false when the store refuses one of them.
    [[nodiscard]] bool addTo(X509_STORE* store) const;

private:
    struct Free {
        void operator()(X509* certificate) const { X509_free(certificate); }
    };

    std::vector<std::unique_ptr<X509, Free>> certificates_;
};

}  // namespace UrlSession

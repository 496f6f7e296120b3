#pragma once

#include "platform/urlsession/DirectoryAuthorities.hpp"
#include "platform/urlsession/ExtraCertificateAuthorities.hpp"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace UrlSession {

// Where the system keeps the certificate authorities it trusts: a file of them and a directory of
// them under OpenSSL's hashed names ("1a2b3c4d.0"). Either may be absent.
struct SystemTrustLocations {
    std::optional<std::filesystem::path> file;
    std::optional<std::filesystem::path> directory;
};

// The certificate authorities every TLS connection of the transports that share it verifies
// against: the system's, and the extra ones when there are any. The system's file and the extra
// ones are read on the first connection and then shared by every TLS context, where reading the
// system's file for each new connection costs tens of milliseconds; the system's directory is
// looked in as libcurl's own stores look in it, for a name the store holds no certificate of.
// libcurl's own store cache (CURLOPT_CA_CACHE_TIMEOUT) would not do this here: it is kept per
// easy handle that curl_easy_perform drives (a share handle holds none), and only for a store
// read from a CA file alone, while the system's trust as libcurl finds it is a file and a
// directory (Debian's /etc/ssl/certs), and the extra authorities come on top.
// Safe to use from any number of threads at once.
class TrustStore {
public:
    TrustStore(SystemTrustLocations system, std::optional<ExtraCertificateAuthorities> extra);

    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    // Makes the shared store the context's, reading it on the first call. False, and the context
    // left as it was, when the system's file cannot be read or an extra authority is refused; the
    // next call reads again. The store trusts the first certificate of a chain that it holds
    // (partial chains) and looks issuers up among its own certificates first, as libcurl's do.
    [[nodiscard]] bool useIn(SSL_CTX* context);

private:
    struct Free {
        void operator()(X509_STORE* store) const { X509_STORE_free(store); }
    };
    using StorePtr = std::unique_ptr<X509_STORE, Free>;

    // Under the lock: makes the store, false when it cannot.
    [[nodiscard]] bool read();

    const SystemTrustLocations system_;
    const std::optional<ExtraCertificateAuthorities> extra_;
    std::mutex mutex_;
    std::unique_ptr<DirectoryAuthorities> directory_;  // before the store, which goes first
    StorePtr store_;
};

}  // namespace UrlSession

#pragma once

#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <mutex>

namespace UrlSession {

// The certificate authorities of a directory under OpenSSL's hashed names ("1a2b3c4d.0"), read the
// way libcurl's own trust stores read them: by OpenSSL's directory lookup, for a subject name the
// store holds no certificate of, when a verification first asks for it. Installed on a store, it
// adds what it reads with every certificate's extensions decoded, so the threads verifying
// against the store never share a certificate that one of them is still decoding.
class DirectoryAuthorities {
public:
    // Reads nothing yet. Fails with TransportSetupFailure when OpenSSL cannot set up the lookup.
    explicit DirectoryAuthorities(const std::filesystem::path& directory);
    ~DirectoryAuthorities();

    DirectoryAuthorities(const DirectoryAuthorities&) = delete;
    DirectoryAuthorities& operator=(const DirectoryAuthorities&) = delete;

    // From now on the store's verifications also find issuers and trusted certificates here. This
    // object must outlive every verification against the store. False when OpenSSL refuses.
    [[nodiscard]] bool installOn(X509_STORE* store);

private:
    struct Free {
        void operator()(X509_STORE* store) const { X509_STORE_free(store); }
    };

    static int issuer(X509** found, X509_STORE_CTX* verification, X509* certificate);
    static STACK_OF(X509) * certificates(X509_STORE_CTX* verification, const X509_NAME* subject);
    // Adds the directory's certificates of `subject` to the verification's store when it holds
    // none of that name.
    void addFor(X509_STORE_CTX* verification, const X509_NAME* subject);

    // What OpenSSL's lookup reads into and keeps; no verification sees it.
    std::unique_ptr<X509_STORE, Free> read_;
    std::mutex mutex_;
};

}  // namespace UrlSession

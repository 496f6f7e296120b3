#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>

namespace Bench {

// Raw OpenSSL SHA-256 + ECDSA P-256 signatures over fixed bytes, with a key of OpenSSL's own: the
// anchor of everything that signs. Usable from many threads at once.
class RawSigner {
public:
    explicit RawSigner(std::string input);

    // The textbook call: a digest-sign context made for the signature.
    void signWithNewContext() const;
    // The cheapest call OpenSSL offers: a copy of a context initialised once.
    void signWithKeptContext() const;

private:
    struct FreeKey {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct FreeContext {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    using ContextPtr = std::unique_ptr<EVP_MD_CTX, FreeContext>;

    void sign(EVP_MD_CTX* context) const;

    std::string input_;
    std::unique_ptr<EVP_PKEY, FreeKey> key_;
    ContextPtr kept_;
};

}  // namespace Bench

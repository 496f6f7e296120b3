/*
 * Generates a P-256 key with OpenSSL and initialises one SHA-256 digest-sign context at
 * construction. Each signing call builds a fresh context, either initialised anew or copied from
 * the kept one, and hands it to sign. sign signs the stored input into a stack buffer and discards
 * the result. After construction, kept_ is only read, as the source of copies.
 */
#include "bench/RawSigner.hpp"

#include <benchmark/benchmark.h>
#include <openssl/ec.h>

#include <stdexcept>

namespace Bench {

// Members initialise in declaration order (input_, key_, kept_), so the key exists before the
// check below uses it.
RawSigner::RawSigner(std::string input) : input_(std::move(input)), key_(EVP_EC_gen("P-256")), kept_(EVP_MD_CTX_new()) {
    if (!key_ || !kept_ || EVP_DigestSignInit(kept_.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1) {
        throw std::runtime_error("OpenSSL refused the raw signing key");
    }
}

void RawSigner::signWithNewContext() const {
    const ContextPtr context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1) {
        throw std::runtime_error("OpenSSL refused to sign");
    }
    sign(context.get());
}

void RawSigner::signWithKeptContext() const {
    const ContextPtr context(EVP_MD_CTX_new());
    // Copying skips the per-call initialisation that signWithNewContext pays for.
    if (!context || EVP_MD_CTX_copy_ex(context.get(), kept_.get()) != 1) {
        throw std::runtime_error("OpenSSL refused to sign");
    }
    sign(context.get());
}

void RawSigner::sign(EVP_MD_CTX* context) const {
    unsigned char signature[80];
    std::size_t length = sizeof signature;
    // `length` goes in as the buffer size and comes back as the signature's length; DoNotOptimize
    // stops the compiler from dropping the unused signature.
    if (EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(input_.data()),
                       input_.size()) != 1) {
        throw std::runtime_error("OpenSSL refused to sign");
    }
    benchmark::DoNotOptimize(signature);
}

}  // namespace Bench

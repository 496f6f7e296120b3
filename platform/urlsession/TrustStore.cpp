#include "platform/urlsession/TrustStore.hpp"

#include "platform/urlsession/TransportSetupFailure.hpp"

#include <openssl/err.h>
#include <openssl/x509v3.h>

namespace UrlSession {

namespace {

// Decodes every certificate's extensions now, while no other thread sees them. OpenSSL decodes
// them on first use under the certificate's lock, but later users see they are done without
// taking it, so with every context verifying against these certificates a verification on one
// thread would read them unordered with their writing on another.
void decodeExtensions(X509_STORE* store) {
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (int index = 0; index < sk_X509_OBJECT_num(objects); ++index) {
        if (X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, index))) {
            static_cast<void>(X509_check_purpose(certificate, -1, 0));
        }
    }
}

}  // namespace

TrustStore::TrustStore(SystemTrustLocations system, std::optional<ExtraCertificateAuthorities> extra)
    : system_(std::move(system)), extra_(std::move(extra)) {}

bool TrustStore::read() {
    StorePtr store(X509_STORE_new());
    if (!store) {
        return false;
    }
    if (system_.file && X509_STORE_load_file(store.get(), system_.file->c_str()) != 1) {
        ERR_clear_error();
        return false;
    }
    if (extra_ && !extra_->addTo(store.get())) {
        return false;
    }
    decodeExtensions(store.get());
    // libcurl sets these on the store of each context it verifies with, after the context
    // callback, so on this shared one too: set now, its setting them changes nothing.
    if (X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN) != 1) {
        ERR_clear_error();
        return false;
    }
    std::unique_ptr<DirectoryAuthorities> directory;
    if (system_.directory) {
        try {
            directory = std::make_unique<DirectoryAuthorities>(*system_.directory);
        } catch (const TransportSetupFailure&) {
            return false;
        }
        if (!directory->installOn(store.get())) {
            return false;
        }
    }
    directory_ = std::move(directory);
    store_ = std::move(store);
    return true;
}

bool TrustStore::useIn(SSL_CTX* context) {
    const std::lock_guard lock(mutex_);
    if (!store_ && !read()) {
        return false;
    }
    SSL_CTX_set1_cert_store(context, store_.get());
    return true;
}

}  // namespace UrlSession

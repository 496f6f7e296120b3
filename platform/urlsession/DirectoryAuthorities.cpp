#include "platform/urlsession/DirectoryAuthorities.hpp"

#include "platform/urlsession/TransportSetupFailure.hpp"

#include <openssl/err.h>
#include <openssl/x509v3.h>

namespace UrlSession {

namespace {

// OpenSSL keeps index 0 of every object's extra data for the application.
constexpr int applicationData = 0;

DirectoryAuthorities& installedOn(X509_STORE_CTX* verification) {
    return *static_cast<DirectoryAuthorities*>(
        X509_STORE_get_ex_data(X509_STORE_CTX_get0_store(verification), applicationData));
}

bool holdsSubject(X509_STORE_CTX* verification, const X509_NAME* subject) {
    X509_OBJECT* held = X509_STORE_CTX_get_obj_by_subject(verification, X509_LU_X509, subject);
    X509_OBJECT_free(held);
    return held != nullptr;
}

struct FreeVerification {
    void operator()(X509_STORE_CTX* verification) const { X509_STORE_CTX_free(verification); }
};

struct FreeCertificates {
    void operator()(STACK_OF(X509) * certificates) const { sk_X509_pop_free(certificates, X509_free); }
};

}  // namespace

DirectoryAuthorities::DirectoryAuthorities(const std::filesystem::path& directory) : read_(X509_STORE_new()) {
    X509_LOOKUP* lookup = read_ ? X509_STORE_add_lookup(read_.get(), X509_LOOKUP_hash_dir()) : nullptr;
    if (lookup == nullptr || X509_LOOKUP_add_dir(lookup, directory.c_str(), X509_FILETYPE_PEM) != 1) {
        ERR_clear_error();
        throw TransportSetupFailure("The certificate directory cannot be looked up.");
    }
}

DirectoryAuthorities::~DirectoryAuthorities() = default;

bool DirectoryAuthorities::installOn(X509_STORE* store) {
    if (X509_STORE_set_ex_data(store, applicationData, this) != 1) {
        ERR_clear_error();
        return false;
    }
    X509_STORE_set_get_issuer(store, &DirectoryAuthorities::issuer);
    X509_STORE_set_lookup_certs(store, &DirectoryAuthorities::certificates);
    return true;
}

int DirectoryAuthorities::issuer(X509** found, X509_STORE_CTX* verification, X509* certificate) {
    const int held = X509_STORE_CTX_get1_issuer(found, verification, certificate);
    if (held != 0) {
        return held;
    }
    installedOn(verification).addFor(verification, X509_get_issuer_name(certificate));
    return X509_STORE_CTX_get1_issuer(found, verification, certificate);
}

STACK_OF(X509) * DirectoryAuthorities::certificates(X509_STORE_CTX* verification, const X509_NAME* subject) {
    installedOn(verification).addFor(verification, subject);
    return X509_STORE_CTX_get1_certs(verification, subject);
}

void DirectoryAuthorities::addFor(X509_STORE_CTX* verification, const X509_NAME* subject) {
    const std::lock_guard lock(mutex_);
    // As OpenSSL's lookup, which a store asks only for names it holds no certificate of.
    if (holdsSubject(verification, subject)) {
        return;
    }
    const std::unique_ptr<X509_STORE_CTX, FreeVerification> reading(X509_STORE_CTX_new());
    if (!reading || X509_STORE_CTX_init(reading.get(), read_.get(), nullptr, nullptr) != 1) {
        ERR_clear_error();
        return;
    }
    const std::unique_ptr<STACK_OF(X509), FreeCertificates> read(X509_STORE_CTX_get1_certs(reading.get(), subject));
    X509_STORE* store = X509_STORE_CTX_get0_store(verification);
    for (int index = 0; read && index < sk_X509_num(read.get()); ++index) {
        X509* certificate = sk_X509_value(read.get(), index);
        // Decoded while only this thread has it, as the trust store decodes what it reads at once.
        static_cast<void>(X509_check_purpose(certificate, -1, 0));
        // A certificate the store already holds is accepted as it is.
        static_cast<void>(X509_STORE_add_cert(store, certificate));
    }
    // A name the directory has no file for is no failure; nor is an unreadable file.
    ERR_clear_error();
}

}  // namespace UrlSession

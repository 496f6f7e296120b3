#include "platform/urlsession/TrustStore.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <system_error>

namespace UrlSession {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The names OpenSSL looks certificates up by in a hashed directory: eight hex digits of the
// subject's hash, a dot and a number.
bool isHashedCertificateName(const std::string& name) {
    const auto dot = name.find('.');
    const auto isDigit = [](unsigned char c) { return std::isdigit(c) != 0; };
    return dot == 8 && std::all_of(name.begin(), name.begin() + 8, [](unsigned char c) { return std::isxdigit(c); }) &&
           name.size() > 9 && std::all_of(name.begin() + 9, name.end(), isDigit);
}

// Every certificate of the directory, read now: a lookup on demand would add them to the store
// while other threads verify against it. Unreadable entries are skipped, as OpenSSL's own
// directory lookup skips them.
void addDirectory(X509_STORE* store, const std::filesystem::path& directory) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!isHashedCertificateName(entry->path().filename().string())) {
            continue;
        }
        const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(entry->path().c_str(), "rb"));
        while (file) {
            X509* certificate = PEM_read_X509(file.get(), nullptr, nullptr, nullptr);
            if (certificate == nullptr) {
                break;
            }
            // A certificate the store already holds is accepted as it is.
            static_cast<void>(X509_STORE_add_cert(store, certificate));
            X509_free(certificate);
        }
    }
    ERR_clear_error();
}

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

TrustStore::StorePtr TrustStore::read() const {
    StorePtr store(X509_STORE_new());
    if (!store) {
        return nullptr;
    }
    if (system_.file && X509_STORE_load_file(store.get(), system_.file->c_str()) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    if (system_.directory) {
        addDirectory(store.get(), *system_.directory);
    }
    if (extra_ && !extra_->addTo(store.get())) {
        return nullptr;
    }
    decodeExtensions(store.get());
    // libcurl sets these on the store of each context it verifies with, after the context
    // callback, so on this shared one too: set now, its setting them changes nothing.
    if (X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    return store;
}

bool TrustStore::useIn(SSL_CTX* context) {
    const std::lock_guard lock(mutex_);
    if (!store_) {
        store_ = read();
        if (!store_) {
            return false;
        }
    }
    SSL_CTX_set1_cert_store(context, store_.get());
    return true;
}

}  // namespace UrlSession

#include "platform/urlsession/ExtraCertificateAuthorities.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace UrlSession {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ExtraCertificateAuthorities::ExtraCertificateAuthorities(const std::filesystem::path& pemFile) {
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(pemFile.c_str(), "rb"));
    if (!file) {
        throw std::runtime_error("The extra certificate authority file cannot be read.");
    }
    while (X509* certificate = PEM_read_X509(file.get(), nullptr, nullptr, nullptr)) {
        certificates_.emplace_back(certificate);
        // Decodes the certificate's extensions now, while no other thread sees it. OpenSSL decodes
        // them on first use under the certificate's lock, but later users see they are done
        // without taking it, so with every handle's trust store holding this one certificate a
        // verification on one thread would read them unordered with their writing on another.
        static_cast<void>(X509_check_purpose(certificate, -1, 0));
    }
    // The loop ends on the end of the file, which OpenSSL reports as an error of its own.
    ERR_clear_error();
    if (certificates_.empty()) {
        throw std::runtime_error("The extra certificate authority file holds no certificate.");
    }
}

bool ExtraCertificateAuthorities::addTo(SSL_CTX* context) const {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    for (const auto& certificate : certificates_) {
        // A certificate the store already holds is accepted as it is.
        if (X509_STORE_add_cert(store, certificate.get()) != 1) {
            ERR_clear_error();
            return false;
        }
    }
    return true;
}

}  // namespace UrlSession

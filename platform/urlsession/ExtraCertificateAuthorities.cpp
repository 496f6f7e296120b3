#include "platform/urlsession/ExtraCertificateAuthorities.hpp"

#include "platform/urlsession/TransportSetupFailure.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstdio>

namespace UrlSession {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ExtraCertificateAuthorities::ExtraCertificateAuthorities(const std::filesystem::path& pemFile) {
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(pemFile.c_str(), "rb"));
    if (!file) {
        throw TransportSetupFailure("The extra certificate authority file cannot be read.");
    }
    while (X509* certificate = PEM_read_X509(file.get(), nullptr, nullptr, nullptr)) {
        certificates_.emplace_back(certificate);
    }
    // The loop ends on the end of the file, which OpenSSL reports as an error of its own.
    ERR_clear_error();
    if (certificates_.empty()) {
        throw TransportSetupFailure("The extra certificate authority file holds no certificate.");
    }
}

bool ExtraCertificateAuthorities::addTo(X509_STORE* store) const {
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

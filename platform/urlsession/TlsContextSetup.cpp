/*
 * Switches off libcurl's own reading of certificate authorities on each handle and installs a
 * callback. Before the handshake, that callback adds the subjectAltName rule to the fresh context
 * and makes the shared trust store its store. The store starts from the default locations libcurl
 * reports, plus an optional PEM file.
 */
#include "platform/urlsession/TlsContextSetup.hpp"

#include "platform/urlsession/SubjectAltNameRule.hpp"

#include <memory>

namespace UrlSession {

namespace {

struct FreeHandle {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// The file and directory libcurl reads the system's certificate authorities from by default.
SystemTrustLocations libcurlDefaults() {
    SystemTrustLocations locations;
    // A throwaway handle is made only to ask for the built-in defaults. Each path is copied out
    // before the handle is cleaned up, and a failed query leaves that location absent.
    const std::unique_ptr<CURL, FreeHandle> handle(curl_easy_init());
    char* file = nullptr;
    char* directory = nullptr;
    if (handle && curl_easy_getinfo(handle.get(), CURLINFO_CAINFO, &file) == CURLE_OK && file != nullptr) {
        locations.file = file;
    }
    if (handle && curl_easy_getinfo(handle.get(), CURLINFO_CAPATH, &directory) == CURLE_OK && directory != nullptr) {
        locations.directory = directory;
    }
    return locations;
}

std::optional<ExtraCertificateAuthorities> extraAuthorities(const std::optional<std::filesystem::path>& file) {
    // With no file there are no extra authorities. A file that cannot be read or holds no
    // certificate throws TransportSetupFailure from here.
    if (!file) {
        return std::nullopt;
    }
    return ExtraCertificateAuthorities(*file);
}

}  // namespace

TlsContextSetup::TlsContextSetup(const std::optional<std::filesystem::path>& extraCertificateAuthorities)
    : trustStore_(libcurlDefaults(), extraAuthorities(extraCertificateAuthorities)) {}

bool TlsContextSetup::installOn(CURL* handle) {
    // libcurl reads no certificate authorities of its own: the callback hands the context ours.
    return curl_easy_setopt(handle, CURLOPT_CAINFO, static_cast<char*>(nullptr)) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_CAPATH, static_cast<char*>(nullptr)) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &TlsContextSetup::prepare) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, this) == CURLE_OK;
}

CURLcode TlsContextSetup::prepare(CURL* /*handle*/, void* sslContext, void* self) {
    auto* context = static_cast<SSL_CTX*>(sslContext);
    auto& setup = *static_cast<TlsContextSetup*>(self);
    // A result other than CURLE_OK makes libcurl give up the connection.
    if (!requireSubjectAltName(context)) {
        return CURLE_SSL_CERTPROBLEM;
    }
    if (!setup.trustStore_.useIn(context)) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

}  // namespace UrlSession

#include "platform/urlsession/TlsContextSetup.hpp"

#include "platform/urlsession/SubjectAltNameRule.hpp"

namespace UrlSession {

TlsContextSetup::TlsContextSetup(const std::optional<std::filesystem::path>& extraCertificateAuthorities) {
    if (extraCertificateAuthorities) {
        extraAuthorities_.emplace(*extraCertificateAuthorities);
    }
}

bool TlsContextSetup::installOn(CURL* handle) const {
    return curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &TlsContextSetup::prepare) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, this) == CURLE_OK;
}

CURLcode TlsContextSetup::prepare(CURL* /*handle*/, void* sslContext, void* self) {
    auto* context = static_cast<SSL_CTX*>(sslContext);
    const auto& setup = *static_cast<const TlsContextSetup*>(self);
    if (!requireSubjectAltName(context)) {
        return CURLE_SSL_CERTPROBLEM;
    }
    if (setup.extraAuthorities_ && !setup.extraAuthorities_->addTo(context)) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

}  // namespace UrlSession

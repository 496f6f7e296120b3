/*
 * Adds a verification callback that fails a server certificate whose subjectAltName holds neither
 * a DNS name nor an IP address.
 */
#include "platform/urlsession/SubjectAltNameRule.hpp"

#include <openssl/x509v3.h>

namespace UrlSession {

namespace {

bool namesAHostOrAddress(X509* certificate) {
    // Null when the extension is absent or cannot be decoded; the loop then runs not once and
    // nothing is found.
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    bool found = false;
    for (int index = 0; names != nullptr && index < sk_GENERAL_NAME_num(names); ++index) {
        const int type = sk_GENERAL_NAME_value(names, index)->type;
        found = found || type == GEN_DNS || type == GEN_IPADD;
    }
    GENERAL_NAMES_free(names);
    return found;
}

// Called for every certificate of the chain, the server's own (depth 0) last.
int verifyCertificate(int preverified, X509_STORE_CTX* store) {
    // Chain failures and certificates above the server's pass through unchanged. Only a depth-0
    // certificate that has already verified is checked.
    if (preverified != 1 || X509_STORE_CTX_get_error_depth(store) != 0 ||
        namesAHostOrAddress(X509_STORE_CTX_get_current_cert(store))) {
        return preverified;
    }
    X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
    return 0;
}

}  // namespace

bool requireSubjectAltName(SSL_CTX* context) {
    if (SSL_CTX_get_verify_callback(context) != nullptr) {
        return false;
    }
    // The verify mode is kept; only the callback changes.
    SSL_CTX_set_verify(context, SSL_CTX_get_verify_mode(context), &verifyCertificate);
    return true;
}

}  // namespace UrlSession

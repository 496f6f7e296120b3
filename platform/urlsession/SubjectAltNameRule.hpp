#pragma once

#include <openssl/ssl.h>

namespace UrlSession {

// Makes the TLS context refuse a server certificate whose subjectAltName holds no DNS name and
// no IP address. libcurl matches the host against those entries when there are any and falls
// back to the subject's common name only when there are none; refusing that case leaves the
// subjectAltName as the one place the server's name is read from. Returns false, changing
// nothing, when the context already has a verification callback of its own.
[[nodiscard]] bool requireSubjectAltName(SSL_CTX* context);

}  // namespace UrlSession

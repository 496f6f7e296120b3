/*
 * Maps libcurl transfer results onto URL loading error codes, grouped by what failed: a timeout,
 * name resolution, connecting, a connection breaking mid-exchange, TLS setup or verification, or a
 * malformed server reply. Every code not listed, CURLE_OK included, maps to unknown.
 */
#include "platform/urlsession/CurlFailure.hpp"

namespace UrlSession {

URLError::Code urlErrorCode(CURLcode result) {
    using Code = URLError::Code;
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            return Code::timedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return Code::cannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return Code::cannotConnectToHost;
        // Sending, receiving, an empty reply, a short body and HTTP/2 or HTTP/3 framing errors all
        // mean the connection broke during the exchange.
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
            return Code::networkConnectionLost;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return Code::secureConnectionFailed;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return Code::badServerResponse;
        default:
            return Code::unknown;
    }
}

}  // namespace UrlSession

#include "bench/LoopbackTlsServer.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace Bench {

namespace {

// A deleter that calls the OpenSSL free function given as its template argument, so each pointer
// type below releases its object with the matching call.
template <auto release>
struct Release {
    template <class T>
    void operator()(T* object) const {
        release(object);
    }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Release<EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, Release<X509_free>>;
using ContextPtr = std::unique_ptr<SSL_CTX, Release<SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Release<SSL_free>>;

void require(bool condition, const char* what) {
    if (!condition) {
        // Clears this thread's OpenSSL error queue, so a failure here leaves no stale errors for
        // later calls.
        ERR_clear_error();
        throw std::runtime_error(std::string("loopback server: ") + what);
    }
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    require(key != nullptr, "no key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "no extension");
    X509_EXTENSION_free(extension);
}

// A certificate for `key`, signed by the issuer's key; self-signed without an issuer.
CertificatePtr newCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    CertificatePtr certificate(X509_new());
    require(certificate != nullptr, "no certificate");
    X509* made = certificate.get();
    X509_NAME* subject = X509_get_subject_name(made);
    // Version 2 means X.509 v3, which the extensions need. Validity runs from one hour before now
    // to one day after. A self-signed certificate names its own subject as issuer.
    require(X509_set_version(made, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(made), serial) == 1 &&
                X509_gmtime_adj(X509_getm_notBefore(made), -3600) != nullptr &&
                X509_gmtime_adj(X509_getm_notAfter(made), 86400) != nullptr && X509_set_pubkey(made, key) == 1 &&
                X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                           reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1 &&
                X509_set_issuer_name(made, issuer != nullptr ? X509_get_subject_name(issuer) : subject) == 1,
            "certificate fields");
    X509* signer = issuer != nullptr ? issuer : made;
    if (issuer == nullptr) {
        // In the CA branch, the certificate may sign others, and its subject key identifier is
        // what the server certificate's keyid points back to.
        addExtension(made, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(made, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(made, signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(made, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(made, signer, NID_subject_alt_name, "IP:127.0.0.1");
        addExtension(made, signer, NID_ext_key_usage, "serverAuth");
        addExtension(made, signer, NID_authority_key_identifier, "keyid");
    }
    // Signed with the issuer's key, or with the certificate's own key when self-signed.
    require(X509_sign(made, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return certificate;
}

std::filesystem::path writeTemporaryPem(X509* certificate) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallowmar-bench-ca-XXXXXX").string();
    // mkstemp replaces the XXXXXX in place, so pattern ends up holding the created file's path,
    // which is returned.
    const int descriptor = mkstemp(pattern.data());
    require(descriptor >= 0, "no temporary file");
    std::FILE* file = fdopen(descriptor, "w");
    const bool written = file != nullptr && PEM_write_X509(file, certificate) == 1;
    if (file != nullptr) {
        std::fclose(file);
    } else {
        close(descriptor);
    }
    require(written, "CA file not written");
    return pattern;
}

// A write to a connection the client has closed fails instead of ending the program.
void ignoreBrokenPipesOnThisThread() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

std::string response(std::string_view status, const LoopbackTlsServer::Answer& answer) {
    std::string text = "HTTP/1.1 " + std::string(status) + "\r\n";
    for (const auto& [name, value] : answer.headerFields) {
        text.append(name).append(": ").append(value).append("\r\n");
    }
    // Content-Length always follows the caller's fields and is derived from the body, so a body of
    // "{}" ends in "Content-Length: 2\r\n\r\n{}".
    return text + "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body;
}

// Looked for without a lowered copy of the head, so a request with long header lines (a proof's)
// costs the server little more than a bare one.
std::size_t contentLength(std::string_view head) {
    // The leading CRLF anchors the match to the start of a header line, so the request line or a
    // header value containing the text cannot match.
    constexpr std::string_view name = "\r\ncontent-length:";
    const auto field = std::search(head.begin(), head.end(), name.begin(), name.end(), [](char got, char wanted) {
        return (got >= 'A' && got <= 'Z' ? static_cast<char>(got - 'A' + 'a') : got) == wanted;
    });
    if (field == head.end()) {
        return 0;
    }
    std::size_t length = 0;
    const char* digits = &*field + name.size();
    // Skips spaces and tabs after the colon and reads the digits, so "Content-Length: 42" gives
    // 42; with no digits, length stays 0.
    std::from_chars(digits + std::strspn(digits, " \t"), head.data() + head.size(), length);
    return length;
}

}  // namespace

struct LoopbackTlsServer::Tls {
    // Members initialize in declaration order, so the CA key and certificate exist before the
    // server certificate that the CA signs.
    KeyPtr caKey = newKey();
    CertificatePtr ca = newCertificate(caKey.get(), "Tallowmar bench CA", nullptr, nullptr, 1);
    KeyPtr serverKey = newKey();
    CertificatePtr server = newCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2);
    ContextPtr context{SSL_CTX_new(TLS_server_method())};

    Tls() {
        require(context != nullptr && SSL_CTX_use_certificate(context.get(), server.get()) == 1 &&
                    SSL_CTX_use_PrivateKey(context.get(), serverKey.get()) == 1,
                "TLS context");
    }
};

// Rendering each answer once here leaves serving as one lookup plus one write.
LoopbackTlsServer::LoopbackTlsServer(const Routes& routes) : tls_(std::make_unique<Tls>()) {
    for (const auto& [route, answer] : routes) {
        responses_.emplace(route, response("200 OK", answer));
    }
    caFile_ = writeTemporaryPem(tls_->ca.get());
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0, so bind takes any free port, and getsockname reads back which one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool listening = listener_ >= 0 && bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                           listen(listener_, 64) == 0 &&
                           getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // A throwing constructor runs no destructor, so the socket and the CA file are released here.
    if (!listening) {
        if (listener_ >= 0) {
            close(listener_);
        }
        std::filesystem::remove(caFile_);
        throw std::runtime_error("loopback server: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptConnections(); });
}

LoopbackTlsServer::~LoopbackTlsServer() {
    stopping_ = true;
    // stopping_ is set first; shutdown then makes the blocked accept fail, and the acceptor sees
    // stopping_ and leaves its loop.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    std::vector<std::thread> connections;
    {
        const std::lock_guard lock(connectionsMutex_);
        for (const int open : openSockets_) {
            // Shutting a socket down makes that connection's pending SSL_read fail, which ends its
            // request loop.
            shutdown(open, SHUT_RDWR);
        }
        connections.swap(connections_);
    }
    // The threads are joined outside the lock, because each serve call takes connectionsMutex_
    // before returning.
    for (auto& connection : connections) {
        connection.join();
    }
    std::error_code ignored;
    std::filesystem::remove(caFile_, ignored);
}

std::string LoopbackTlsServer::baseURL() const { return "https://127.0.0.1:" + std::to_string(port_); }

void LoopbackTlsServer::acceptConnections() {
    ignoreBrokenPipesOnThisThread();
    while (!stopping_) {
        const int accepted = accept(listener_, nullptr, nullptr);
        if (accepted < 0) {
            continue;
        }
        const int on = 1;
        setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const std::lock_guard lock(connectionsMutex_);
        if (stopping_) {
            close(accepted);
            break;
        }
        openSockets_.push_back(accepted);
        connections_.emplace_back([this, accepted] { serve(accepted); });
    }
}

void LoopbackTlsServer::serve(int socket) {
    ignoreBrokenPipesOnThisThread();
    const SslPtr ssl(SSL_new(tls_->context.get()));
    if (ssl != nullptr && SSL_set_fd(ssl.get(), socket) == 1 && SSL_accept(ssl.get()) == 1) {
        ++handshakes_;
        static const std::string notFound = response("404 Not Found", {{}, ""});
        std::string buffer;
        std::array<char, 16384> chunk{};
        const auto readMore = [&] {
            const int received = SSL_read(ssl.get(), chunk.data(), static_cast<int>(chunk.size()));
            if (received <= 0) {
                return false;
            }
            buffer.append(chunk.data(), static_cast<std::size_t>(received));
            return true;
        };
        for (bool open = true; open;) {
            std::size_t headEnd = 0;
            while (open && (headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
                open = readMore();
            }
            if (!open) {
                break;
            }
            // Keeping the CRLF that ends the last line gives the request line a terminator for the
            // find below, even when there are no header fields.
            const std::string_view head(buffer.data(), headEnd + 2);
            // A request spans the head, the blank line and the body: a head ending at 100 with
            // Content-Length 42 ends at 100 + 4 + 42 = 146.
            const std::size_t requestEnd = headEnd + 4 + contentLength(head);
            while (open && buffer.size() < requestEnd) {
                open = readMore();
            }
            if (!open) {
                break;
            }
            // "GET /app/v1/x?y HTTP/1.1": the method and the path without its query.
            const std::string_view line = head.substr(0, head.find("\r\n"));
            const std::string_view target = line.substr(0, line.rfind(' '));
            // Route keys are therefore the method, a space and the path; any target not found gets
            // the 404 answer.
            const auto route = responses_.find(target.substr(0, target.find('?')));
            const std::string& answer = route != responses_.end() ? route->second : notFound;
            // A failed write ends the loop, the same way a closed connection does.
            open = SSL_write(ssl.get(), answer.data(), static_cast<int>(answer.size())) > 0;
            // Only this request's bytes are dropped, so a pipelined request that was already read
            // stays for the next pass.
            buffer.erase(0, requestEnd);
        }
    }
    // Clears errors that a failed handshake, read or write left on this thread's OpenSSL queue.
    ERR_clear_error();
    const std::lock_guard lock(connectionsMutex_);
    // The socket leaves openSockets_ under the lock before it is closed, so the destructor never
    // shuts down a descriptor number that has already been reused.
    std::erase(openSockets_, socket);
    close(socket);
}

}  // namespace Bench

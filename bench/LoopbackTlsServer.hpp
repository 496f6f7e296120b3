#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Bench {

// An HTTPS/1.1 server on a free port of 127.0.0.1, for measuring the client against something
// faster than the client itself: a throwaway CA and a certificate for 127.0.0.1 made in memory,
// one thread per connection, keep-alive, and fixed answers. Runs for the life of the object.
class LoopbackTlsServer {
public:
    // A 200 answer: its header fields (besides the length) and its body.
    struct Answer {
        std::vector<std::pair<std::string, std::string>> headerFields;
        std::string body;
    };
    // "METHOD /path" (the path without its query) -> its answer. Any other request gets 404.
    using Routes = std::map<std::string, Answer, std::less<>>;

    explicit LoopbackTlsServer(const Routes& routes);
    ~LoopbackTlsServer();

    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    // "https://127.0.0.1:<port>".
    [[nodiscard]] std::string baseURL() const;
    // The PEM file of the CA that signed the server's certificate.
    [[nodiscard]] const std::filesystem::path& certificateAuthority() const { return caFile_; }
    // TLS handshakes completed since the start: one per connection a client opened.
    [[nodiscard]] long handshakes() const { return handshakes_.load(); }

private:
    struct Tls;

    void acceptConnections();
    void serve(int socket);

    std::map<std::string, std::string, std::less<>> responses_;  // the route's whole response
    std::unique_ptr<Tls> tls_;
    std::filesystem::path caFile_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<long> handshakes_ = 0;
    std::atomic<bool> stopping_ = false;
    std::mutex connectionsMutex_;
    std::vector<int> openSockets_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace Bench

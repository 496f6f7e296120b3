#pragma once

#include "platform/url/URL.hpp"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TestSupport {

// The test HTTPS server (https_test_server.py under /usr/bin/python3) on a free port of
// 127.0.0.1, with a certificate from a throwaway CA; running for the life of this object.
class LocalHttpsServer {
public:
    // What the server received, in arrival order.
    struct Request {
        int connection = 0;  // counts the server's connections from 1
        std::string method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;  // as received, in order
        std::string body;
    };

    // Starts the server and waits until it listens; fails with std::runtime_error.
    LocalHttpsServer();
    ~LocalHttpsServer();

    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    // "https://127.0.0.1:<port>" followed by `suffix`.
    [[nodiscard]] Url::URL baseURL(std::string_view suffix = "") const;
    // "https://127.0.0.1:<port>" of the port that presents the misnamed certificate of that name
    // (local_ca's MISNAMED: signed by the same CA, naming 127.0.0.1 in its common name).
    [[nodiscard]] Url::URL misnamedBaseURL(std::string_view certificate) const;
    // The PEM file of the CA that signed the server's certificate.
    [[nodiscard]] std::filesystem::path certificateAuthority() const { return directory_ / "ca-certificate.pem"; }

    [[nodiscard]] std::vector<Request> requests() const;
    void forgetRequests();

private:
    void stop() noexcept;

    std::filesystem::path directory_;
    pid_t process_ = -1;
    int port_ = 0;
};

}  // namespace TestSupport

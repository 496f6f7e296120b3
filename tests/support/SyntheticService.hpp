#pragma once

#include "platform/url/URL.hpp"
#include "tests/support/ChildProcess.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// The synthetic service (tools/synthetic-service) as a child process on a free port of
// 127.0.0.1, with its test controls on and its TLS files in a temporary folder of its own. Its
// credentials are fresh random texts that reach it only through the child's environment. It runs
// until stop() or destruction, and ends with the thread that started it even when the test
// process dies first, so no service outlives its test.
class SyntheticService {
public:
    struct Credentials {
        std::string enrolmentCode;
        std::string enrolmentPassword;
        std::string gatewayClientID;
        std::string gatewayClientSecret;
        std::string user;
        std::string password;
    };

    // Starts the service with these options besides port and test controls (such as
    // "--proof-window", "900") and waits until it accepts connections; fails with
    // std::runtime_error.
    explicit SyntheticService(const std::vector<std::string>& options = {});
    ~SyntheticService();

    SyntheticService(const SyntheticService&) = delete;
    SyntheticService& operator=(const SyntheticService&) = delete;

    // Ends the service and waits for it; afterwards nothing listens on its port. Idempotent.
    void stop() noexcept;

    // As the service announced them on its first line.
    [[nodiscard]] const Url::URL& baseURL() const { return *baseURL_; }
    [[nodiscard]] const std::filesystem::path& caCertificate() const { return caCertificate_; }
    [[nodiscard]] const Credentials& credentials() const { return credentials_; }

private:
    Credentials credentials_;
    ChildProcess process_;
    std::optional<Url::URL> baseURL_;
    std::filesystem::path caCertificate_;
};

}  // namespace TestSupport

/*
 * Runs the synthetic service as a child Python process and reads its startup announcement. The
 * constructor draws random credentials, launches the child with them in its environment, then
 * parses the child's first output line as a JSON object naming the base URL and CA certificate.
 * Any failure on the way stops the child before the error leaves the constructor.
 */
#include "tests/support/SyntheticService.hpp"

#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Value.hpp"

#include <chrono>
#include <stdexcept>
#include <string_view>

namespace TestSupport {

namespace {

constexpr auto startPatience = std::chrono::seconds(60);

// Base64url of 12 random bytes is 16 characters with no padding, so the texts embed directly in
// environment assignments.
std::string randomText() { return Crypto::base64url(Crypto::randomBytes(12)); }

SyntheticService::Credentials randomCredentials() {
    // The order follows the Credentials fields: enrolment code, enrolment password, gateway client
    // id, gateway secret, user, password. Only the client id and user carry a fixed prefix.
    return {randomText(), randomText(), "e2e." + randomText(), randomText(), "investor." + randomText(), randomText()};
}

// Debian's Python, which has jwcrypto and cryptography; the test process's environment without
// any service setting of its own, then the service's credentials; no byte-code in the source tree.
ChildProcess::Launch serviceLaunch(const SyntheticService::Credentials& credentials,
                                   const std::vector<std::string>& options) {
    // Port 0 leaves the choice of port to the system, which is why the real address has to be read
    // back from the announcement.
    std::vector<std::string> arguments{"/usr/bin/python3", SYNTHETIC_SERVICE_SCRIPT, "--port", "0", "--test-controls"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<std::string> environment = ChildProcess::environmentWith(
        {"SYNTHETIC_SERVICE_ENROLMENT_CODE=" + credentials.enrolmentCode,
         "SYNTHETIC_SERVICE_ENROLMENT_PASSWORD=" + credentials.enrolmentPassword,
         "SYNTHETIC_SERVICE_GATEWAY_CLIENT_ID=" + credentials.gatewayClientID,
         "SYNTHETIC_SERVICE_GATEWAY_CLIENT_SECRET=" + credentials.gatewayClientSecret,
         "SYNTHETIC_SERVICE_USER=" + credentials.user, "SYNTHETIC_SERVICE_PASSWORD=" + credentials.password,
         "PYTHONDONTWRITEBYTECODE=1"},
        {"SYNTHETIC_SERVICE_", "PYTHONDONTWRITEBYTECODE="});
    return {std::move(arguments), std::move(environment), "", true, false};
}

std::string announced(const Json::Object& line, std::string_view key) {
    const Json::Value* value = line.find(key);
    if (value == nullptr || value->ifString() == nullptr) {
        throw std::runtime_error("the synthetic service announced itself without " + std::string(key));
    }
    return value->ifString()->str();
}

}  // namespace

// credentials_ is declared before process_, so it is initialized first and the launch can read it.
SyntheticService::SyntheticService(const std::vector<std::string>& options)
    : credentials_(randomCredentials()), process_(serviceLaunch(credentials_, options)) {
    try {
        // Its first line says where it listens, once it accepts connections.
        const Json::Value parsed = Json::parse(process_.firstLine(startPatience));
        const Json::Object* object = parsed.ifObject();
        if (object == nullptr) {
            throw std::runtime_error("the synthetic service announced itself with something else than an object");
        }
        baseURL_ = Url::URL::parse(announced(*object, "baseURL"));
        caCertificate_ = announced(*object, "caCertificate");
        // The check comes after caCertificate_ is read, so a missing caCertificate key is reported
        // before an unparsable URL.
        if (!baseURL_) {
            throw std::runtime_error("the synthetic service announced no URL");
        }
    } catch (...) {
        stop();
        throw;
    }
}

SyntheticService::~SyntheticService() { stop(); }

void SyntheticService::stop() noexcept { process_.stop(); }

}  // namespace TestSupport

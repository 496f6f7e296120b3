/*
 * Builds one test device of the app against a running synthetic service and lets tests read or
 * replace the refresh token in its keyring. Both constructors go through one path, differing only
 * in the server URL the session is configured with.
 */
#include "tests/e2e/ClientDevice.hpp"

#include "client/session/ClientConfiguration.hpp"
#include "client/session/CredentialAccounts.hpp"
#include "client/session/DeviceKeys.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "client/session/URLSession.hpp"
#include "platform/keychain/MemoryBackend.hpp"
#include "platform/localauth/DeviceContext.hpp"

namespace EndToEnd {

ClientDevice::ClientDevice(const SyntheticService& service) : ClientDevice(service, service.baseURL()) {}

// The session is made in the body, after credentials exists, so DeviceKeys::load works on this
// device's own keyring.
ClientDevice::ClientDevice(const SyntheticService& service, const Url::URL& server)
    : clock(std::make_shared<TestSupport::FakeClock>(Time::SystemClock().now())),
      transport(std::make_shared<ReplayingTransport>(makeURLSession(service.caCertificate()))),
      credentials(std::make_shared<KeychainCredentials>("tallowmar.e2e", std::make_shared<Keychain::MemoryBackend>(),
                                                        std::make_shared<LocalAuth::DeviceContextFactory>())),
      serviceCredentials_(service.credentials()) {
    // The app's own configuration: the sandbox tier over an https URL of the service.
    session = AppSession::create(ClientConfiguration(server, DataTier::sandbox), DeviceKeys::load(*credentials),
                                 credentials, transport, clock);
}

void ClientDevice::enrolAndSignIn() {
    session->enrol(serviceCredentials_.enrolmentCode, serviceCredentials_.enrolmentPassword,
                   serviceCredentials_.gatewayClientID, serviceCredentials_.gatewayClientSecret);
    session->signIn(serviceCredentials_.user, serviceCredentials_.password, false);
}

// Converts the stored bytes to text as they are, with no UTF-8 check.
std::optional<std::string> ClientDevice::storedRefreshToken() {
    const auto stored = credentials->read(CredentialAccounts::refreshToken);
    if (!stored) {
        return std::nullopt;
    }
    return std::string(stored->begin(), stored->end());
}

// Written unguarded to the account the session reads, so a test can put back a spent token.
void ClientDevice::storeRefreshToken(const std::string& token) {
    credentials->write(std::vector<std::uint8_t>(token.begin(), token.end()), CredentialAccounts::refreshToken, false);
}

}  // namespace EndToEnd

#pragma once

#include "client/session/AppSession.hpp"
#include "client/session/CredentialStore.hpp"

#include "tests/e2e/ReplayingTransport.hpp"
#include "tests/support/FakeClock.hpp"
#include "tests/support/SyntheticService.hpp"

#include <memory>
#include <optional>
#include <string>

namespace EndToEnd {

using TestSupport::SyntheticService;

// One device of the app talking to a running synthetic service: the session over the libcurl
// transport that trusts the service's CA (wrapped so a test can replay a request), a keyring in
// memory, a real device key made and stored there, and a clock that starts at the wall clock's
// time and then stands still until the test moves it.
class ClientDevice {
public:
    explicit ClientDevice(const SyntheticService& service);
    // The same, configured with `server` as the user typed it instead of the service's own URL.
    ClientDevice(const SyntheticService& service, const Url::URL& server);

    // Enrols with the service's enrolment code and gateway pair, then signs in as its user.
    void enrolAndSignIn();

    // The refresh token kept in the keyring, or nothing.
    [[nodiscard]] std::optional<std::string> storedRefreshToken();
    void storeRefreshToken(const std::string& token);

    std::shared_ptr<TestSupport::FakeClock> clock;
    std::shared_ptr<ReplayingTransport> transport;
    std::shared_ptr<CredentialStore> credentials;
    std::shared_ptr<AppSession> session;

private:
    const SyntheticService::Credentials serviceCredentials_;
};

}  // namespace EndToEnd

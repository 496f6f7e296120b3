#pragma once

#include "client/session/CredentialStore.hpp"
#include "platform/openapi/Transport.hpp"

#include <functional>
#include <memory>
#include <string>

// How a session prepared by the model reaches the device and the network: the credential store
// of a keyring service name, and the transport the session sends through (none: the session
// makes its own URL session). Tests put a keyring in memory and a fake transport here.
struct SessionSetup {
    std::function<std::shared_ptr<CredentialStore>(const std::string& service)> credentials;
    std::shared_ptr<OpenAPIRuntime::Transport> transport;

    // The user's keyring with this device's biometrics, and the session's own URL session.
    [[nodiscard]] static SessionSetup thisDevice();
};

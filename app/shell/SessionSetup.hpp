#pragma once

#include "client/session/CredentialStore.hpp"
#include "platform/openapi/Transport.hpp"

#include <functional>
#include <memory>
#include <string>

// How a session prepared by the model reaches the device and the network: the credential store
// of a keyring service name, and the transport the new session sends through (no function: the
// session makes its own URL session). Tests put a keyring in memory and a fake transport here.
struct SessionSetup {
    std::function<std::shared_ptr<CredentialStore>(const std::string& service)> credentials;
    std::function<std::shared_ptr<OpenAPIRuntime::Transport>()> transport;

    // The user's keyring with this device's biometrics, and a new URL session for every session,
    // all of them over one trust store, so that the system's certificate authorities are read once
    // however often the server changes. Fails with UrlSession::TransportSetupFailure when libcurl
    // cannot be set up; so does the transport function.
    [[nodiscard]] static SessionSetup thisDevice();
};

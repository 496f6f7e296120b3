/*
 * Builds the device setup: keychain credentials for each service name, and no transport.
 */
#include "app/SessionSetup.hpp"

#include "client/session/KeychainCredentials.hpp"

SessionSetup SessionSetup::thisDevice() {
    return {[](const std::string& service) { return std::make_shared<KeychainCredentials>(service); }, nullptr};
}

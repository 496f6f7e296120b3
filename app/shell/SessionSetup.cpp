/*
 * Gives each keyring service name a new keychain store, and each transport call a new URL session
 * over one shared trust.
 */
#include "app/shell/SessionSetup.hpp"

#include "client/session/KeychainCredentials.hpp"
#include "client/session/URLSession.hpp"

SessionSetup SessionSetup::thisDevice() {
    return {[](const std::string& service) { return std::make_shared<KeychainCredentials>(service); },
            [trust = systemURLSessionTrust()] { return makeURLSession(trust); }};
}

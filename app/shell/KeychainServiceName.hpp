#pragma once

#include "client/session/DataTier.hpp"
#include "platform/url/URL.hpp"

#include <string>
#include <string_view>

// The keyring service under which everything of one server and tier is kept: `applicationId`
// ("Tallowmar" when it is empty), ".", and the SHA-256 digest of the URL's text as parsed, "|" and
// the tier's name, as 64 lower-case hexadecimal digits. The URL text is taken as it is, so
// "https://h" and "https://h/" name different services.
[[nodiscard]] std::string keychainServiceName(const Url::URL& server, DataTier tier, std::string_view applicationId);

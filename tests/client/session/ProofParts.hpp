#pragma once

#include "platform/json/Value.hpp"

#include <string>
#include <string_view>
#include <vector>

// A compact DPoP proof taken apart, without checking its signature.

// The texts between the dots: header, claims, signature.
[[nodiscard]] std::vector<std::string> proofParts(const std::string& proof);
// Unpadded base64url to bytes; throws std::invalid_argument on any other character.
[[nodiscard]] std::string base64urlDecoded(std::string_view text);
[[nodiscard]] Json::Object proofClaims(const std::string& proof);
// The "htu" claim.
[[nodiscard]] std::string proofURL(const std::string& proof);

#pragma once

#include <string_view>

// The accounts of the items kept under a server's service name.
namespace CredentialAccounts {

inline constexpr std::string_view enrolment = "enrolment";        // the enrolment record as JSON
inline constexpr std::string_view refreshToken = "refreshToken";  // UTF-8 text, behind Face ID when chosen
inline constexpr std::string_view faceID = "faceID";              // "yes" or "no"
inline constexpr std::string_view enclaveKey = "enclaveKey";      // the device key's data representation
inline constexpr std::string_view syntheticKey = "syntheticKey";  // only read: present refuses the device key
// The older form of the enrolment record, only read when "enrolment" is absent.
inline constexpr std::string_view deviceID = "deviceID";
inline constexpr std::string_view serviceClientID = "serviceClientID";
inline constexpr std::string_view serviceSecret = "serviceSecret";

}  // namespace CredentialAccounts

#pragma once

#include "client/session/CredentialStore.hpp"
#include "client/session/EnrolmentRecord.hpp"

#include <string>
#include <string_view>

// The session's reads of stored credentials. Both change nothing and fail only with ClientFailure:
// their own, or the store's unchanged.

// The complete record under "enrolment"; when that item is absent, the record assembled from the
// older items "deviceID", "serviceClientID" and "serviceSecret", read one after another and each
// only when the one before exists. Anything else fails with enrolmentRequired.
[[nodiscard]] EnrolmentRecord loadEnrolment(CredentialStore& credentials);

// The item's non-empty UTF-8 text; signInRequired when it is absent, not UTF-8 or empty.
[[nodiscard]] std::string readSecret(CredentialStore& credentials, std::string_view account);

#pragma once

#include "platform/json/DateTranscoder.hpp"

#include <string>
#include <string_view>

// The date-time form of the service contract: ISO 8601 internet date-times. Written in UTC with
// three fractional digits ("2024-05-01T12:34:56.789Z"); read with or without fractional seconds,
// with "Z" or a numeric offset, when the instant falls in the UTC years 0000 to 9999 that the
// written form holds. Keeps no state.
class ContractDateTranscoder final : public Json::DateTranscoder {
public:
    [[nodiscard]] std::string encode(Time::Instant instant) const override;
    // Fails with ClientFailure::invalidResponse for any other text.
    [[nodiscard]] Time::Instant decode(std::string_view text) const override;
};

#pragma once

#include "platform/time/Instant.hpp"

#include <string>
#include <string_view>

namespace Json {

// The pluggable date-time coding of a decoder or encoder: a date-time travels as one JSON string
// whose form the owner of the coder decides.
class DateTranscoder {
public:
    virtual ~DateTranscoder() = default;

    [[nodiscard]] virtual std::string encode(Time::Instant instant) const = 0;
    // Fails with the transcoder's own error, which decoding passes on unchanged.
    [[nodiscard]] virtual Time::Instant decode(std::string_view text) const = 0;
};

}  // namespace Json

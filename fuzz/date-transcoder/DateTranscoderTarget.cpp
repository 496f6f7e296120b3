// The contract's date-time texts: decoding any text fails only with the client failure, and every
// instant it yields is written as a text that decodes to the same instant.

#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "fuzz/support/Law.hpp"
#include "platform/time/Instant.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<Time::Instant> decoded(const ContractDateTranscoder& dates, std::string_view text) {
    try {
        return dates.decode(text);
    } catch (const ClientFailure& failure) {
        Fuzz::requireLaw(failure == ClientFailure::invalidResponse, "a refused date-time is an invalid response");
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ContractDateTranscoder dates;
    const auto instant = decoded(dates, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!instant) return 0;
    const std::string written = dates.encode(*instant);
    const auto again = decoded(dates, written);
    Fuzz::requireLaw(again.has_value(), "a decoded instant is written as a text that decodes");
    Fuzz::requireLaw(*again == *instant, "decode(encode(decode(text))) == decode(text)");
    return 0;
}

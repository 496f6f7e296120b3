/*
 * Declares the metadata record that response bodies begin with, decoded and encoded in the order
 * dataVersion, collectedAt, dataTier.
 */
#pragma once

#include "platform/json/Enumeration.hpp"
#include "platform/json/RecordShape.hpp"
#include "platform/time/Instant.hpp"

#include <array>
#include <string>
#include <string_view>

namespace Components::Schemas {

// The metadata of a response body: which data set, when it was collected, for which tier.
struct Meta {
    enum class dataTierPayload { synthetic, sandbox };
    friend constexpr auto enumerationCases(dataTierPayload) {
        return std::to_array<Json::EnumCase<dataTierPayload, std::string_view>>(
            {{dataTierPayload::synthetic, "synthetic"}, {dataTierPayload::sandbox, "sandbox"}});
    }

    std::string dataVersion;
    // Held as an instant and decoded as a date-time, while dataVersion stays plain text.
    Time::Instant collectedAt{};
    // Defaults to synthetic, the first enumerator.
    dataTierPayload dataTier{};

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Meta::dataVersion, "dataVersion"),
                           Json::field(&Meta::collectedAt, "collectedAt"), Json::field(&Meta::dataTier, "dataTier"));
    }
};
JSON_DECLARE_RECORD(Meta);

}  // namespace Components::Schemas

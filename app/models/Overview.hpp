/*
 * Declares the overview payload as plain records, each listing its JSON fields in jsonShape,
 * together with the decode functions that apply those shapes. Overview nests the meta, a portfolio
 * row, report settings, the total value, cash rows, performance and holdings. Every level ignores
 * unknown keys.
 */
#pragma once

#include "app/models/Figure.hpp"
#include "app/models/FixtureMeta.hpp"
#include "app/models/Holding.hpp"
#include "app/models/PortfolioList.hpp"
#include "platform/json/RecordShape.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Models {

// The report settings of an overview. The three dates are the service's text, not parsed.
struct ReportSettings {
    // Each date may be absent, and nothing here checks its format.
    std::optional<std::string> valuationDate;
    std::optional<std::string> performanceStart;
    std::optional<std::string> performanceEnd;
    // Both flags are false until decoding sets them.
    bool includeSales = false;
    bool consolidated = false;
    // The grouping is free text; this model fixes no set of values for it.
    std::string grouping;

    // Each field is named by its exact JSON key; keys not listed here are skipped.
    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(Json::field(&ReportSettings::valuationDate, "valuationDate"),
                                              Json::field(&ReportSettings::performanceStart, "performanceStart"),
                                              Json::field(&ReportSettings::performanceEnd, "performanceEnd"),
                                              Json::field(&ReportSettings::includeSales, "includeSales"),
                                              Json::field(&ReportSettings::consolidated, "consolidated"),
                                              Json::field(&ReportSettings::grouping, "grouping"));
    }
};
void jsonDecode(const Json::Decoder& decoder, ReportSettings& settings);

// The performance section of an overview.
struct Performance {
    // False until decoded; the payload alone says whether the figures are verified.
    bool verified = false;
    // Each gain comes as an amount and a percent, both of them Figures with their own state and
    // reason.
    Figure capitalGain;
    Figure capitalGainPercent;
    Figure payoutGain;
    Figure payoutGainPercent;
    Figure currencyGain;
    Figure currencyGainPercent;
    Figure totalGain;
    Figure totalGainPercent;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(Json::field(&Performance::verified, "verified"),
                                              Json::field(&Performance::capitalGain, "capitalGain"),
                                              Json::field(&Performance::capitalGainPercent, "capitalGainPercent"),
                                              Json::field(&Performance::payoutGain, "payoutGain"),
                                              Json::field(&Performance::payoutGainPercent, "payoutGainPercent"),
                                              Json::field(&Performance::currencyGain, "currencyGain"),
                                              Json::field(&Performance::currencyGainPercent, "currencyGainPercent"),
                                              Json::field(&Performance::totalGain, "totalGain"),
                                              Json::field(&Performance::totalGainPercent, "totalGainPercent"));
    }
};
void jsonDecode(const Json::Decoder& decoder, Performance& performance);

// One portfolio's overview.
struct Overview {
    // A cash row; rows are told apart by their position, not by `id`.
    struct Cash {
        std::string id;
        Figure value;

        static constexpr auto jsonShape() {
            return Json::keyedIgnoringUnknownKeys(Json::field(&Cash::id, "id"), Json::field(&Cash::value, "value"));
        }
    };

    // The payload's metadata, whose collectedAt is what FixtureMeta::isStale measures.
    FixtureMeta meta;
    PortfolioRow portfolio;
    ReportSettings settings;
    Figure totalValue;
    // Kept in the order the payload lists them.
    std::vector<Cash> cash;
    Performance performance;
    // Each holding carries its own five figures and label, the same record the holding screen
    // shows.
    std::vector<Holding> holdings;

    // Every member appears exactly once, under its JSON key.
    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(
            Json::field(&Overview::meta, "meta"), Json::field(&Overview::portfolio, "portfolio"),
            Json::field(&Overview::settings, "settings"), Json::field(&Overview::totalValue, "totalValue"),
            Json::field(&Overview::cash, "cash"), Json::field(&Overview::performance, "performance"),
            Json::field(&Overview::holdings, "holdings"));
    }
};
// Each of these is defined as a single decodeRecord over the jsonShape above.
void jsonDecode(const Json::Decoder& decoder, Overview::Cash& cash);
void jsonDecode(const Json::Decoder& decoder, Overview& overview);

}  // namespace Models

/*
 * Records for the portfolio list and one portfolio's overview, each describing its JSON object
 * through jsonShape. Overview nests Meta, Portfolio, Settings and Performance, plus lists of Cash
 * and Holding; Holding nests a Label. Amounts use the free-form wrappers: MoneyFigure for money
 * values and gains, PriceFigure for a holding's price, and plain Figure for quantities and
 * percentages.
 */
#pragma once

#include "client/contract/FreeFormRecords.hpp"
#include "client/contract/Meta.hpp"
#include "platform/json/Enumeration.hpp"
#include "platform/json/RecordShape.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The portfolio list and the overview of one portfolio. Members stand in the order the service
// document declares them: decoding reads in that order (so it decides which failure wins) and
// encoding writes in it.
namespace Components::Schemas {

// The portfolio inside an overview; the portfolio list uses PortfolioSummary instead.
struct Portfolio {
    std::string id;
    std::string name;
    std::string currency;
    // Defaults to false until decoding fills it.
    bool accessLost{};

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Portfolio::id, "id"), Json::field(&Portfolio::name, "name"),
                           Json::field(&Portfolio::currency, "currency"),
                           Json::field(&Portfolio::accessLost, "accessLost"));
    }
};
JSON_DECLARE_RECORD(Portfolio);

// The report settings. The three dates are plain texts as the service wrote them, not date-times.
struct Settings {
    // grouping has one listed case, so market is both its only text and its default.
    enum class groupingPayload { market };
    friend constexpr auto enumerationCases(groupingPayload) {
        return std::to_array<Json::EnumCase<groupingPayload, std::string_view>>({{groupingPayload::market, "market"}});
    }

    // Held as std::optional, so a decoded Settings can lack any of the three dates.
    std::optional<std::string> valuationDate;
    std::optional<std::string> performanceStart;
    std::optional<std::string> performanceEnd;
    // Both flags default to false.
    bool includeSales{};
    bool consolidated{};
    groupingPayload grouping{};

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Settings::valuationDate, "valuationDate"),
                           Json::field(&Settings::performanceStart, "performanceStart"),
                           Json::field(&Settings::performanceEnd, "performanceEnd"),
                           Json::field(&Settings::includeSales, "includeSales"),
                           Json::field(&Settings::consolidated, "consolidated"),
                           Json::field(&Settings::grouping, "grouping"));
    }
};
JSON_DECLARE_RECORD(Settings);

// All three members are plain strings; none is optional.
struct Label {
    std::string code;
    std::string market;
    std::string name;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Label::code, "code"), Json::field(&Label::market, "market"),
                           Json::field(&Label::name, "name"));
    }
};
JSON_DECLARE_RECORD(Label);

// After id and label, the figures follow in declared key order. value and totalGain are
// MoneyFigures, price is a PriceFigure, and quantity and totalGainPercent are plain Figures.
struct Holding {
    std::string id;
    Label label;
    Figure quantity;
    MoneyFigure value;
    PriceFigure price;
    MoneyFigure totalGain;
    Figure totalGainPercent;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Holding::id, "id"), Json::field(&Holding::label, "label"),
                           Json::field(&Holding::quantity, "quantity"), Json::field(&Holding::value, "value"),
                           Json::field(&Holding::price, "price"), Json::field(&Holding::totalGain, "totalGain"),
                           Json::field(&Holding::totalGainPercent, "totalGainPercent"));
    }
};
JSON_DECLARE_RECORD(Holding);

struct Cash {
    // Two listed texts; the default is unverified, the first enumerator.
    enum class verificationPayload { unverified, verified };
    friend constexpr auto enumerationCases(verificationPayload) {
        return std::to_array<Json::EnumCase<verificationPayload, std::string_view>>(
            {{verificationPayload::unverified, "unverified"}, {verificationPayload::verified, "verified"}});
    }

    std::string id;
    MoneyFigure value;
    verificationPayload verification{};

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Cash::id, "id"), Json::field(&Cash::value, "value"),
                           Json::field(&Cash::verification, "verification"));
    }
};
JSON_DECLARE_RECORD(Cash);

// Each money gain is followed by its own percentage; the pairs are not grouped by kind.
struct Performance {
    // A plain boolean, unlike the two-case verification enumeration of Cash.
    bool verified{};
    MoneyFigure capitalGain;
    Figure capitalGainPercent;
    MoneyFigure payoutGain;
    Figure payoutGainPercent;
    MoneyFigure currencyGain;
    Figure currencyGainPercent;
    MoneyFigure totalGain;
    Figure totalGainPercent;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Performance::verified, "verified"),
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
JSON_DECLARE_RECORD(Performance);

// The body of one portfolio's overview.
struct Overview {
    Meta meta;
    Portfolio portfolio;
    Settings settings;
    // The portfolio's total as a MoneyFigure, placed ahead of the cash list in key order.
    MoneyFigure totalValue;
    // A list, so it may hold any number of cash entries, including none.
    std::vector<Cash> cash;
    Performance performance;
    std::vector<Holding> holdings;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Overview::meta, "meta"), Json::field(&Overview::portfolio, "portfolio"),
                           Json::field(&Overview::settings, "settings"),
                           Json::field(&Overview::totalValue, "totalValue"), Json::field(&Overview::cash, "cash"),
                           Json::field(&Overview::performance, "performance"),
                           Json::field(&Overview::holdings, "holdings"));
    }
};
JSON_DECLARE_RECORD(Overview);

// A row of the portfolio list: its own five-key record, not a Portfolio with a value added, so a
// Portfolio object carrying "value" is refused as an unknown key.
struct PortfolioSummary {
    std::string id;
    std::string name;
    std::string currency;
    bool accessLost{};
    // The only key PortfolioSummary adds to Portfolio's four, and it comes last.
    MoneyFigure value;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&PortfolioSummary::id, "id"), Json::field(&PortfolioSummary::name, "name"),
                           Json::field(&PortfolioSummary::currency, "currency"),
                           Json::field(&PortfolioSummary::accessLost, "accessLost"),
                           Json::field(&PortfolioSummary::value, "value"));
    }
};
JSON_DECLARE_RECORD(PortfolioSummary);

// The body of the portfolio list.
struct Portfolios {
    Meta meta;
    // One PortfolioSummary per listed portfolio. Unlike the trades and payouts pages, this body
    // has no cursor.
    std::vector<PortfolioSummary> items;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Portfolios::meta, "meta"), Json::field(&Portfolios::items, "items"));
    }
};
JSON_DECLARE_RECORD(Portfolios);

}  // namespace Components::Schemas

#pragma once

#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"

#include <optional>
#include <stop_token>
#include <string>

// The six authorised data reads, as the screens use them. The session implements them; tests of
// the screens stand in for it. Each blocks its caller until the answer is decoded, may run on any
// thread alongside the others, fails only with ClientFailure, and ends with
// ClientFailure::cancelled once `stop` is requested.
class SessionReads {
public:
    virtual ~SessionReads() = default;

    [[nodiscard]] virtual Components::Schemas::Portfolios portfolios(std::stop_token stop) = 0;
    [[nodiscard]] virtual Components::Schemas::Overview portfolio(const std::string& portfolioID,
                                                                  std::stop_token stop) = 0;
    // Note the order: the holding first, the portfolio it belongs to second.
    [[nodiscard]] virtual Components::Schemas::HoldingDetail holding(
        const std::string& holdingID, const std::string& portfolioID, std::stop_token stop) = 0;
    [[nodiscard]] virtual Components::Schemas::Trades trades(
        const std::string& portfolioID, const std::optional<std::string>& holdingID,
        const std::optional<std::string>& cursor, std::stop_token stop) = 0;
    [[nodiscard]] virtual Components::Schemas::Payouts payouts(
        const std::string& portfolioID, const std::optional<std::string>& holdingID,
        const std::optional<std::string>& cursor, std::stop_token stop) = 0;
    [[nodiscard]] virtual Components::Schemas::DataStatus dataStatus(std::stop_token stop) = 0;
};

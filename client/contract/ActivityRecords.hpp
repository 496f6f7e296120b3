#pragma once

#include "client/contract/FreeFormRecords.hpp"
#include "client/contract/Meta.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "platform/json/RecordShape.hpp"

#include <optional>
#include <string>
#include <vector>

// A holding's detail and the paged lists of trades and payouts.
namespace Components::Schemas {

// One trade. Its date is plain text, not a date-time; its type and state are free text; all three
// figures are plain figures (unlike a holding's money value and price).
struct Trade {
    std::string id;
    std::optional<std::string> transactionDate;
    std::optional<std::string> transactionType;
    std::optional<std::string> symbol;
    std::optional<std::string> market;
    Figure quantity;
    Figure price;
    Figure value;
    std::optional<std::string> tradeState;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Trade::id, "id"), Json::field(&Trade::transactionDate, "transactionDate"),
                           Json::field(&Trade::transactionType, "transactionType"),
                           Json::field(&Trade::symbol, "symbol"), Json::field(&Trade::market, "market"),
                           Json::field(&Trade::quantity, "quantity"), Json::field(&Trade::price, "price"),
                           Json::field(&Trade::value, "value"), Json::field(&Trade::tradeState, "tradeState"));
    }
};
JSON_DECLARE_RECORD(Trade);

// A page of trades; `nextCursor` is opaque and absent on the last page.
struct Trades {
    Meta meta;
    std::vector<Trade> items;
    std::optional<std::string> nextCursor;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Trades::meta, "meta"), Json::field(&Trades::items, "items"),
                           Json::field(&Trades::nextCursor, "nextCursor"));
    }
};
JSON_DECLARE_RECORD(Trades);

// A page of payouts. Each payout is held whole as it came, so keys inside one are not checked.
struct Payouts {
    Meta meta;
    std::vector<Payout> items;
    std::optional<std::string> nextCursor;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Payouts::meta, "meta"), Json::field(&Payouts::items, "items"),
                           Json::field(&Payouts::nextCursor, "nextCursor"));
    }
};
JSON_DECLARE_RECORD(Payouts);

// The body of one holding's detail.
struct HoldingDetail {
    Meta meta;
    Holding holding;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&HoldingDetail::meta, "meta"), Json::field(&HoldingDetail::holding, "holding"));
    }
};
JSON_DECLARE_RECORD(HoldingDetail);

}  // namespace Components::Schemas

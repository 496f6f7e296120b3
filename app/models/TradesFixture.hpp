/*
 * Declares a trade as the service reports it, and a page of trades as a paged list of them. Each
 * trade carries its texts and its three figures, and its JSON shape maps each member to a key of
 * the same name. The decoders are defined in the matching source file.
 */
#pragma once

#include "app/models/Figure.hpp"
#include "app/models/PagedFixture.hpp"
#include "platform/json/RecordShape.hpp"

#include <optional>
#include <string>

namespace Models {

// One trade, identified in lists by `id`. The date is the service's text, not parsed.
struct Trade {
    std::string id;
    std::optional<std::string> transactionDate;
    std::optional<std::string> transactionType;
    std::optional<std::string> symbol;
    std::optional<std::string> market;
    // Quantity, price and value are each a Figure rather than an optional, unlike the texts.
    Figure quantity;
    Figure price;
    Figure value;
    std::optional<std::string> tradeState;

    // Keys that are not listed here are passed over when decoding.
    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(
            Json::field(&Trade::id, "id"), Json::field(&Trade::transactionDate, "transactionDate"),
            Json::field(&Trade::transactionType, "transactionType"), Json::field(&Trade::symbol, "symbol"),
            Json::field(&Trade::market, "market"), Json::field(&Trade::quantity, "quantity"),
            Json::field(&Trade::price, "price"), Json::field(&Trade::value, "value"),
            Json::field(&Trade::tradeState, "tradeState"));
    }
};
void jsonDecode(const Json::Decoder& decoder, Trade& trade);

using TradesFixture = PagedFixture<Trade>;
// Decodes a whole page: its meta, the trades in order, and the next cursor.
void jsonDecode(const Json::Decoder& decoder, TradesFixture& fixture);

}  // namespace Models

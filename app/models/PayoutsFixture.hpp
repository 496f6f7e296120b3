#pragma once

#include "app/models/Figure.hpp"
#include "app/models/PagedFixture.hpp"
#include "platform/json/RecordShape.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace Models {

// One payout. A keyed payout carries its own `id`; an unkeyed one is known by its position in its
// set. Decoding refuses a payout that is neither, so `rowIdentifier` is always set.
struct Payout {
    std::optional<std::string> id;
    std::optional<std::int64_t> setPosition;
    bool keyed = false;
    std::optional<std::string> paidOn;  // the service's text, not parsed
    std::optional<std::string> symbol;
    std::optional<std::string> market;
    Figure amount;
    // The id of a keyed payout, the decimal set position of an unkeyed one.
    std::string rowIdentifier;

    // The row's identity in the payouts list: "keyed." or "set." and the row identifier, so a
    // keyed id "3" and set position 3 stay apart.
    [[nodiscard]] std::string rowKey() const;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(
                   Json::field(&Payout::id, "id"), Json::field(&Payout::setPosition, "setPosition"),
                   Json::field(&Payout::keyed, "keyed"), Json::field(&Payout::paidOn, "paidOn"),
                   Json::field(&Payout::symbol, "symbol"), Json::field(&Payout::market, "market"),
                   Json::field(&Payout::amount, "amount"))
            .notOnTheWire(&Payout::rowIdentifier);
    }
};
// Fails with dataCorrupted "Payout requires a keyed ID or an unkeyed set position." at the
// payout's path when the payout is neither properly keyed nor properly unkeyed.
void jsonDecode(const Json::Decoder& decoder, Payout& payout);

using PayoutsFixture = PagedFixture<Payout>;
void jsonDecode(const Json::Decoder& decoder, PayoutsFixture& fixture);

}  // namespace Models

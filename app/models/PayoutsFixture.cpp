/*
 * Decodes payouts and payout pages, derives each payout's row identifier from whichever of id or
 * set position fits its keyed flag, and builds the row key from it.
 */
#include "app/models/PayoutsFixture.hpp"

#include "platform/json/Coding.hpp"

namespace Models {

std::string Payout::rowKey() const { return (keyed ? "keyed." : "set.") + rowIdentifier; }

void jsonDecode(const Json::Decoder& decoder, Payout& payout) {
    Json::decodeRecord(decoder, payout);
    // A keyed payout needs a non-empty id. An unkeyed one needs no id and a position of at least
    // 1, so position 0, or an unkeyed payout that carries an id, fails.
    if (payout.keyed && payout.id && !payout.id->empty()) {
        payout.rowIdentifier = *payout.id;
    } else if (!payout.keyed && !payout.id && payout.setPosition && *payout.setPosition > 0) {
        payout.rowIdentifier = std::to_string(*payout.setPosition);
    } else {
        decoder.fail(Json::DecodingError::Kind::dataCorrupted,
                     "Payout requires a keyed ID or an unkeyed set position.");
    }
}

void jsonDecode(const Json::Decoder& decoder, PayoutsFixture& fixture) { Json::decodeRecord(decoder, fixture); }

}  // namespace Models

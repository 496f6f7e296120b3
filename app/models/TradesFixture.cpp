/*
 * Decodes single trades and whole trade pages through their header's record shapes, adding no
 * checks.
 */
#include "app/models/TradesFixture.hpp"

#include "platform/json/Coding.hpp"

namespace Models {

void jsonDecode(const Json::Decoder& decoder, Trade& trade) { Json::decodeRecord(decoder, trade); }
void jsonDecode(const Json::Decoder& decoder, TradesFixture& fixture) { Json::decodeRecord(decoder, fixture); }

}  // namespace Models

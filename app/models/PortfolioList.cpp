/*
 * Decodes portfolio rows and the portfolio list through their declared record shapes, adding no
 * checks of their own.
 */
#include "app/models/PortfolioList.hpp"

#include "platform/json/Coding.hpp"

namespace Models {

void jsonDecode(const Json::Decoder& decoder, PortfolioRow& row) { Json::decodeRecord(decoder, row); }
void jsonDecode(const Json::Decoder& decoder, PortfolioList& list) { Json::decodeRecord(decoder, list); }

}  // namespace Models

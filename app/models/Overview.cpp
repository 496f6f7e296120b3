/*
 * Decodes the overview and its settings, performance and cash records, each through the field list
 * of its own jsonShape.
 */
#include "app/models/Overview.hpp"

#include "platform/json/Coding.hpp"

namespace Models {

void jsonDecode(const Json::Decoder& decoder, ReportSettings& settings) { Json::decodeRecord(decoder, settings); }
void jsonDecode(const Json::Decoder& decoder, Performance& performance) { Json::decodeRecord(decoder, performance); }
void jsonDecode(const Json::Decoder& decoder, Overview::Cash& cash) { Json::decodeRecord(decoder, cash); }
void jsonDecode(const Json::Decoder& decoder, Overview& overview) { Json::decodeRecord(decoder, overview); }

}  // namespace Models

/*
 * Emits the out-of-line definitions for Trade, Trades, Payouts and HoldingDetail through
 * JSON_DEFINE_RECORD, with the coding and equality headers included.
 */
#include "client/contract/ActivityRecords.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/StructuralEquality.hpp"

namespace Components::Schemas {

JSON_DEFINE_RECORD(Trade)
JSON_DEFINE_RECORD(Trades)
JSON_DEFINE_RECORD(Payouts)
JSON_DEFINE_RECORD(HoldingDetail)

}  // namespace Components::Schemas

/*
 * Emits the out-of-line definitions for the three figure wrappers and Payout through
 * JSON_DEFINE_RECORD.
 */
#include "client/contract/FreeFormRecords.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/StructuralEquality.hpp"

namespace Components::Schemas {

JSON_DEFINE_RECORD(Figure)
JSON_DEFINE_RECORD(MoneyFigure)
JSON_DEFINE_RECORD(PriceFigure)
JSON_DEFINE_RECORD(Payout)

}  // namespace Components::Schemas

#include "client/contract/ActivityRecords.hpp"

#include "platform/json/Coding.hpp"

namespace Components::Schemas {

JSON_DEFINE_CODING(Trade)
JSON_DEFINE_CODING(Trades)
JSON_DEFINE_CODING(Payouts)
JSON_DEFINE_CODING(HoldingDetail)

}  // namespace Components::Schemas

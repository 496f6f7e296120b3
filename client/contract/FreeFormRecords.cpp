#include "client/contract/FreeFormRecords.hpp"

#include "platform/json/Coding.hpp"

namespace Components::Schemas {

JSON_DEFINE_CODING(Figure)
JSON_DEFINE_CODING(MoneyFigure)
JSON_DEFINE_CODING(PriceFigure)
JSON_DEFINE_CODING(Payout)

}  // namespace Components::Schemas

#include "client/contract/PortfolioRecords.hpp"

#include "platform/json/Coding.hpp"

namespace Components::Schemas {

JSON_DEFINE_CODING(Portfolio)
JSON_DEFINE_CODING(Settings)
JSON_DEFINE_CODING(Label)
JSON_DEFINE_CODING(Holding)
JSON_DEFINE_CODING(Cash)
JSON_DEFINE_CODING(Performance)
JSON_DEFINE_CODING(Overview)
JSON_DEFINE_CODING(PortfolioSummary)
JSON_DEFINE_CODING(Portfolios)

}  // namespace Components::Schemas

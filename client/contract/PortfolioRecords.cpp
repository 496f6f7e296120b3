/*
 * Emits the out-of-line definitions for all nine portfolio and overview records through
 * JSON_DEFINE_RECORD, in the header's order.
 */
#include "client/contract/PortfolioRecords.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/StructuralEquality.hpp"

namespace Components::Schemas {

JSON_DEFINE_RECORD(Portfolio)
JSON_DEFINE_RECORD(Settings)
JSON_DEFINE_RECORD(Label)
JSON_DEFINE_RECORD(Holding)
JSON_DEFINE_RECORD(Cash)
JSON_DEFINE_RECORD(Performance)
JSON_DEFINE_RECORD(Overview)
JSON_DEFINE_RECORD(PortfolioSummary)
JSON_DEFINE_RECORD(Portfolios)

}  // namespace Components::Schemas

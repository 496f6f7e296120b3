#include "client/contract/DataStatusRecords.hpp"

#include "platform/json/Coding.hpp"

namespace Components::Schemas {

JSON_DEFINE_CODING(SourceStatus)
JSON_DEFINE_CODING(OutsideClaim)
JSON_DEFINE_CODING(DataStatus)

}  // namespace Components::Schemas

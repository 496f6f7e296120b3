/*
 * Emits the out-of-line definitions for SourceStatus, OutsideClaim and DataStatus through
 * JSON_DEFINE_RECORD.
 */
#include "client/contract/DataStatusRecords.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/StructuralEquality.hpp"

namespace Components::Schemas {

JSON_DEFINE_RECORD(SourceStatus)
JSON_DEFINE_RECORD(OutsideClaim)
JSON_DEFINE_RECORD(DataStatus)

}  // namespace Components::Schemas

/*
 * Emits the out-of-line definitions for the six enrolment and session records through
 * JSON_DEFINE_RECORD, one for each JSON_DECLARE_RECORD in the header.
 */
#include "client/contract/DeviceRecords.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/StructuralEquality.hpp"

namespace Components::Schemas {

JSON_DEFINE_RECORD(PublicKey)
JSON_DEFINE_RECORD(EnrolRequest)
JSON_DEFINE_RECORD(EnrolResponse)
JSON_DEFINE_RECORD(SessionRequest)
JSON_DEFINE_RECORD(RefreshRequest)
JSON_DEFINE_RECORD(SessionResponse)

}  // namespace Components::Schemas

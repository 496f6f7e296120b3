#include "client/contract/DeviceRecords.hpp"

#include "platform/json/Coding.hpp"

namespace Components::Schemas {

JSON_DEFINE_CODING(PublicKey)
JSON_DEFINE_CODING(EnrolRequest)
JSON_DEFINE_CODING(EnrolResponse)
JSON_DEFINE_CODING(SessionRequest)
JSON_DEFINE_CODING(RefreshRequest)
JSON_DEFINE_CODING(SessionResponse)

}  // namespace Components::Schemas

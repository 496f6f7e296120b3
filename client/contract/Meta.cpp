/*
 * Emits the out-of-line definition for Meta through JSON_DEFINE_RECORD.
 */
#include "client/contract/Meta.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/StructuralEquality.hpp"

namespace Components::Schemas {

JSON_DEFINE_RECORD(Meta)

}  // namespace Components::Schemas

/*
 * Defines, out of line, the JSON coding and equality that the header declares for the Problem and
 * Health records.
 */
#include "client/contract/ProblemRecords.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/StructuralEquality.hpp"

namespace Components::Schemas {

JSON_DEFINE_RECORD(Problem)
JSON_DEFINE_RECORD(Health)

}  // namespace Components::Schemas

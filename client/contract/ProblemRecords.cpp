#include "client/contract/ProblemRecords.hpp"

#include "platform/json/Coding.hpp"

namespace Components::Schemas {

JSON_DEFINE_CODING(Problem)
JSON_DEFINE_CODING(Health)

}  // namespace Components::Schemas

#include "client/contract/Meta.hpp"

#include "platform/json/Coding.hpp"

namespace Components::Schemas {

JSON_DEFINE_CODING(Meta)

}  // namespace Components::Schemas

#pragma once

#include "client/session/ContractDateTranscoder.hpp"
#include "platform/openapi/Converter.hpp"

#include <memory>

namespace Fuzz {

// The converter of the clients the session builds: the contract's date-times, request bodies
// written with sorted keys, pretty-printed.
[[nodiscard]] inline OpenAPIRuntime::Converter clientConverter() {
    return OpenAPIRuntime::Converter({std::make_shared<const ContractDateTranscoder>(),
                                      Json::WriteOptions::sortedKeys | Json::WriteOptions::prettyPrinted});
}

}  // namespace Fuzz

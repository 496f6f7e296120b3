#pragma once

#include "client/session/ContractDateTranscoder.hpp"
#include "client/session/ServiceClients.hpp"
#include "platform/openapi/Converter.hpp"

#include <memory>

namespace Fuzz {

// The converter of the clients the session builds, with their own settings.
[[nodiscard]] inline OpenAPIRuntime::Converter clientConverter() {
    return OpenAPIRuntime::Converter(serviceRuntimeConfiguration(std::make_shared<const ContractDateTranscoder>()));
}

}  // namespace Fuzz

/*
 * Reports that no policy can be evaluated and that the biometry type is none, and the factory
 * makes a new context on every call.
 */
#include "platform/localauth/DeviceContext.hpp"

namespace LocalAuth {

bool DeviceContext::canEvaluatePolicy(Policy /*policy*/) { return false; }

BiometryType DeviceContext::biometryType() const { return BiometryType::none; }

std::shared_ptr<Context> DeviceContextFactory::makeContext() const { return std::make_shared<DeviceContext>(); }

}  // namespace LocalAuth

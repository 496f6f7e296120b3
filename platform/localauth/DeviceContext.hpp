#pragma once

#include "platform/localauth/Context.hpp"

namespace LocalAuth {

// This machine's biometrics. A Linux desktop offers none that can guard a keyring item, so no
// policy can be evaluated and the biometry type is none.
class DeviceContext final : public Context {
public:
    [[nodiscard]] bool canEvaluatePolicy(Policy policy) override;
    [[nodiscard]] BiometryType biometryType() const override;
};

class DeviceContextFactory final : public ContextFactory {
public:
    [[nodiscard]] std::shared_ptr<Context> makeContext() const override;
};

}  // namespace LocalAuth

#pragma once

#include <memory>
#include <string>

namespace LocalAuth {

enum class Policy : int {
    deviceOwnerAuthenticationWithBiometrics = 1,
};

enum class BiometryType : int {
    none = 0,
    touchID = 1,
    faceID = 2,
    opticID = 4,
};

// One authentication context: what the device can check now, and the reason a prompt shows when
// an item guarded by this context is read. A context is made for one check and then dropped.
class Context {
public:
    virtual ~Context() = default;

    [[nodiscard]] virtual bool canEvaluatePolicy(Policy policy) = 0;
    // The kind of biometrics the device offers; meaningful after canEvaluatePolicy.
    [[nodiscard]] virtual BiometryType biometryType() const = 0;

    void setLocalizedReason(std::string reason) { localizedReason_ = std::move(reason); }
    [[nodiscard]] const std::string& localizedReason() const { return localizedReason_; }

private:
    std::string localizedReason_;
};

// Makes a fresh context for every check.
class ContextFactory {
public:
    virtual ~ContextFactory() = default;
    [[nodiscard]] virtual std::shared_ptr<Context> makeContext() const = 0;
};

}  // namespace LocalAuth

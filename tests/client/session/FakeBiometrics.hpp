#pragma once

#include "platform/localauth/Context.hpp"

#include <atomic>
#include <memory>

namespace TestSupport {

// A device with the given biometrics; counts the contexts it has handed out.
class FakeBiometrics final : public LocalAuth::ContextFactory {
public:
    FakeBiometrics(bool canEvaluate, LocalAuth::BiometryType type) : canEvaluate_(canEvaluate), type_(type) {}

    static std::shared_ptr<FakeBiometrics> faceID() {
        return std::make_shared<FakeBiometrics>(true, LocalAuth::BiometryType::faceID);
    }

    [[nodiscard]] std::shared_ptr<LocalAuth::Context> makeContext() const override {
        ++made_;
        return std::make_shared<Context>(canEvaluate_, type_);
    }

    [[nodiscard]] int contextsMade() const { return made_; }

private:
    class Context final : public LocalAuth::Context {
    public:
        Context(bool canEvaluate, LocalAuth::BiometryType type) : canEvaluate_(canEvaluate), type_(type) {}
        [[nodiscard]] bool canEvaluatePolicy(LocalAuth::Policy policy) override {
            // Only the biometrics-only policy can succeed, and only when canEvaluate_ is set.
            return canEvaluate_ && policy == LocalAuth::Policy::deviceOwnerAuthenticationWithBiometrics;
        }
        [[nodiscard]] LocalAuth::BiometryType biometryType() const override { return type_; }

    private:
        bool canEvaluate_;
        LocalAuth::BiometryType type_;
    };

    bool canEvaluate_;
    LocalAuth::BiometryType type_;
    // Mutable and atomic so the const makeContext can count calls arriving from several threads.
    mutable std::atomic<int> made_{0};
};

}  // namespace TestSupport

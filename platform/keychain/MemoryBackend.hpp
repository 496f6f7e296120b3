#pragma once

#include "platform/keychain/Backend.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Keychain {

// A keyring held in memory, for tests: items behave as in the system keyring (an add never
// replaces, an update keeps the protection, delete and update of a missing item answer
// itemNotFound), failures can be injected per operation and account, and every call is logged.
// Items that need biometrics are read only after the biometric prompt, if one is set, passes.
class MemoryBackend final : public Backend {
public:
    enum class Operation { copyMatching, add, update, remove };

    struct Call {
        Operation operation;
        ItemKey item;
        friend bool operator==(const Call&, const Call&) = default;
    };

    struct StoredItem {
        Protection protection;
        Data data;
    };

    [[nodiscard]] CopyResult copyMatching(const CopyQuery& query) override;
    [[nodiscard]] Status add(const AddAttributes& attributes) override;
    [[nodiscard]] Status update(const ItemKey& query, const UpdateAttributes& changes) override;
    [[nodiscard]] Status remove(const ItemKey& query) override;

    // From now on `operation` on `account` (under any service) answers `status` and changes nothing.
    void failOperation(Operation operation, std::string account, Status status);
    // From now on a copy of `account` answers exactly `result`.
    void answerCopy(std::string account, CopyResult result);
    void clearInjections();

    // Asked with the context's reason when a copy reaches an item that needs biometrics; answers
    // whether the user passed. Without a prompt such reads fail with userCancelled. The prompt
    // runs while the backend is busy and must not call back into it.
    void setBiometricPrompt(std::function<bool(const std::string& reason)> prompt);

    [[nodiscard]] std::vector<Call> calls() const;
    void clearCalls();

    [[nodiscard]] std::optional<StoredItem> item(const std::string& service, const std::string& account) const;
    [[nodiscard]] std::size_t itemCount() const;

private:
    using Key = std::pair<std::string, std::string>;  // service, account

    std::optional<Status> injectedFailure(Operation operation, const ItemKey& item) const;
    void log(Operation operation, const ItemKey& item);

    mutable std::mutex mutex_;
    std::map<Key, StoredItem> items_;
    std::map<std::pair<Operation, std::string>, Status> failures_;
    std::map<std::string, CopyResult> copyAnswers_;
    std::function<bool(const std::string&)> biometricPrompt_;
    std::vector<Call> calls_;
};

}  // namespace Keychain

#pragma once

#include "platform/keychain/Backend.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace Keychain {

// A keyring held in memory, for tests: items behave as in the system keyring (an add never
// replaces, an update keeps the protection, delete and update of a missing item answer
// itemNotFound), failures can be injected per operation and account, and every call is logged
// unless the log is switched off. Items that need biometrics are read only after the biometric
// prompt, if one is set, passes. Copies run side by side; a change waits for them and they for it.
class MemoryBackend final : public Backend {
public:
    enum class Operation { copyMatching, add, update, remove };
    enum class CallLog { kept, none };

    // Without a log, for callers that read many times and never look at the calls (benchmarks):
    // the log would grow by one call for every read.
    explicit MemoryBackend(CallLog log = CallLog::kept) : log_(log) {}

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
    // runs while the backend is busy, maybe for two copies at once, and must not change the
    // backend.
    void setBiometricPrompt(std::function<bool(const std::string& reason)> prompt);

    // Empty when the log is switched off.
    [[nodiscard]] std::vector<Call> calls() const;
    void clearCalls();

    [[nodiscard]] std::optional<StoredItem> item(const std::string& service, const std::string& account) const;
    [[nodiscard]] std::size_t itemCount() const;

private:
    using Key = std::pair<std::string, std::string>;  // service, account

    std::optional<Status> injectedFailure(Operation operation, const ItemKey& item) const;
    void log(Operation operation, const ItemKey& item);

    const CallLog log_;
    // Guards everything below but the calls, which have a lock of their own so that copies,
    // sharing the first, can log.
    mutable std::shared_mutex mutex_;
    std::map<Key, StoredItem> items_;
    std::map<std::pair<Operation, std::string>, Status> failures_;
    std::map<std::string, CopyResult> copyAnswers_;
    std::function<bool(const std::string&)> biometricPrompt_;
    mutable std::mutex callsMutex_;
    std::vector<Call> calls_;
};

}  // namespace Keychain

/*
 * Implements the in-memory keyring over a map from (service, account) to the stored protection and
 * data. Each primitive first logs the call, then consults the injected failures (and, for copies,
 * the canned answers) before touching items_. Reads take mutex_ shared, and everything that
 * changes state takes it exclusively. The call log has its own callsMutex_, so copies holding only
 * the shared lock can still append.
 */
#include "platform/keychain/MemoryBackend.hpp"

namespace Keychain {

namespace {

// A bare Accessibility never requires biometrics; only an AccessControl with biometryCurrentSet
// does.
bool needsBiometry(const Protection& protection) {
    const auto* control = std::get_if<AccessControl>(&protection);
    return control != nullptr && control->requiresBiometry();
}

}  // namespace

void MemoryBackend::log(Operation operation, const ItemKey& item) {
    // Checked without a lock because log_ is const after construction.
    if (log_ == CallLog::none) {
        return;
    }
    const std::lock_guard lock(callsMutex_);
    calls_.push_back({operation, item});
}

std::optional<Status> MemoryBackend::injectedFailure(Operation operation, const ItemKey& item) const {
    // Keyed by operation and account alone, so an injection hits that account under every service.
    const auto found = failures_.find({operation, item.account});
    if (found == failures_.end()) {
        return std::nullopt;
    }
    return found->second;
}

CopyResult MemoryBackend::copyMatching(const CopyQuery& query) {
    const std::shared_lock lock(mutex_);
    log(Operation::copyMatching, query.item);
    // Canned answers win over injected failures and over stored items, and they are returned even
    // for synchronizable queries.
    if (const auto answer = copyAnswers_.find(query.item.account); answer != copyAnswers_.end()) {
        return answer->second;
    }
    if (const auto failure = injectedFailure(Operation::copyMatching, query.item)) {
        return {*failure, std::nullopt};
    }
    const auto found = items_.find({query.item.service, query.item.account});
    // Synchronizable items are never stored, so such queries always miss.
    if (query.item.synchronizable || found == items_.end()) {
        return {Status::itemNotFound, std::nullopt};
    }
    if (needsBiometry(found->second.protection)) {
        // An empty reason is passed when the query has no context.
        const std::string reason = query.authenticationContext ? query.authenticationContext->localizedReason() : "";
        if (!biometricPrompt_ || !biometricPrompt_(reason)) {
            return {Status::userCancelled, std::nullopt};
        }
    }
    if (!query.returnData) {
        // A found item without returnData yields success and no value, which works as an existence
        // check.
        return {Status::success, std::nullopt};
    }
    return {Status::success, CopiedValue(found->second.data)};
}

Status MemoryBackend::add(const AddAttributes& attributes) {
    const std::lock_guard lock(mutex_);
    log(Operation::add, attributes.item);
    // Injected failures take effect before the synchronizable check, so they apply to
    // synchronizable keys as well.
    if (const auto failure = injectedFailure(Operation::add, attributes.item)) {
        return *failure;
    }
    if (attributes.item.synchronizable) {
        return Status::unsupported;
    }
    // try_emplace leaves an existing entry untouched, so a second add under the same service and
    // account changes nothing and answers duplicateItem.
    const auto [place, added] = items_.try_emplace({attributes.item.service, attributes.item.account},
                                                   StoredItem{attributes.protection, attributes.data});
    return added ? Status::success : Status::duplicateItem;
}

Status MemoryBackend::update(const ItemKey& query, const UpdateAttributes& changes) {
    const std::lock_guard lock(mutex_);
    log(Operation::update, query);
    if (const auto failure = injectedFailure(Operation::update, query)) {
        return *failure;
    }
    const auto found = items_.find({query.service, query.account});
    if (query.synchronizable || found == items_.end()) {
        return Status::itemNotFound;
    }
    found->second.data = changes.data;
    return Status::success;
}

Status MemoryBackend::remove(const ItemKey& query) {
    const std::lock_guard lock(mutex_);
    log(Operation::remove, query);
    if (const auto failure = injectedFailure(Operation::remove, query)) {
        return *failure;
    }
    if (query.synchronizable) {
        return Status::itemNotFound;
    }
    // erase returns how many entries it removed, which is zero or one for a map key.
    return items_.erase({query.service, query.account}) == 1 ? Status::success : Status::itemNotFound;
}

void MemoryBackend::failOperation(Operation operation, std::string account, Status status) {
    const std::lock_guard lock(mutex_);
    // A later injection for the same operation and account overwrites the earlier status.
    failures_[{operation, std::move(account)}] = status;
}

void MemoryBackend::answerCopy(std::string account, CopyResult result) {
    const std::lock_guard lock(mutex_);
    copyAnswers_[std::move(account)] = std::move(result);
}

void MemoryBackend::clearInjections() {
    const std::lock_guard lock(mutex_);
    failures_.clear();
    copyAnswers_.clear();
}

void MemoryBackend::setBiometricPrompt(std::function<bool(const std::string& reason)> prompt) {
    const std::lock_guard lock(mutex_);
    biometricPrompt_ = std::move(prompt);
}

std::vector<MemoryBackend::Call> MemoryBackend::calls() const {
    const std::lock_guard lock(callsMutex_);
    return calls_;
}

void MemoryBackend::clearCalls() {
    const std::lock_guard lock(callsMutex_);
    calls_.clear();
}

// Returns a copy, so the caller keeps it after the lock is released.
std::optional<MemoryBackend::StoredItem> MemoryBackend::item(const std::string& service,
                                                             const std::string& account) const {
    const std::shared_lock lock(mutex_);
    const auto found = items_.find({service, account});
    if (found == items_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::size_t MemoryBackend::itemCount() const {
    const std::shared_lock lock(mutex_);
    return items_.size();
}

}  // namespace Keychain

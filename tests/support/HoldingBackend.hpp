#pragma once

#include "platform/keychain/Backend.hpp"
#include "platform/keychain/MemoryBackend.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace TestSupport {

// A keyring backend that hands every call to the one beneath, except that the next calls of a
// held operation on an account wait inside it until the test releases them. It counts the calls
// as they arrive and how many were inside it at one time. Waits give up after `patience`, so a
// broken test fails instead of hanging.
class HoldingBackend final : public Keychain::Backend {
public:
    using Operation = Keychain::MemoryBackend::Operation;

    static constexpr std::chrono::seconds patience{10};

    explicit HoldingBackend(std::shared_ptr<Keychain::Backend> next) : next_(std::move(next)) {}

    // The next `count` calls of the operation on the account wait until released.
    void hold(Operation operation, const std::string& account, std::size_t count = 1) {
        const std::lock_guard lock(mutex_);
        holds_[{operation, account}] = count;
    }
    // Lets the waiting calls of the operation on the account go on, and holds no later one.
    void release(Operation operation, const std::string& account) {
        {
            const std::lock_guard lock(mutex_);
            holds_.erase({operation, account});
            ++releases_[{operation, account}];
        }
        changed_.notify_all();
    }

    // Waits until `count` calls of the operation on the account have arrived, held ones included.
    [[nodiscard]] bool waitForArrivals(Operation operation, const std::string& account, std::size_t count,
                                       std::chrono::milliseconds within = patience) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, within, [&] { return arrivalsLocked({operation, account}) >= count; });
    }
    [[nodiscard]] std::size_t arrivals(Operation operation, const std::string& account) const {
        const std::lock_guard lock(mutex_);
        return arrivalsLocked({operation, account});
    }
    // The most calls that were inside at one time.
    [[nodiscard]] std::size_t mostInsideAtOnce() const {
        const std::lock_guard lock(mutex_);
        return mostInside_;
    }

    [[nodiscard]] Keychain::CopyResult copyMatching(const Keychain::CopyQuery& query) override {
        return passed({Operation::copyMatching, query.item.account}, [&] { return next_->copyMatching(query); });
    }
    [[nodiscard]] Keychain::Status add(const Keychain::AddAttributes& attributes) override {
        return passed({Operation::add, attributes.item.account}, [&] { return next_->add(attributes); });
    }
    [[nodiscard]] Keychain::Status update(const Keychain::ItemKey& query,
                                          const Keychain::UpdateAttributes& changes) override {
        return passed({Operation::update, query.account}, [&] { return next_->update(query, changes); });
    }
    [[nodiscard]] Keychain::Status remove(const Keychain::ItemKey& query) override {
        return passed({Operation::remove, query.account}, [&] { return next_->remove(query); });
    }

private:
    using Key = std::pair<Operation, std::string>;

    template <class Pass>
    auto passed(const Key& key, Pass pass) -> decltype(pass()) {
        {
            std::unique_lock lock(mutex_);
            ++arrivals_[key];
            mostInside_ = std::max(mostInside_, ++inside_);
            changed_.notify_all();
            if (auto held = holds_.find(key); held != holds_.end() && held->second > 0) {
                --held->second;
                const std::size_t releasesBefore = releases_[key];
                changed_.wait_for(lock, patience, [&] { return releases_[key] > releasesBefore; });
            }
        }
        auto result = pass();
        {
            const std::lock_guard lock(mutex_);
            --inside_;
        }
        changed_.notify_all();
        return result;
    }

    [[nodiscard]] std::size_t arrivalsLocked(const Key& key) const {
        const auto found = arrivals_.find(key);
        return found == arrivals_.end() ? 0 : found->second;
    }

    const std::shared_ptr<Keychain::Backend> next_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<Key, std::size_t> holds_;
    std::map<Key, std::size_t> releases_;
    std::map<Key, std::size_t> arrivals_;
    std::size_t inside_ = 0;
    std::size_t mostInside_ = 0;
};

}  // namespace TestSupport

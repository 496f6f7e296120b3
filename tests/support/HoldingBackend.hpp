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
#include <vector>

namespace TestSupport {

// A keyring backend that hands every call to the one beneath, except that the next calls of a
// held operation on an account wait inside it until the test releases them. It records each call
// as it arrives and as it leaves, so a test can see which calls were inside at the same time.
// Waits give up after `patience`, so a broken test fails instead of hanging.
class HoldingBackend final : public Keychain::Backend {
public:
    using Operation = Keychain::MemoryBackend::Operation;

    struct Call {
        Operation operation;
        std::string account;
        friend bool operator==(const Call&, const Call&) = default;
    };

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
    // Every call in the order of arrival ("in") and of leaving ("out").
    [[nodiscard]] std::vector<std::pair<std::string, Call>> journal() const {
        const std::lock_guard lock(mutex_);
        return journal_;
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
    auto passed(const Call& call, Pass pass) -> decltype(pass()) {
        const Key key{call.operation, call.account};
        {
            std::unique_lock lock(mutex_);
            journal_.emplace_back("in", call);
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
            journal_.emplace_back("out", call);
        }
        changed_.notify_all();
        return result;
    }

    [[nodiscard]] std::size_t arrivalsLocked(const Key& key) const {
        std::size_t count = 0;
        for (const auto& [direction, call] : journal_) {
            count += direction == "in" && call.operation == key.first && call.account == key.second ? 1 : 0;
        }
        return count;
    }

    const std::shared_ptr<Keychain::Backend> next_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<Key, std::size_t> holds_;
    std::map<Key, std::size_t> releases_;
    std::vector<std::pair<std::string, Call>> journal_;
    std::size_t inside_ = 0;
    std::size_t mostInside_ = 0;
};

}  // namespace TestSupport

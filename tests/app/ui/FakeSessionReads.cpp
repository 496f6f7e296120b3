/*
 * Implements the fake reads. Each typed read packs its operation name and arguments into a Call
 * and goes through reply(). reply() calls respond() to record the call, wait out any hold and take
 * the next queued Reply, then decodes the body with a ContractDateTranscoder and counts the call
 * as returned. One mutex guards all state. One condition variable wakes held calls on release and
 * wakes waitForReturnedCalls on each return.
 */
#include "tests/app/ui/FakeSessionReads.hpp"

#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"

#include <chrono>
#include <utility>

namespace Schemas = Components::Schemas;

// With [A(used)] queued, adding B leaves [B]; with [A(unused)], it leaves [A, B]. A queued answer
// is therefore never dropped before some call takes it.
void FakeSessionReads::queue(const std::string& operation, Reply reply) {
    const std::lock_guard lock(mutex_);
    std::vector<Reply>& replies = replies_[operation];
    // A standing answer that has served a call gives way to the new one.
    if (replies.size() == 1 && replies.front().used) {
        replies.clear();
    }
    replies.push_back(std::move(reply));
}

void FakeSessionReads::answer(const std::string& operation, std::string body) {
    // An empty error pointer marks a body reply, which respond returns.
    queue(operation, {std::move(body), nullptr, false});
}

void FakeSessionReads::fail(const std::string& operation, std::exception_ptr error) {
    // The body stays empty and respond rethrows the error instead.
    queue(operation, {{}, std::move(error), false});
}

void FakeSessionReads::hold(const std::string& operation) {
    const std::lock_guard lock(mutex_);
    // Only marks the operation, so calls already past their wait are unaffected.
    held_[operation] = true;
}

void FakeSessionReads::release(const std::string& operation) {
    {
        const std::lock_guard lock(mutex_);
        held_[operation] = false;
    }
    // Notifies after the lock is released. Held calls wake and recheck held_ in their predicate.
    changed_.notify_all();
}

std::vector<FakeSessionReads::Call> FakeSessionReads::calls() const {
    const std::lock_guard lock(mutex_);
    // Returns a copy, so the caller reads it without holding the lock.
    return calls_;
}

std::size_t FakeSessionReads::cancelledCalls() const {
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

std::size_t FakeSessionReads::activeCalls() const {
    const std::lock_guard lock(mutex_);
    return active_;
}

std::size_t FakeSessionReads::heldCalls() const {
    const std::lock_guard lock(mutex_);
    return waiting_;
}

bool FakeSessionReads::waitForReturnedCalls(std::size_t count) {
    std::unique_lock lock(mutex_);
    // True once returned_ reaches count, false after the five-second timeout. returned_ rises only
    // after a successful decode in reply(), so a call that throws is never counted.
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return returned_ >= count; });
}

std::string FakeSessionReads::respond(Call call, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The operation is copied first because call is moved into calls_ on the next line.
    const std::string operation = call.operation;
    calls_.push_back(std::move(call));
    // Both counters rise before the wait, so heldCalls and activeCalls already see a blocked call.
    ++active_;
    ++waiting_;
    // This stop_token overload returns on release or on a stop request. held_[operation] inserts
    // false for an operation never held, so such calls pass at once.
    changed_.wait(lock, stop, [&] { return !held_[operation]; });
    --waiting_;
    // Ending decrements active_ on every exit from here, the return or any throw below. It is
    // destroyed before lock, so the decrement happens under the mutex.
    struct Ending {
        std::size_t& active;
        ~Ending() { --active; }
    } ending{active_};
    // The stop is checked after the wait, so a call whose stop was requested before it arrived is
    // cancelled even when nothing is held.
    if (stop.stop_requested()) {
        ++cancelled_;
        throw ClientFailure::cancelled;
    }
    std::vector<Reply>& replies = replies_[operation];
    // Nothing was ever set for this operation.
    if (replies.empty()) {
        throw ClientFailure::http(404);
    }
    // Marking the front used lets the next queue() replace it. It is copied before any erase.
    replies.front().used = true;
    const Reply next = replies.front();
    // Only a reply with another behind it is removed, so the last one stays as the standing
    // answer.
    if (replies.size() > 1) {
        replies.erase(replies.begin());
    }
    if (next.error) {
        std::rethrow_exception(next.error);
    }
    return next.body;
}

template <class Record>
Record FakeSessionReads::reply(Call call, std::stop_token stop) {
    // One transcoder per Record instantiation, built on first use.
    static const ContractDateTranscoder dates;
    const std::string body = respond(std::move(call), std::move(stop));
    // Decoding runs outside the lock. A decode exception propagates and leaves returned_
    // unchanged.
    Record record = Json::decode<Record>(Json::parse(body), &dates);
    {
        const std::lock_guard lock(mutex_);
        ++returned_;
    }
    changed_.notify_all();
    return record;
}

Schemas::Portfolios FakeSessionReads::portfolios(std::stop_token stop) {
    return reply<Schemas::Portfolios>({"portfolios", {}}, std::move(stop));
}

Schemas::Overview FakeSessionReads::portfolio(const std::string& portfolioID, std::stop_token stop) {
    return reply<Schemas::Overview>({"portfolio", {portfolioID}}, std::move(stop));
}

Schemas::HoldingDetail FakeSessionReads::holding(const std::string& holdingID, const std::string& portfolioID,
                                                 std::stop_token stop) {
    // Arguments are recorded as holding then portfolio, matching this read's parameter order,
    // unlike trades and payouts.
    return reply<Schemas::HoldingDetail>({"holding", {holdingID, portfolioID}}, std::move(stop));
}

Schemas::Trades FakeSessionReads::trades(const std::string& portfolioID, const std::optional<std::string>& holdingID,
                                         const std::optional<std::string>& cursor, std::stop_token stop) {
    // holdingID and cursor are recorded as nullopt when absent.
    return reply<Schemas::Trades>({"trades", {portfolioID, holdingID, cursor}}, std::move(stop));
}

Schemas::Payouts FakeSessionReads::payouts(const std::string& portfolioID, const std::optional<std::string>& holdingID,
                                           const std::optional<std::string>& cursor, std::stop_token stop) {
    return reply<Schemas::Payouts>({"payouts", {portfolioID, holdingID, cursor}}, std::move(stop));
}

Schemas::DataStatus FakeSessionReads::dataStatus(std::stop_token stop) {
    return reply<Schemas::DataStatus>({"dataStatus", {}}, std::move(stop));
}

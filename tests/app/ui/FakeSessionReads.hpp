#pragma once

#include "client/session/SessionReads.hpp"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Stands in for the session's data reads. Each read is named after its operation ("portfolios",
// "portfolio", "holding", "trades", "payouts", "dataStatus") and answers from what the test set
// for it: the answers set for an operation are used in turn, the last one for every call after
// it until another is set. A held operation blocks its calls until released or cancelled; a cancelled call fails with
// ClientFailure::cancelled, as the session's do. An operation with nothing set fails with http 404.
class FakeSessionReads final : public SessionReads {
public:
    struct Call {
        std::string operation;
        std::vector<std::optional<std::string>> arguments;  // in the order of the read's parameters
    };

    // Answers with the record decoded from `body`, the JSON the service would send.
    void answer(const std::string& operation, std::string body);
    void fail(const std::string& operation, std::exception_ptr error);
    void hold(const std::string& operation);
    void release(const std::string& operation);

    [[nodiscard]] std::vector<Call> calls() const;
    [[nodiscard]] std::size_t cancelledCalls() const;
    // Calls that have started and not yet ended.
    [[nodiscard]] std::size_t activeCalls() const;
    // Calls waiting at a hold.
    [[nodiscard]] std::size_t heldCalls() const;
    // Blocks the calling thread, without running its event loop, until `count` calls have returned
    // their record (for at most five seconds); whether they have. What they return reaches a screen
    // only once that loop runs again.
    [[nodiscard]] bool waitForReturnedCalls(std::size_t count);

    Components::Schemas::Portfolios portfolios(std::stop_token stop) override;
    Components::Schemas::Overview portfolio(const std::string& portfolioID, std::stop_token stop) override;
    Components::Schemas::HoldingDetail holding(const std::string& holdingID, const std::string& portfolioID,
                                               std::stop_token stop) override;
    Components::Schemas::Trades trades(const std::string& portfolioID, const std::optional<std::string>& holdingID,
                                       const std::optional<std::string>& cursor, std::stop_token stop) override;
    Components::Schemas::Payouts payouts(const std::string& portfolioID, const std::optional<std::string>& holdingID,
                                         const std::optional<std::string>& cursor, std::stop_token stop) override;
    Components::Schemas::DataStatus dataStatus(std::stop_token stop) override;

private:
    struct Reply {
        std::string body;
        std::exception_ptr error;
        bool used;
    };

    void queue(const std::string& operation, Reply reply);

    // Records the call, waits out a hold, and gives the body to decode (or throws).
    std::string respond(Call call, std::stop_token stop);
    template <class Record>
    Record reply(Call call, std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::map<std::string, std::vector<Reply>> replies_;
    std::map<std::string, bool> held_;
    std::vector<Call> calls_;
    std::size_t cancelled_ = 0;
    std::size_t active_ = 0;
    std::size_t waiting_ = 0;
    std::size_t returned_ = 0;
};

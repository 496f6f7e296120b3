#include "client/session/AppSession.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/DeviceKeys.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "client/session/URLSession.hpp"
#include "platform/keychain/MemoryBackend.hpp"
#include "platform/localauth/DeviceContext.hpp"

#include "tests/support/FakeClock.hpp"
#include "tests/support/SyntheticService.hpp"
#include "tests/support/TestControls.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Dozens of screens reading at once while the access token runs out again and again, over the
// real transport against the synthetic service.
namespace {

constexpr int readers = 32;
constexpr int expiries = 4;
constexpr std::size_t readsPerToken = 60;  // sent with each token before it runs out
constexpr auto patience = std::chrono::seconds(120);

const std::set<std::string> sessionChanges{"enrolDevice", "createSession", "refreshSession"};

// Passes every exchange to the transport beneath and notes the token each read carried, so the
// test can follow the tokens as they change.
class TokenWatch final : public OpenAPIRuntime::Transport {
public:
    explicit TokenWatch(std::shared_ptr<OpenAPIRuntime::Transport> next) : next_(std::move(next)) {}

    OpenAPIRuntime::ResponseWithBody send(const OpenAPIRuntime::HTTPRequest& request,
                                          const std::optional<OpenAPIRuntime::HTTPBody>& body, const Url::URL& baseURL,
                                          std::string_view operationId, std::stop_token stop) override {
        if (!sessionChanges.contains(std::string(operationId))) {
            const std::lock_guard lock(mutex_);
            if (const auto token = request.headerFields.value("Authorization")) {
                if (++readsWith_[*token] == 1) {
                    tokens_.push_back(*token);
                }
            } else {
                ++readsWithoutToken_;
            }
            changed_.notify_all();
        }
        return next_->send(request, body, baseURL, operationId, stop);
    }

    // Waits until `count` reads have carried the token that came `ordinal`-th (from 0); false
    // when they do not.
    [[nodiscard]] bool awaitReads(std::size_t ordinal, std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience,
                                 [&] { return tokens_.size() > ordinal && readsWith_.at(tokens_[ordinal]) >= count; });
    }

    [[nodiscard]] std::size_t tokensSeen() const {
        const std::lock_guard lock(mutex_);
        return tokens_.size();
    }
    [[nodiscard]] std::size_t readsWithoutToken() const {
        const std::lock_guard lock(mutex_);
        return readsWithoutToken_;
    }

private:
    const std::shared_ptr<OpenAPIRuntime::Transport> next_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::size_t> readsWith_;
    std::vector<std::string> tokens_;  // in the order they first came
    std::size_t readsWithoutToken_ = 0;
};

std::size_t countOf(const std::vector<std::string>& requests, const std::string& ending) {
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                  [&](const std::string& seen) { return seen.ends_with(ending); }));
}

TEST(SessionLoad, ManyReadersShareOneRefreshPerExpiryAndNoReadLeavesWithoutItsToken) {
    // The device's clock jumps ahead by a token's life at each expiry: proofs dated up to all of
    // that ahead are still heard.
    const std::string proofWindow = std::to_string((expiries + 1) * AppSession::accessTokenLifetime.count());
    TestSupport::SyntheticService service({"--proof-window", proofWindow});
    TestSupport::TestControls controls(service.baseURL(), service.caCertificate());
    const auto& serviceCredentials = service.credentials();

    auto clock = std::make_shared<TestSupport::FakeClock>(Time::SystemClock().now());
    auto watch = std::make_shared<TokenWatch>(makeURLSession(service.caCertificate()));
    auto credentials =
        std::make_shared<KeychainCredentials>("tallowmar.load", std::make_shared<Keychain::MemoryBackend>(),
                                              std::make_shared<LocalAuth::DeviceContextFactory>());
    auto session = AppSession::create(ClientConfiguration(service.baseURL(), DataTier::sandbox),
                                      DeviceKeys::load(*credentials), credentials, watch, clock);
    session->enrol(serviceCredentials.enrolmentCode, serviceCredentials.enrolmentPassword,
                   serviceCredentials.gatewayClientID, serviceCredentials.gatewayClientSecret);
    session->signIn(serviceCredentials.user, serviceCredentials.password, false);

    std::atomic<bool> done = false;
    std::mutex failuresMutex;
    std::vector<ClientFailure> failures;
    std::vector<std::future<void>> reading;
    for (int reader = 0; reader < readers; ++reader) {
        reading.push_back(std::async(std::launch::async, [&, reader] {
            for (int round = 0; !done; ++round) {
                try {
                    if ((reader + round) % 2 == 0) {
                        (void)session->portfolios({});
                    } else {
                        (void)session->dataStatus({});
                    }
                } catch (const ClientFailure& failure) {
                    const std::lock_guard lock(failuresMutex);
                    failures.push_back(failure);
                }
            }
        }));
    }

    // Each token is used a while before the clock runs it out; the next expiry comes only once
    // the reads carry the refreshed token.
    bool tokenCarried = watch->awaitReads(0, readsPerToken);
    for (int expiry = 1; expiry <= expiries && tokenCarried; ++expiry) {
        clock->advance(AppSession::accessTokenLifetime);
        tokenCarried = watch->awaitReads(static_cast<std::size_t>(expiry), readsPerToken);
    }
    done = true;
    for (auto& reader : reading) {
        reader.get();
    }
    ASSERT_TRUE(tokenCarried) << "the reads stopped carrying a current token";

    EXPECT_EQ(failures, std::vector<ClientFailure>{});
    EXPECT_EQ(watch->readsWithoutToken(), 0U);
    EXPECT_EQ(watch->tokensSeen(), static_cast<std::size_t>(expiries + 1));
    const std::vector<std::string> requests = controls.requests();
    EXPECT_EQ(countOf(requests, " 401"), 0U);
    EXPECT_EQ(countOf(requests, "POST /app/v1/auth/refresh 200"), static_cast<std::size_t>(expiries));
}

}  // namespace

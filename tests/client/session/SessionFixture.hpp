#pragma once

#include "client/session/AppSession.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/EnrolmentRecord.hpp"
#include "platform/keychain/MemoryBackend.hpp"
#include "platform/localauth/Context.hpp"

#include "tests/support/FailureOf.hpp"
#include "tests/support/FakeClock.hpp"
#include "tests/support/HoldingBackend.hpp"
#include "tests/support/HoldingTransport.hpp"
#include "tests/support/ServiceAnswers.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TestSupport::failureOf;

// The same, on a thread of its own.
template <class Call>
[[nodiscard]] std::future<std::optional<ClientFailure>> started(Call call) {
    return std::async(std::launch::async, [call = std::move(call)]() mutable { return failureOf(call); });
}

// Whether a call on another thread has ended within the transport's patience.
template <class Result>
[[nodiscard]] bool ends(const std::future<Result>& call) {
    return call.wait_for(TestSupport::HoldingTransport::patience) == std::future_status::ready;
}

// A session over a keyring in memory whose calls the test can hold, a transport that holds answers
// on request and a clock that stands still, on a device with Face ID. Each test ends only once the
// session is gone, so no refresh outlives it.
class SessionFixture : public testing::Test {
protected:
    static const std::string service;
    static const EnrolmentRecord enrolment;
    static const Time::Instant start;  // the clock's time until a test moves it

    SessionFixture();
    void TearDown() override;

    // Replaces the session by one on a device with these biometrics, over the same keyring.
    void useDevice(std::shared_ptr<const LocalAuth::ContextFactory> biometrics);
    // Drops the test's session; true once the session itself is gone.
    [[nodiscard]] bool sessionReleased();
    // Drops the test's session without waiting; the future is ready once the session is gone.
    std::shared_future<void> dropSession();

    void storeEnrolment();
    void storeItem(const std::string& account, const std::string& text, bool behindFaceID = false);
    [[nodiscard]] std::optional<std::string> storedText(const std::string& account) const;
    [[nodiscard]] bool storedBehindFaceID(const std::string& account) const;

    // Stores the enrolment, signs in and leaves the session holding `accessToken`, adopted at the
    // clock's time; the exchanges of the sign-in stay recorded.
    void signInWith(const std::string& accessToken, const std::string& refreshToken, bool useFaceID = false);

    // The "Authorization" of every request of the operation, in arrival order.
    [[nodiscard]] std::vector<std::optional<std::string>> authorisations(const std::string& operationId) const;
    // The operation ids of every request, in arrival order.
    [[nodiscard]] std::vector<std::string> operations() const;

    std::shared_ptr<Keychain::MemoryBackend> backend = std::make_shared<Keychain::MemoryBackend>();
    // What the session's store calls: the backend above, with calls the test can hold.
    std::shared_ptr<TestSupport::HoldingBackend> keyring = std::make_shared<TestSupport::HoldingBackend>(backend);
    std::shared_ptr<TestSupport::HoldingTransport> transport = std::make_shared<TestSupport::HoldingTransport>();
    std::shared_ptr<TestSupport::FakeClock> clock = std::make_shared<TestSupport::FakeClock>(start);
    std::shared_ptr<const LocalAuth::ContextFactory> biometrics;
    std::shared_ptr<const DeviceSigningKey> key;
    std::shared_ptr<AppSession> session;

private:
    std::shared_future<void> released_;
};

#include "tests/client/session/SessionFixture.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <stop_token>

// Every test here holds one exchange open at the transport and looks at what the session does
// meanwhile. A call that has to wait for another is known to wait once the transport or the clock
// shows that it got past its test of the session's state; nothing sleeps.

namespace {

using Tokens = std::vector<std::optional<std::string>>;

class Concurrency : public SessionFixture {
protected:
    void SetUp() override {
        transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    }

    void readPortfolios(std::stop_token stop = {}) { (void)session->portfolios(std::move(stop)); }

    // A stored session whose refresh the service will answer with "acc-2" once released.
    void storedSessionWithHeldRefresh() {
        storeEnrolment();
        storeItem("refreshToken", "ref-1");
        transport->hold("refreshSession");
        transport->answer("refreshSession", ServiceAnswers::tokens("acc-2", "ref-2"));
    }

    // Starts a read on its own thread and returns once it has passed the expiry test (which
    // joins or starts the refresh in the same step), with every other thread held still.
    std::future<std::optional<ClientFailure>> readPastTheExpiryTest(std::stop_token stop = {}) {
        const std::size_t readsBefore = clock->reads();
        auto read = started([this, stop] { readPortfolios(stop); });
        EXPECT_TRUE(clock->waitForReads(readsBefore + 1));
        return read;
    }
};

struct TokenState {
    const char* name;
    bool expiredTokenHeld;
};

class ConcurrentReads : public Concurrency, public testing::WithParamInterface<TokenState> {};

TEST_P(ConcurrentReads, ShareOneRefreshAndBothUseItsToken) {
    if (GetParam().expiredTokenHeld) {
        signInWith("acc-0", "ref-0");
        clock->advance(AppSession::accessTokenLifetime);
    }
    storedSessionWithHeldRefresh();

    auto first = started([this] { readPortfolios(); });
    ASSERT_TRUE(transport->waitForArrivals("refreshSession", 1));
    auto second = readPastTheExpiryTest();
    transport->release("refreshSession");

    ASSERT_TRUE(ends(first) && ends(second));
    EXPECT_EQ(first.get(), std::nullopt);
    EXPECT_EQ(second.get(), std::nullopt);
    EXPECT_EQ(transport->arrivals("refreshSession"), 1U);
    EXPECT_EQ(authorisations("listPortfolios"), (Tokens{"DPoP acc-2", "DPoP acc-2"}));
}

INSTANTIATE_TEST_SUITE_P(Table, ConcurrentReads,
                         testing::Values(TokenState{"noToken", false}, TokenState{"expiredToken", true}),
                         TestSupport::CaseName{});

TEST_F(Concurrency, ARefusedRefreshFailsEveryWaitingCallerAfterOneRequest) {
    storeEnrolment();
    storeItem("refreshToken", "ref-1");
    transport->hold("refreshSession");
    transport->answer("refreshSession", ServiceAnswers::refused(401));

    auto resume = started([this] { session->refresh(); });
    ASSERT_TRUE(transport->waitForArrivals("refreshSession", 1));
    auto read = readPastTheExpiryTest();
    transport->release("refreshSession");

    ASSERT_TRUE(ends(resume) && ends(read));
    EXPECT_EQ(resume.get(), ClientFailure::http(401));
    EXPECT_EQ(read.get(), ClientFailure::http(401));
    EXPECT_EQ(operations(), std::vector<std::string>{"refreshSession"});

    // The spent token is gone: the next refresh needs no request to fail.
    EXPECT_EQ(failureOf([&] { session->refresh(); }), ClientFailure::signInRequired);
    EXPECT_EQ(operations(), std::vector<std::string>{"refreshSession"});
}

using Action = std::function<void(AppSession&)>;
const std::map<std::string, Action>& actions();

// ---- A read whose token goes while it loads the enrolment ----

struct ChangeMeanwhile {
    const char* name;
    std::string action;       // started while the read is inside its enrolment load
    std::string operationId;  // the change's request, held open
    ServiceAnswers::Answer answer;
    std::optional<ClientFailure> change;  // how the change ends
    bool readWaits;                       // for the change's end
    std::optional<ClientFailure> read;
    Tokens sent;  // the "Authorization" of the read's request, if it was sent
};

class TokenGoneDuringTheLoad : public Concurrency, public testing::WithParamInterface<ChangeMeanwhile> {};

TEST_P(TokenGoneDuringTheLoad, TheReadWaitsForTheChangeAndNeverLeavesWithoutItsToken) {
    const ChangeMeanwhile& meanwhile = GetParam();
    signInWith("acc-1", "ref-1");
    using Operation = TestSupport::HoldingBackend::Operation;
    const std::size_t loadsBefore = keyring->arrivals(Operation::copyMatching, "enrolment");
    keyring->hold(Operation::copyMatching, "enrolment");
    auto read = started([this] { readPortfolios(); });
    ASSERT_TRUE(keyring->waitForArrivals(Operation::copyMatching, "enrolment", loadsBefore + 1));

    // The token is still valid, but a change that drops it starts before the read takes it.
    transport->hold(meanwhile.operationId);
    transport->answer(meanwhile.operationId, meanwhile.answer);
    auto change = started([this, &meanwhile] { actions().at(meanwhile.action)(*session); });
    ASSERT_TRUE(transport->waitForArrivals(meanwhile.operationId, meanwhile.operationId == "createSession" ? 2 : 1));

    const std::size_t clockReads = clock->reads();
    keyring->release(Operation::copyMatching, "enrolment");
    if (meanwhile.readWaits) {
        ASSERT_TRUE(clock->waitForReads(clockReads + 1));  // past its token test, which joins the refresh
    } else {
        ASSERT_TRUE(ends(read));
    }
    transport->release(meanwhile.operationId);

    ASSERT_TRUE(ends(read) && ends(change));
    EXPECT_EQ(change.get(), meanwhile.change);
    EXPECT_EQ(read.get(), meanwhile.read);
    EXPECT_EQ(authorisations("listPortfolios"), meanwhile.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TokenGoneDuringTheLoad,
    testing::Values(ChangeMeanwhile{"aRefresh", "refresh", "refreshSession", ServiceAnswers::tokens("acc-2", "ref-2"),
                                    std::nullopt, true, std::nullopt, Tokens{"DPoP acc-2"}},
                    // The read shares the refresh's outcome and sends nothing.
                    ChangeMeanwhile{"aRefusedRefresh", "refresh", "refreshSession", ServiceAnswers::refused(401),
                                    ClientFailure::http(401), true, ClientFailure::http(401), Tokens{}},
                    // A read during a sign-in is busy at once, as one that found no token at its start would be.
                    ChangeMeanwhile{"aSignIn", "signIn", "createSession", ServiceAnswers::tokens("acc-2", "ref-2"),
                                    std::nullopt, false, ClientFailure::busy, Tokens{}}),
    TestSupport::CaseName{});

// The token was valid when the read took it and has expired once the enrolment is in: no change
// counts it as gone, only the clock does.
TEST_F(Concurrency, ATokenThatExpiresDuringTheLoadIsRefreshedBeforeTheReadLeaves) {
    signInWith("acc-1", "ref-1");
    transport->answer("refreshSession", ServiceAnswers::tokens("acc-2", "ref-2"));
    using Operation = TestSupport::HoldingBackend::Operation;
    const std::size_t loadsBefore = keyring->arrivals(Operation::copyMatching, "enrolment");
    keyring->hold(Operation::copyMatching, "enrolment");
    auto read = started([this] { readPortfolios(); });
    ASSERT_TRUE(keyring->waitForArrivals(Operation::copyMatching, "enrolment", loadsBefore + 1));

    clock->set(start + AppSession::accessTokenLifetime);
    keyring->release(Operation::copyMatching, "enrolment");

    ASSERT_TRUE(ends(read));
    EXPECT_EQ(read.get(), std::nullopt);
    EXPECT_EQ(operations(), (std::vector<std::string>{"createSession", "refreshSession", "listPortfolios"}));
    EXPECT_EQ(authorisations("listPortfolios"), Tokens{"DPoP acc-2"});
}

// ---- The busy rule ----

const std::map<std::string, Action>& actions() {
    static const std::map<std::string, Action> all{
        {"enrol", [](AppSession& s) { s.enrol("code-2", "pw", "client-2", "secret-2"); }},
        {"signIn", [](AppSession& s) { s.signIn("ada", "pw", false); }},
        {"refresh", [](AppSession& s) { s.refresh(); }},
        {"read", [](AppSession& s) { (void)s.portfolios({}); }},
        {"signOut", [](AppSession& s) { s.signOut(); }},
    };
    return all;
}

struct HeldChange {
    const char* name;
    std::string operationId;  // held open at the transport
    ServiceAnswers::Answer answer;
    std::string change;  // the action that runs into it
    std::map<std::string, std::optional<ClientFailure>> meanwhile;
    std::string refreshTokenAfter;
};

class BusyRule : public Concurrency, public testing::WithParamInterface<HeldChange> {};

TEST_P(BusyRule, OtherChangesFailAtOnceAndSendNothing) {
    const HeldChange& held = GetParam();
    signInWith("acc-1", "ref-1");
    transport->hold(held.operationId);
    transport->answer(held.operationId, held.answer);
    auto change = started([this, &held] { actions().at(held.change)(*session); });
    ASSERT_TRUE(transport->waitForArrivals(held.operationId, held.operationId == "createSession" ? 2 : 1));
    const std::vector<std::string> sentBefore = operations();

    for (const auto& [name, expected] : held.meanwhile) {
        const std::string& action = name;  // clang 14 (clang-tidy) cannot capture a binding
        SCOPED_TRACE(action);
        EXPECT_EQ(failureOf([&] { actions().at(action)(*session); }), expected);
    }
    // Only a read that found its token went out, carrying that token.
    std::vector<std::string> expectedSent = sentBefore;
    if (held.meanwhile.contains("read") && !held.meanwhile.at("read")) {
        expectedSent.push_back("listPortfolios");
        EXPECT_EQ(authorisations("listPortfolios"), Tokens{"DPoP acc-1"});
    }
    EXPECT_EQ(operations(), expectedSent);

    transport->release(held.operationId);
    ASSERT_TRUE(ends(change));
    EXPECT_EQ(change.get(), std::nullopt);
    EXPECT_EQ(storedText("refreshToken"), held.refreshTokenAfter);  // no sign-out went through
}

const std::optional<ClientFailure> busy = ClientFailure::busy;

INSTANTIATE_TEST_SUITE_P(
    Table, BusyRule,
    testing::Values(
        // The sign-in has dropped the token, so a read needs a refresh, which is busy too.
        HeldChange{"duringASignIn",
                   "createSession",
                   ServiceAnswers::tokens("acc-2", "ref-2"),
                   "signIn",
                   {{"enrol", busy}, {"signIn", busy}, {"refresh", busy}, {"read", busy}, {"signOut", busy}},
                   "ref-2"},
        // An enrolment keeps the token, and a read goes ahead with it.
        HeldChange{"duringAnEnrolment",
                   "enrolDevice",
                   ServiceAnswers::enrolled("device-2"),
                   "enrol",
                   {{"enrol", busy}, {"signIn", busy}, {"refresh", busy}, {"read", std::nullopt}, {"signOut", busy}},
                   "ref-1"},
        // Refreshes and reads would join the running refresh; the other changes are refused.
        HeldChange{"duringARefresh",
                   "refreshSession",
                   ServiceAnswers::tokens("acc-2", "ref-2"),
                   "refresh",
                   {{"enrol", busy}, {"signIn", busy}, {"signOut", busy}},
                   "ref-2"}),
    TestSupport::CaseName{});

// ---- Cancellation ----

TEST_F(Concurrency, AReadCancelledWhileItsAnswerIsHeldFailsCancelled) {
    signInWith("acc-1", "ref-1");
    transport->hold("listPortfolios");
    std::stop_source stop;
    auto read = started([this, token = stop.get_token()] { readPortfolios(token); });
    ASSERT_TRUE(transport->waitForArrivals("listPortfolios", 1));

    stop.request_stop();
    ASSERT_TRUE(ends(read));
    EXPECT_EQ(read.get(), ClientFailure::cancelled);

    transport->release("listPortfolios");
    readPortfolios();
    EXPECT_EQ(authorisations("listPortfolios"), (Tokens{"DPoP acc-1", "DPoP acc-1"}));
}

TEST_F(Concurrency, AStoppedCallerStillWaitsForTheRefreshAndSendsNothingAfter) {
    storedSessionWithHeldRefresh();
    std::stop_source stop;
    auto read = started([this, token = stop.get_token()] { readPortfolios(token); });
    ASSERT_TRUE(transport->waitForArrivals("refreshSession", 1));

    // Stopping the read stops neither the refresh nor the read's wait for it.
    stop.request_stop();
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    transport->release("refreshSession");
    ASSERT_TRUE(ends(read));
    // The refresh adopted its token; the read's own request was refused before it left.
    EXPECT_EQ(read.get(), ClientFailure::cancelled);
    EXPECT_EQ(storedText("refreshToken"), "ref-2");
    readPortfolios();
    EXPECT_EQ(authorisations("listPortfolios").back(), "DPoP acc-2");
    EXPECT_EQ(transport->arrivals("refreshSession"), 1U);
}

TEST_F(Concurrency, AStoppedCallerGetsTheFailureOfTheRefreshItJoined) {
    storeEnrolment();
    storeItem("refreshToken", "ref-1");
    transport->hold("refreshSession");
    transport->answer("refreshSession", ServiceAnswers::refused(401));
    std::stop_source stop;
    auto read = started([this, token = stop.get_token()] { readPortfolios(token); });
    ASSERT_TRUE(transport->waitForArrivals("refreshSession", 1));
    stop.request_stop();
    transport->release("refreshSession");
    ASSERT_TRUE(ends(read));
    EXPECT_EQ(read.get(), ClientFailure::http(401));
}

TEST_F(Concurrency, ACallerArrivingAfterTheEndButBeforeTheFlightIsClearedTakesItsOutcome) {
    storeEnrolment();
    storeItem("refreshToken", "ref-1");
    transport->answer("refreshSession", ServiceAnswers::refused(503));
    EXPECT_EQ(failureOf([&] { session->refresh(); }), ClientFailure::http(503));
    // The flight is gone once its starter has its outcome: the next refresh starts afresh and
    // finds the spent token gone, without a request.
    EXPECT_EQ(failureOf([&] { session->refresh(); }), ClientFailure::signInRequired);
    EXPECT_EQ(transport->arrivals("refreshSession"), 1U);
}

TEST_F(Concurrency, TheSessionGoesOnceTheRefreshAndItsCallersHaveEnded) {
    storedSessionWithHeldRefresh();
    auto resume = started([keep = session] { keep->refresh(); });
    ASSERT_TRUE(transport->waitForArrivals("refreshSession", 1));

    const std::shared_future<void> gone = dropSession();
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    transport->release("refreshSession");
    ASSERT_TRUE(ends(resume));
    EXPECT_EQ(resume.get(), std::nullopt);
    EXPECT_EQ(gone.wait_for(TestSupport::HoldingTransport::patience), std::future_status::ready);
    EXPECT_EQ(storedText("refreshToken"), "ref-2");
}

}  // namespace

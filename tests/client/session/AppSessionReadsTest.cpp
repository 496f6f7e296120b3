/*
 * Drives AppSession's reads through SessionFixture's scripted transport, clock and in-memory
 * keychain backend, and checks both what each read sends and how it ends. Every test starts signed
 * in with access token "acc-1" and refresh token "ref-1", so the recorded exchanges and
 * operations() always begin with the sign-in "createSession". The ReadShapes table runs each read
 * operation through a header check and a one-retry check. The LoadFailures, TokenExpiry and
 * ReadFailures tables vary, in turn, the transport errors, the clock and the answer, while the
 * enrolment test removes the keychain item between reads.
 */
#include "platform/urlsession/URLError.hpp"

#include "tests/client/session/ProofParts.hpp"
#include "tests/client/session/SessionFixture.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using Keychain::MemoryBackend;
using ServiceAnswers::Answer;

class Reads : public SessionFixture {
protected:
    // Runs before each test, so the sign-in's exchange and its keychain calls are already recorded
    // when the test body starts.
    void SetUp() override { signInWith("acc-1", "ref-1"); }

    // Counts the backend's copyMatching calls for the "enrolment" account, that is, how often that
    // item was read; any other operation or account adds nothing. After clearCalls and two reads
    // it gives 2.
    [[nodiscard]] std::size_t enrolmentLoads() const {
        std::size_t loads = 0;
        for (const auto& call : backend->calls()) {
            const bool load = call.operation == MemoryBackend::Operation::copyMatching;
            // The conditional operator binds looser than &&, so this adds 1 only when both the
            // operation and the account match.
            loads += load && call.item.account == "enrolment" ? 1 : 0;
        }
        return loads;
    }
};

// One read: what it sends and what it makes of its answer (a member that tells bodies apart).
struct ReadShape {
    const char* name;
    // Operation id that the transport is scripted to answer and that the read's exchange must
    // carry.
    std::string operationId;
    // JSON body of the scripted successful answer.
    std::string body;
    // Performs the read and reduces its result to text, so that one column can compare a count, an
    // id or a cursor; the portfolios row, for example, turns an empty item list into "0".
    std::function<std::string(AppSession&)> call;
    // Expected request path with its query; the tradesPage row puts cursor before holdingId
    // although the call passes the holding first.
    std::string target;
    // Text the call must return.
    std::string result;
};

// Each row of the table runs both TEST_P bodies below, each on its own fixture.
class ReadShapes : public Reads, public testing::WithParamInterface<ReadShape> {};

TEST_P(ReadShapes, SendTheOperationWithTheTokenAndReturnTheBody) {
    const ReadShape& read = GetParam();
    transport->answer(read.operationId, ServiceAnswers::read(read.body));

    EXPECT_EQ(read.call(*session), read.result);

    const auto exchanges = transport->exchanges();
    // The two exchanges are the sign-in and this read: a refresh or a second send would make
    // three.
    ASSERT_EQ(exchanges.size(), 2U);
    EXPECT_EQ(exchanges[1].operationId, read.operationId);
    const auto& request = exchanges[1].request;
    EXPECT_EQ(request.method, OpenAPIRuntime::HTTPMethod::GET);
    EXPECT_EQ(request.path, read.target);
    // The read goes out unconditionally, its Accept header admits both JSON and problem+json
    // bodies, and the access token from SetUp is sent under the DPoP scheme next to a DPoP proof.
    EXPECT_FALSE(request.headerFields.contains("If-None-Match"));
    EXPECT_EQ(request.headerFields.value("Accept"), "application/json, application/problem+json");
    EXPECT_EQ(request.headerFields.value("Authorization"), "DPoP acc-1");
    EXPECT_EQ(request.headerFields.value("CF-Access-Client-Id"), "client-1");
    EXPECT_TRUE(request.headerFields.contains("DPoP"));
}

// Rows that leave optional arguments empty show which query parameters are dropped:
// tradesFirstPage sends no query at all, and payoutsCursorOnly and payoutsOfAHolding each send
// only the one they are given.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadShapes,
    testing::Values(
        ReadShape{"portfolios", "listPortfolios", ServiceAnswers::portfoliosBody(),
                  [](AppSession& s) { return std::to_string(s.portfolios({}).items.size()); }, "/app/v1/portfolios",
                  "0"},
        ReadShape{"portfolio", "getPortfolio", ServiceAnswers::overviewBody("p1"),
                  [](AppSession& s) { return s.portfolio("p1", {}).portfolio.id; }, "/app/v1/portfolios/p1", "p1"},
        // The holding comes first, the portfolio it belongs to second.
        ReadShape{"holding", "getHolding", ServiceAnswers::holdingBody("h1"),
                  [](AppSession& s) { return s.holding("h1", "p1", {}).holding.id; },
                  "/app/v1/portfolios/p1/holdings/h1", "h1"},
        ReadShape{"tradesPage", "listTrades", ServiceAnswers::tradesBody("c3"),
                  [](AppSession& s) { return *s.trades("p1", "h1", "c2", {}).nextCursor; },
                  "/app/v1/portfolios/p1/trades?cursor=c2&holdingId=h1", "c3"},
        ReadShape{"tradesFirstPage", "listTrades", ServiceAnswers::tradesBody("c3"),
                  [](AppSession& s) { return *s.trades("p1", std::nullopt, std::nullopt, {}).nextCursor; },
                  "/app/v1/portfolios/p1/trades", "c3"},
        ReadShape{"payoutsCursorOnly", "listPayouts", ServiceAnswers::payoutsBody("c4"),
                  [](AppSession& s) { return *s.payouts("p1", std::nullopt, "c2", {}).nextCursor; },
                  "/app/v1/portfolios/p1/payouts?cursor=c2", "c4"},
        ReadShape{"payoutsOfAHolding", "listPayouts", ServiceAnswers::payoutsBody("c4"),
                  [](AppSession& s) { return *s.payouts("p1", "h1", std::nullopt, {}).nextCursor; },
                  "/app/v1/portfolios/p1/payouts?holdingId=h1", "c4"},
        ReadShape{"dataStatus", "getDataStatus", ServiceAnswers::dataStatusBody(2),
                  [](AppSession& s) { return std::to_string(s.dataStatus({}).heldBack); }, "/app/v1/data-status", "2"}),
    TestSupport::CaseName{});

// Wraps a transport error code in the exception_ptr that failNext makes the next send throw.
std::exception_ptr loadFailure(UrlSession::URLError::Code code) {
    return std::make_exception_ptr(UrlSession::URLError(code));
}

// The first send of the read throws networkConnectionLost, and the session must send it again and
// still return the read's result. Both sends carry the same access token, but each needs a proof
// of its own, told apart here by the proof's jti claim.
TEST_P(ReadShapes, AfterALostConnectionAreSentOnceMoreWithAFreshProof) {
    const ReadShape& read = GetParam();
    transport->answer(read.operationId, ServiceAnswers::read(read.body));
    transport->failNext(read.operationId, loadFailure(UrlSession::URLError::Code::networkConnectionLost));

    EXPECT_EQ(read.call(*session), read.result);

    std::vector<Json::Value> proofIDs;
    for (const auto& exchange : transport->exchanges()) {
        // Only this operation's exchanges count; the sign-in's exchange is skipped.
        if (exchange.operationId == read.operationId) {
            EXPECT_EQ(exchange.request.headerFields.value("Authorization"), "DPoP acc-1");
            proofIDs.push_back(*proofClaims(exchange.request.headerFields.value("DPoP").value_or("")).find("jti"));
        }
    }
    // One failed send and one retry, no more.
    ASSERT_EQ(proofIDs.size(), 2U);
    EXPECT_NE(proofIDs[0], proofIDs[1]);
}

struct LoadFailure {
    const char* name;
    std::vector<UrlSession::URLError::Code> failures;  // of the sends, in turn
    // Failure the read must end with once the queued errors are used up.
    ClientFailure expected;
};

class LoadFailures : public Reads, public testing::WithParamInterface<LoadFailure> {};

// failNext queues one error per code and the sends meet them in order, so arrivals must equal the
// number of codes. Traced: in lostThenCancelled the first send loses its connection and the retry
// is cancelled, giving two arrivals and cancelled; twoLostConnections retries only once and ends
// offline after two; timedOut and cannotConnect get no retry and end offline after one.
TEST_P(LoadFailures, AreSentAgainOnlyOnceAndOnlyAfterALostConnection) {
    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    for (const auto code : GetParam().failures) {
        transport->failNext("listPortfolios", loadFailure(code));
    }
    EXPECT_EQ(failureOf([&] { (void)session->portfolios({}); }), GetParam().expected);
    EXPECT_EQ(transport->arrivals("listPortfolios"), GetParam().failures.size());
}

using Code = UrlSession::URLError::Code;

// A load that timed out or failed otherwise may have reached the service: only a connection lost
// before any answer came is worth one more try.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadFailures,
    testing::Values(
        LoadFailure{
            "twoLostConnections", {Code::networkConnectionLost, Code::networkConnectionLost}, ClientFailure::offline},
        LoadFailure{"lostThenCancelled", {Code::networkConnectionLost, Code::cancelled}, ClientFailure::cancelled},
        LoadFailure{"timedOut", {Code::timedOut}, ClientFailure::offline},
        LoadFailure{"cannotConnect", {Code::cannotConnectToHost}, ClientFailure::offline},
        LoadFailure{"cancelled", {Code::cancelled}, ClientFailure::cancelled}),
    TestSupport::CaseName{});

struct Moment {
    const char* name;
    // Offset from the fixture's start at which the read is made.
    std::chrono::milliseconds sinceAdoption;
    std::vector<std::string> sent;  // after the sign-in
    // Authorization header the read must carry.
    std::string authorisation;
};

class TokenExpiry : public Reads, public testing::WithParamInterface<Moment> {};

// A token from the sign-in at start is used for any offset below 600 000 ms. At 599 999 ms the
// read goes out with acc-1 at once; at 600 000 ms and at five hours the session first sends
// refreshSession, and the read carries acc-2 from that answer.
TEST_P(TokenExpiry, ATokenIsUsedUpToButNotAtSixHundredSeconds) {
    transport->answer("refreshSession", ServiceAnswers::tokens("acc-2", "ref-2"));
    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    clock->set(start + GetParam().sinceAdoption);

    (void)session->portfolios({});

    std::vector<std::string> expected{"createSession"};
    expected.insert(expected.end(), GetParam().sent.begin(), GetParam().sent.end());
    EXPECT_EQ(operations(), expected);
    // One entry only: the read is sent once, after any refresh.
    EXPECT_EQ(authorisations("listPortfolios"), std::vector<std::optional<std::string>>{GetParam().authorisation});
}

INSTANTIATE_TEST_SUITE_P(
    Table, TokenExpiry,
    testing::Values(
        Moment{"justBefore", std::chrono::milliseconds(599'999), {"listPortfolios"}, "DPoP acc-1"},
        Moment{"atTheEnd", std::chrono::milliseconds(600'000), {"refreshSession", "listPortfolios"}, "DPoP acc-2"},
        Moment{"after", std::chrono::hours(5), {"refreshSession", "listPortfolios"}, "DPoP acc-2"}),
    TestSupport::CaseName{});

TEST_F(Reads, EveryReadLoadsTheEnrolmentEvenWithAValidToken) {
    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    // Drops the sign-in's keychain calls so that only the reads below are counted.
    backend->clearCalls();
    (void)session->portfolios({});
    (void)session->portfolios({});
    // The enrolment is read from the keychain for each read, even though the token from SetUp is
    // still valid.
    EXPECT_EQ(enrolmentLoads(), 2U);

    // Removes the enrolment item directly from the backend, so the session's next load finds
    // nothing.
    EXPECT_EQ(backend->remove(Keychain::ItemKey{Keychain::ItemClass::genericPassword, service, "enrolment", false}),
              Keychain::Status::success);
    // With the item gone, the third read fails with enrolmentRequired before anything is sent,
    // which is why arrivals stays at 2.
    EXPECT_EQ(failureOf([&] { (void)session->portfolios({}); }), ClientFailure::enrolmentRequired);
    EXPECT_EQ(transport->arrivals("listPortfolios"), 2U);
}

struct ReadFailure {
    const char* name;
    Answer answer;
    // Failure the read must end with.
    ClientFailure expected;
};

class ReadFailures : public Reads, public testing::WithParamInterface<ReadFailure> {};

// Each answer ends the read as a ClientFailure, with operations() holding only the sign-in and the
// read: even a 401 sets off no refreshSession, and nothing is sent again.
TEST_P(ReadFailures, AreClientFailuresAndSetOffNoRefresh) {
    transport->answer("listPortfolios", GetParam().answer);
    EXPECT_EQ(failureOf([&] { (void)session->portfolios({}); }), GetParam().expected);
    EXPECT_EQ(operations(), (std::vector<std::string>{"createSession", "listPortfolios"}));
}

// A 304 is a failure carrying its status like any other refusal. A body whose meta names the
// synthetic tier is wrongTier. A data-status body given to listPortfolios is invalidResponse, and
// so is a 200 whose only headers are Cache-Control and Content-Type.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadFailures,
    testing::Values(ReadFailure{"unauthorized", ServiceAnswers::refused(401), ClientFailure::http(401)},
                    ReadFailure{"notModified", ServiceAnswers::refused(304), ClientFailure::http(304)},
                    ReadFailure{"otherTier",
                                ServiceAnswers::read(ServiceAnswers::withMeta(R"(,"items":[])", "synthetic")),
                                ClientFailure::wrongTier},
                    ReadFailure{"bodyOfAnotherRecord", ServiceAnswers::read(ServiceAnswers::dataStatusBody(1)),
                                ClientFailure::invalidResponse},
                    ReadFailure{"noValidator",
                                {200,
                                 {{"Cache-Control", "private"}, {"Content-Type", "application/json"}},
                                 ServiceAnswers::portfoliosBody()},
                                ClientFailure::invalidResponse}),
    TestSupport::CaseName{});

}  // namespace

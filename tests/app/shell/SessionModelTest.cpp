/*
 * Checks SessionModel on its own: its starting state, which setters emit change signals, and how
 * recordFailure maps any exception to a stored failure and a possible sign-out. It also checks the
 * worker threads the model keeps for background calls. A parameter table lists each failure with
 * what should be stored and whether signing out follows. A guard test uses mapFailure to check
 * that the table covers every ClientFailure case.
 */
#include "app/shell/SessionModel.hpp"

#include "app/ui/BackgroundCall.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/MapFailure.hpp"
#include "platform/concurrency/CancellationError.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/WidgetProbe.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// The model only holds the session, so any distinct pointer stands in for one.
std::shared_ptr<AppSession> someSession() {
    // The aliasing constructor yields a pointer that differs on each call and is freed with the
    // int; nothing is ever reached through it.
    auto owner = std::make_shared<int>();
    return {owner, reinterpret_cast<AppSession*>(owner.get())};
}

TEST(SessionModel, StartsEmpty) {
    const SessionModel model;
    EXPECT_EQ(model.session(), nullptr);
    EXPECT_FALSE(model.signedIn());
    EXPECT_EQ(model.failure(), std::nullopt);
    EXPECT_FALSE(model.busy());
    EXPECT_FALSE(model.enrolled());
    EXPECT_TRUE(model.configuredServer().isEmpty());
    EXPECT_FALSE(model.configuredSynthetic());
}

TEST(SessionModel, AssigningTheSessionAlwaysNotifies) {
    SessionModel model;
    QSignalSpy changes(&model, &SessionModel::sessionChanged);
    model.setSession(nullptr);
    const auto session = someSession();
    model.setSession(session);
    model.setSession(session);
    // Three signals for three calls, including the null and the repeated pointer, because the
    // session setter does not compare old and new values.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.session(), session);
}

TEST(SessionModel, OtherPropertiesNotifyOnlyOnChange) {
    SessionModel model;
    QSignalSpy signedIn(&model, &SessionModel::signedInChanged);
    QSignalSpy failure(&model, &SessionModel::failureChanged);
    QSignalSpy busy(&model, &SessionModel::busyChanged);
    QSignalSpy enrolled(&model, &SessionModel::enrolledChanged);
    QSignalSpy server(&model, &SessionModel::configuredServerChanged);
    QSignalSpy synthetic(&model, &SessionModel::configuredSyntheticChanged);

    model.setSignedIn(false);
    model.setSignedIn(true);
    model.setSignedIn(true);
    model.setFailure(std::nullopt);
    model.setFailure(ClientFailure::http(500));
    model.setFailure(ClientFailure::http(500));
    model.setFailure(ClientFailure::http(502));
    model.setFailure(ClientFailure::offline);
    model.setBusy(true);
    model.setBusy(true);
    model.setEnrolled(false);
    model.setConfiguredServer(QStringLiteral("https://a"));
    model.setConfiguredServer(QStringLiteral("https://a"));
    model.setConfiguredSynthetic(false);

    // signedIn fires only for false to true. failure fires 3 times: nullopt is no change, then
    // 500, the repeated 500 is skipped, then 502 and offline. enrolled and synthetic were already
    // false.
    EXPECT_EQ(signedIn.count(), 1);
    EXPECT_EQ(failure.count(), 3);
    EXPECT_EQ(busy.count(), 1);
    EXPECT_EQ(enrolled.count(), 0);
    EXPECT_EQ(server.count(), 1);
    EXPECT_EQ(synthetic.count(), 0);
}

struct RecordingCase {
    const char* name;
    std::exception_ptr error;
    std::optional<ClientFailure> stored;
    bool signsOut;
};

class RecordFailure : public testing::TestWithParam<RecordingCase> {};

TEST_P(RecordFailure, StoresAndSignsOutAsTheFailureRequires) {
    const RecordingCase& recording = GetParam();
    SessionModel model;
    model.setSignedIn(true);
    model.setFailure(ClientFailure::busy);  // an older failure, replaced unless the error is a cancellation

    model.recordFailure(recording.error);

    // A row with no stored value expects the older busy failure to remain.
    EXPECT_EQ(model.failure(), recording.stored.value_or(ClientFailure::busy));
    EXPECT_EQ(model.signedIn(), !recording.signsOut);
}

// Both forms of cancellation leave the failure and sign-in untouched. Rows that sign out are the
// credential, device, tier, offline and 401 cases. An unknown exception is stored as
// invalidResponse.
const RecordingCase recordingCases[] = {
    RecordingCase{"cancelled", std::make_exception_ptr(ClientFailure::cancelled), std::nullopt, false},
    RecordingCase{"taskCancellation", std::make_exception_ptr(Concurrency::CancellationError{}), std::nullopt, false},
    RecordingCase{"invalidServer", std::make_exception_ptr(ClientFailure::invalidServer), ClientFailure::invalidServer,
                  false},
    RecordingCase{"busy", std::make_exception_ptr(ClientFailure::busy), ClientFailure::busy, false},
    RecordingCase{"signInRequired", std::make_exception_ptr(ClientFailure::signInRequired),
                  ClientFailure::signInRequired, true},
    RecordingCase{"enrolmentRequired", std::make_exception_ptr(ClientFailure::enrolmentRequired),
                  ClientFailure::enrolmentRequired, true},
    RecordingCase{"invalidResponse", std::make_exception_ptr(ClientFailure::invalidResponse),
                  ClientFailure::invalidResponse, false},
    RecordingCase{"wrongTier", std::make_exception_ptr(ClientFailure::wrongTier), ClientFailure::wrongTier, true},
    RecordingCase{"offline", std::make_exception_ptr(ClientFailure::offline), ClientFailure::offline, true},
    RecordingCase{"secureEnclaveUnavailable", std::make_exception_ptr(ClientFailure::secureEnclaveUnavailable),
                  ClientFailure::secureEnclaveUnavailable, true},
    RecordingCase{"credentialStore", std::make_exception_ptr(ClientFailure::credentialStore),
                  ClientFailure::credentialStore, true},
    RecordingCase{"faceIDUnavailable", std::make_exception_ptr(ClientFailure::faceIDUnavailable),
                  ClientFailure::faceIDUnavailable, true},
    RecordingCase{"http401", std::make_exception_ptr(ClientFailure::http(401)), ClientFailure::http(401), true},
    RecordingCase{"http500", std::make_exception_ptr(ClientFailure::http(500)), ClientFailure::http(500), false},
    RecordingCase{"otherError", std::make_exception_ptr(std::runtime_error("decoding")), ClientFailure::invalidResponse,
                  false},
};

INSTANTIATE_TEST_SUITE_P(Table, RecordFailure, testing::ValuesIn(recordingCases), TestSupport::CaseName{});

TEST(SessionModel, RecordingTableHasARowForEveryCase) {
    for (const ClientFailure::Case which : ClientFailure::cases) {
        // mapFailure turns each row's exception into a ClientFailure, so a case added to
        // ClientFailure::cases fails this test until the table gains a row for it.
        EXPECT_TRUE(std::any_of(std::begin(recordingCases), std::end(recordingCases),
                                [which](const RecordingCase& row) { return mapFailure(row.error).which() == which; }))
            << "no row for case " << static_cast<int>(which) << " of ClientFailure::Case";
    }
}

TEST(SessionModel, SigningOutAgainNotifiesNobody) {
    SessionModel model;
    QSignalSpy signedIn(&model, &SessionModel::signedInChanged);
    QSignalSpy failure(&model, &SessionModel::failureChanged);
    // The model starts signed out, so recording offline changes only the failure; the identical
    // second record changes nothing at all.
    model.recordFailure(std::make_exception_ptr(ClientFailure::offline));
    model.recordFailure(std::make_exception_ptr(ClientFailure::offline));
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_EQ(failure.count(), 1);
}

// Where a background call whose outcome the model receives runs, and where its outcome arrives.
struct CallThreads {
    std::thread::id call;
    std::thread::id outcome;
};

// The model is both the pool owner and the context of the call. The first lambda records the
// worker's thread and the second records where the outcome lands, while the event loop spins until
// it does.
CallThreads backgroundCallOf(SessionModel& model) {
    CallThreads seen;
    bool ended = false;
    runInBackground(
        model.workerThreads(), model, [&seen] { seen.call = std::this_thread::get_id(); },
        [&](std::exception_ptr) {
            seen.outcome = std::this_thread::get_id();
            ended = true;
        });
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ended; }));
    return seen;
}

TEST(SessionModel, RunsTheBackgroundCallsOfItsOutcomesOnThreadsItKeeps) {
    SessionModel model;
    const CallThreads first = backgroundCallOf(model);
    // Waiting until the pool holds one idle thread makes the second call reuse that thread, so the
    // two calls can be compared by thread id.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model.workerThreads().waiting() == 1; }));
    const CallThreads second = backgroundCallOf(model);

    EXPECT_NE(first.call, std::this_thread::get_id());
    // Outcomes are delivered on the test's own thread, where the event loop runs.
    EXPECT_EQ(first.outcome, std::this_thread::get_id());
    EXPECT_EQ(second.call, first.call);
    EXPECT_EQ(second.outcome, std::this_thread::get_id());
}

}  // namespace

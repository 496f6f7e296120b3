/*
 * Exercises RemoteScreen, which starts a load when shown and shows a loading view until the value
 * arrives. It then builds content from the value, or shows an error view and records the failure
 * in the SessionModel when reading or converting fails. Tests script the fake reads with answer,
 * hold/release and fail. They then drive the screen by showing, hiding, minimising or destroying
 * it, and check the recorded calls, cancellations, the model's failure and its signed-in state.
 * Hiding cancels a pending read, showing loads again, and old content stays on screen until a new
 * value or an error replaces it.
 */
#include "app/models/PortfolioList.hpp"
#include "app/ui/screens/RemoteScreen.hpp"
#include "tests/app/models/ModelDecoding.hpp"
#include "tests/app/ui/Payloads.hpp"
#include "tests/app/ui/ScreenFixture.hpp"
#include "tests/support/CaseName.hpp"

#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <thread>

namespace {

using TestSupport::shows;
using TestSupport::text;
using TestSupport::waitUntil;

class RemoteScreenTest : public ScreenFixture {
protected:
    RemoteScreen<Models::PortfolioList>* makeScreen() {
        return new RemoteScreen<Models::PortfolioList>(
            model, convertedLoad<Models::PortfolioList>([reads = reads](std::stop_token stop) {
                return reads->portfolios(stop);
            }),
            [](const Models::PortfolioList& list) {
                // Every answer in this file holds at least one row, which front() needs.
                QLabel* content = new QLabel(QString::fromStdString(list.items.front().name));
                content->setObjectName("content");
                // The content's window title becomes the screen's title once content is shown, as
                // the first test checks.
                content->setWindowTitle("Portfolios");
                return content;
            });
    }

    void answerWith(const std::string& name) {
        reads->answer("portfolios", Payloads::portfolios(Payloads::portfolioSummary("p1", name)));
    }

    bool showsContent(const QString& name) {
        // Succeeds only when the content label is visible and carries exactly `name`. A stale
        // label with other text keeps waiting.
        return waitUntil([&] { return shows(*window, "content") && text(*window, "content") == name; });
    }
};

TEST_F(RemoteScreenTest, ShowsOnlyTheLoadingIndicatorUntilTheValueArrives) {
    // A held read stays pending until release, so the loading state can be observed.
    reads->hold("portfolios");
    answerWith("Pension");
    auto* screen = present(makeScreen());
    ASSERT_TRUE(waitForCalls(1));

    QWidget* loading = TestSupport::element(*window, "loading.screen");
    EXPECT_EQ(TestSupport::accessibleName(loading), "Loading");
    EXPECT_FALSE(shows(*window, "content"));
    // No title is set while only the loading view is shown.
    EXPECT_TRUE(screen->windowTitle().isEmpty());

    reads->release("portfolios");
    EXPECT_TRUE(showsContent("Pension"));
    EXPECT_FALSE(shows(*window, "loading.screen"));
    EXPECT_EQ(screen->windowTitle(), "Portfolios");
    EXPECT_EQ(model.failure(), std::nullopt);
}

struct FailedLoad {
    const char* name;
    // Used only when `error` is null; the read then succeeds and the conversion is what fails.
    std::string body;  // answered when there is no error
    std::exception_ptr error;
    const char* identifier;
    const char* message;
    ClientFailure recorded;
    bool staysSignedIn;
};

class RemoteScreenFailure : public RemoteScreenTest, public testing::WithParamInterface<FailedLoad> {};

TEST_P(RemoteScreenFailure, ShowsTheErrorViewAndRecordsTheFailure) {
    const FailedLoad& load = GetParam();
    // Starts signed in, so the case can show whether the failure signs the user out.
    model.setSignedIn(true);
    if (load.error) {
        reads->fail("portfolios", load.error);
    } else {
        reads->answer("portfolios", load.body);
    }
    auto* screen = present(makeScreen());

    ASSERT_TRUE(waitUntil([&] { return shows(*window, load.identifier); }));
    EXPECT_EQ(text(*window, load.identifier), load.message);
    EXPECT_FALSE(shows(*window, "loading.screen"));
    EXPECT_TRUE(screen->failed());
    EXPECT_EQ(model.failure(), load.recorded);
    // Of the three cases, only wrongTier signs the user out; the other two keep the user signed
    // in.
    EXPECT_EQ(model.signedIn(), load.staysSignedIn);
}

constexpr const char* unableToLoad = "Unable to load Tallowmar. Check the connection and try again.";

// An HTTP 404 shows the sign-in error view. A value in an unknown state decodes but does not
// convert, and is recorded as an invalid response. A wrong tier shows its own message.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteScreenFailure,
    testing::Values(
        FailedLoad{"notFound", "", std::make_exception_ptr(ClientFailure::http(404)), "signin.error", unableToLoad,
                   ClientFailure::http(404), true},
        FailedLoad{"valueThatDoesNotConvert",
                   Payloads::portfolios(R"({"id":"p1","name":"P","currency":"EUR","accessLost":false,"value":)" +
                                        Payloads::figure("1", "unknown") + "}"),
                   nullptr, "error.response", unableToLoad, ClientFailure::invalidResponse, true},
        FailedLoad{"wrongTier", "", std::make_exception_ptr(ClientFailure::wrongTier), "error.tier",
                   "Data tier refused", ClientFailure::wrongTier, false}),
    TestSupport::CaseName{});

TEST_F(RemoteScreenTest, LeavingDuringTheLoadRecordsNothingAndShowingAgainLoadsAgain) {
    reads->hold("portfolios");
    answerWith("Pension");
    auto* screen = present(makeScreen());
    ASSERT_TRUE(waitForCalls(1));

    // Hiding while the read is held cancels it.
    screen->hide();
    ASSERT_TRUE(waitUntil([&] { return reads->cancelledCalls() == 1 && reads->activeCalls() == 0; }));
    // Runs any delivery queued by the cancelled read, so a wrongly recorded failure would show up
    // in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.failure(), std::nullopt);
    EXPECT_FALSE(screen->failed());

    screen->show();
    // No content was ever built, so showing again brings back the loading view while the second
    // read runs.
    EXPECT_TRUE(shows(*window, "loading.screen"));
    ASSERT_TRUE(waitForCalls(2));
    reads->release("portfolios");
    EXPECT_TRUE(showsContent("Pension"));
}

TEST_F(RemoteScreenTest, AValueWhoseLoadIsCancelledAfterItReturnedIsDropped) {
    std::latch returned(1);
    bool converted = false;
    auto* screen = present(new RemoteScreen<Models::PortfolioList>(
        model,
        [&](std::stop_token) -> std::function<Models::PortfolioList()> {
            // Counts down when the read returns. The value is produced later by the returned
            // conversion function.
            returned.count_down();
            return [&converted] {
                converted = true;
                return ModelDecoding::decode<Models::PortfolioList>(
                    Payloads::portfolios(Payloads::portfolioSummary("p1", "Pension")));
            };
        },
        [](const Models::PortfolioList&) {
            auto* content = new QLabel("content");
            content->setObjectName("content");
            return content;
        }));
    // The read has returned; its value waits for the GUI thread while the screen goes out of view.
    returned.wait();
    // Hides the screen after the read returned but before the conversion runs and delivers its
    // value.
    screen->hide();
    // `converted` proves the conversion did run, so the empty value below was dropped, not missed.
    ASSERT_TRUE(waitUntil([&] { return converted; }));

    EXPECT_FALSE(screen->value().has_value());
    EXPECT_EQ(screen->findChild<QLabel*>("content"), nullptr);
    EXPECT_FALSE(screen->failed());
    EXPECT_EQ(model.failure(), std::nullopt);
}

TEST_F(RemoteScreenTest, ARestoredWindowNeitherCancelsNorRestartsTheLoad) {
    reads->hold("portfolios");
    answerWith("Pension");
    present(makeScreen());
    ASSERT_TRUE(waitForCalls(1));

    // Minimised and restored: only the window system hides and shows the screen.
    window->showMinimized();
    window->showNormal();
    reads->release("portfolios");
    ASSERT_TRUE(showsContent("Pension"));
    // One call and no cancellation: the pending read simply finished.
    EXPECT_EQ(reads->calls().size(), 1u);
    EXPECT_EQ(reads->cancelledCalls(), 0u);
}

TEST_F(RemoteScreenTest, AnErrorIsFinalEvenWhenALaterLoadSucceeds) {
    reads->fail("portfolios", std::make_exception_ptr(ClientFailure::http(500)));
    auto* screen = present(makeScreen());
    ASSERT_TRUE(waitUntil([&] { return screen->failed(); }));

    reads->answer("portfolios", Payloads::portfolios(Payloads::portfolioSummary("p1", "Later")));
    screen->hide();
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return screen->value().has_value(); }));
    EXPECT_EQ(reads->calls().size(), 2u);
    // The value arrived, yet the error view stays and no content is built.
    EXPECT_TRUE(shows(*window, "signin.error"));
    EXPECT_FALSE(shows(*window, "content"));
}

TEST_F(RemoteScreenTest, ShowingAgainKeepsTheOldContentUntilTheNewValueReplacesIt) {
    answerWith("First");
    auto* screen = present(makeScreen());
    ASSERT_TRUE(showsContent("First"));

    screen->hide();
    // Holding the second read keeps it pending, so the first content can be checked during the
    // reload.
    reads->hold("portfolios");
    answerWith("Second");
    screen->show();
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_TRUE(showsContent("First"));
    // Reloading with content already shown brings back no loading view.
    EXPECT_FALSE(shows(*window, "loading.screen"));

    reads->release("portfolios");
    EXPECT_TRUE(showsContent("Second"));
}

TEST_F(RemoteScreenTest, ContentGivesWayToTheErrorViewWhenALaterLoadFails) {
    answerWith("First");
    auto* screen = present(makeScreen());
    ASSERT_TRUE(showsContent("First"));

    // Only the reload fails; the first load already succeeded.
    reads->fail("portfolios", std::make_exception_ptr(ClientFailure::offline));
    screen->hide();
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return shows(*window, "error.offline"); }));
    EXPECT_FALSE(shows(*window, "content"));
    // The failure also clears the value that the earlier load held.
    EXPECT_FALSE(screen->value().has_value());
}

TEST_F(RemoteScreenTest, DestroyingTheScreenCancelsItsLoad) {
    reads->hold("portfolios");
    answerWith("Pension");
    present(makeScreen());
    ASSERT_TRUE(waitForCalls(1));
    // Destroying the window deletes the screen while its read is held.
    window.reset();
    EXPECT_TRUE(waitUntil([&] { return reads->cancelledCalls() == 1; }));
    // A cancellation caused by destruction is not recorded as a failure.
    EXPECT_EQ(model.failure(), std::nullopt);
}

TEST_F(RemoteScreenTest, AConversionThatFailsAfterTheScreenIsGoneIsStillRecorded) {
    // An answer that decodes as the service's record but not as the screen's model.
    reads->answer("portfolios", Payloads::portfolios(R"({"id":"p1","name":"Pension","currency":"EUR",)"
                                                     R"("accessLost":false,"value":{"state":"bogus"}})"));
    present(makeScreen());
    // The read ends; its result waits in the event queue while the screen goes.
    for (int i = 0; i < 5000 && (reads->calls().empty() || reads->activeCalls() != 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The screen goes away before its queued result is handled, while the model is still alive.
    window.reset();
    // The conversion failure still reaches the model even though no screen is left to show it.
    EXPECT_TRUE(waitUntil([&] { return model.failure() == ClientFailure::invalidResponse; }));
}

}  // namespace

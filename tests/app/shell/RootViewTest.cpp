/*
 * Checks how the root view switches between the sign-in screen and the tabs, using AppFixture's
 * window and a holding transport. The tabs appear only once the model both holds a session and is
 * signed in. Until then the same SignInScreen object stays, keeping what was typed. Each tab loads
 * its data when it is shown. A 401 on a tab returns to a new sign-in screen while keeping the
 * session. QPointer lets the tests observe the deferred deletion of a replaced widget.
 */
#include "app/ui/NavigationStack.hpp"
#include "tests/app/shell/AppFixture.hpp"
#include "tests/support/ServiceAnswers.hpp"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

using TestSupport::shows;
using TestSupport::text;
using TestSupport::waitUntil;

class RootViewTest : public AppFixture {
protected:
    // Enrols and signs in through the form; true once the tabs show.
    [[nodiscard]] bool signIn() {
        // Returns false at once if enrolment did not succeed, so submit is never pressed on a form
        // that cannot sign in.
        if (!enrolled()) {
            return false;
        }
        press("signin.submit");
        return waitUntil([this] { return tabs() != nullptr; });
    }

    // Prepares a session directly on the model, bypassing the form, and reports whether the model
    // now holds one.
    [[nodiscard]] bool prepared() {
        bool ended = false;
        model().prepareSession("https://svc.example", false, [&](std::exception_ptr) { ended = true; });
        return waitUntil([&] { return ended; }) && model().session() != nullptr;
    }
};

TEST_F(RootViewTest, TheTabsNeedBothASessionAndBeingSignedIn) {
    const QPointer<SignInScreen> screen = signInScreen();
    ASSERT_NE(screen, nullptr);
    type("signin.server", "https://typed.example");

    // Being signed in without a session must not replace the screen.
    model().setSignedIn(true);
    EXPECT_EQ(signInScreen(), screen);

    model().setSignedIn(false);
    ASSERT_TRUE(prepared());
    // The same screen stays, with what was typed.
    EXPECT_EQ(signInScreen(), screen);
    EXPECT_EQ(field("signin.server")->text(), "https://typed.example");

    model().setSignedIn(true);
    ASSERT_NE(tabs(), nullptr);
    // The old screen is deleted later rather than at once, so the test waits for the QPointer to
    // become null.
    EXPECT_TRUE(waitUntil([&] { return screen.isNull(); }));
}

TEST_F(RootViewTest, TwoTabsEachLoadingWhenShown) {
    ASSERT_TRUE(signIn());
    QTabWidget* shown = tabs();
    ASSERT_EQ(shown->count(), 2);
    EXPECT_EQ(shown->tabText(0), "Portfolios");
    EXPECT_EQ(shown->tabText(1), "Data status");
    EXPECT_EQ(shown->widget(0)->objectName(), "tab.portfolios");
    EXPECT_EQ(shown->widget(1)->objectName(), "tab.status");
    EXPECT_NE(dynamic_cast<NavigationStack*>(shown->widget(0)), nullptr);
    EXPECT_NE(dynamic_cast<NavigationStack*>(shown->widget(1)), nullptr);
    EXPECT_EQ(shown->currentIndex(), 0);
    ASSERT_TRUE(waitUntil([&] { return shows(window(), "portfolios.list"); }));
    // The status tab has not been shown yet, so its read has not been sent.
    EXPECT_EQ(transport->arrivals("getDataStatus"), 0u);

    shown->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return shows(window(), "screen.status"); }));
    EXPECT_EQ(transport->arrivals("getDataStatus"), 1u);

    shown->setCurrentIndex(0);
    // Showing the portfolios tab again sends its list request a second time, so each showing
    // reloads it.
    EXPECT_TRUE(transport->waitForArrivals("listPortfolios", 2));
}

TEST_F(RootViewTest, A401OnATabReturnsToSignInAndSigningInAgainGivesFreshTabs) {
    // Holding the first listPortfolios read keeps it pending until its answer is replaced with a
    // 401 and then released.
    transport->hold("listPortfolios");
    ASSERT_TRUE(signIn());
    const QPointer<QTabWidget> first = tabs();
    transport->answer("listPortfolios", ServiceAnswers::refused(401));
    transport->release("listPortfolios");

    ASSERT_TRUE(waitUntil([&] { return signInScreen() != nullptr; }));
    EXPECT_FALSE(model().signedIn());
    EXPECT_NE(model().session(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
    // The new screen starts from the kept session's server, which stays fixed.
    EXPECT_EQ(field("signin.server")->text(), "https://svc.example");
    EXPECT_FALSE(field("signin.server")->isEnabled());
    EXPECT_TRUE(changeServerShown());
    EXPECT_EQ(text(window(), "signin.error"), "Sign-in refused. Check your credentials or enrol this device again.");

    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    type("signin.user", "ada");
    type("signin.password", "pw-1");
    press("signin.submit");
    ASSERT_TRUE(waitUntil([&] { return tabs() != nullptr; }));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_TRUE(waitUntil([&] { return shows(window(), "portfolios.list"); }));
    // Still one keyring service: signing in again reused the kept session instead of preparing a
    // new one.
    EXPECT_EQ(services().size(), 1u);
}

}  // namespace

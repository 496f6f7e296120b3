/*
 * Drives the sign-in screen through AppFixture's window: its empty start, validation before any
 * request, enrolment, sign-in, resume, the Return key, Change server and Face ID. Each test types
 * into fields found by object name and presses buttons. It then inspects the widgets, the model,
 * the keyring service list and the operations the holding transport received. sentBody parses the
 * JSON body of the first matching exchange to check what the form sent.
 */
#include "platform/json/Parse.hpp"
#include "tests/app/shell/AppFixture.hpp"
#include "tests/support/ServiceAnswers.hpp"

#include <QCheckBox>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

using TestSupport::shows;
using TestSupport::text;
using TestSupport::waitUntil;

// Kept in the same order as the SignInScreen::Field values in TheReturnKeyOnlyTakesTheFocusAway,
// which pairs the two lists by index.
constexpr const char* fieldIdentifiers[] = {"signin.server",      "enrol.code",  "enrol.serviceClientID",
                                            "enrol.serviceToken", "signin.user", "signin.password"};
constexpr const char* errorIdentifiers[] = {"signin.error", "error.response", "error.tier", "error.offline"};

class SignInScreenTest : public AppFixture {
protected:
    [[nodiscard]] bool showsAnError() {
        for (const char* identifier : errorIdentifiers) {
            if (shows(window(), identifier)) {
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] bool progressShown() {
        for (QProgressBar* bar : window().findChildren<QProgressBar*>()) {
            if (bar->isVisible()) {
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] std::string sentBody(const std::string& operation, const char* key) {
        // Only the first exchange of that operation that has a body is read; if the key is missing
        // or not a JSON string, an empty string is returned.
        for (const auto& exchange : transport->exchanges()) {
            if (exchange.operationId == operation && exchange.body) {
                const Json::Value body = Json::parse(*exchange.body);
                const Json::Value* value = body.ifObject()->find(key);
                return value && value->ifString() ? value->ifString()->str() : std::string();
            }
        }
        return {};
    }
};

TEST_F(SignInScreenTest, StartsEmptyAndReadsNothing) {
    ASSERT_NE(signInScreen(), nullptr);
    for (const char* identifier : fieldIdentifiers) {
        SCOPED_TRACE(identifier);
        ASSERT_NE(field(identifier), nullptr);
        EXPECT_TRUE(field(identifier)->text().isEmpty());
        EXPECT_TRUE(field(identifier)->isEnabled());
    }
    auto* faceID = qobject_cast<QCheckBox*>(TestSupport::element(window(), "signin.faceID"));
    ASSERT_NE(faceID, nullptr);
    EXPECT_FALSE(faceID->isChecked());
    EXPECT_EQ(text(window(), "enrol.submit"), "Enrol device");
    EXPECT_EQ(text(window(), "signin.submit"), "Sign in");
    EXPECT_EQ(text(window(), "signin.resume"), "Unlock saved session");
    EXPECT_FALSE(changeServerShown());
    EXPECT_FALSE(shows(window(), "enrol.success"));
    EXPECT_FALSE(progressShown());
    EXPECT_FALSE(showsAnError());
    // The secrets are typed hidden.
    for (const char* secure : {"enrol.code", "enrol.serviceToken", "signin.password"}) {
        EXPECT_EQ(field(secure)->echoMode(), QLineEdit::Password) << secure;
    }
    // Showing the screen touches neither the keyring nor any service.
    EXPECT_TRUE(backend->calls().empty());
    EXPECT_TRUE(services().empty());
}

TEST_F(SignInScreenTest, AnEmptyServerFailsBeforeAnyRequest) {
    press("signin.submit");

    ASSERT_TRUE(actionEnds());
    // Validation runs before a store or a request is made, and the fields stay enabled for another
    // try.
    EXPECT_EQ(text(window(), "signin.error"), "Use an HTTPS server, or a local host in synthetic mode.");
    EXPECT_TRUE(sentOperations().empty());
    EXPECT_TRUE(services().empty());
    EXPECT_TRUE(field("signin.server")->isEnabled());
    EXPECT_TRUE(TestSupport::element(window(), "signin.submit")->isEnabled());
}

TEST_F(SignInScreenTest, EnrolmentSendsWhatWasTypedThenClearsTheCodeAndTheSecret) {
    ASSERT_TRUE(enrolled());

    // Enrolment is the only request; the client id and secret travel as headers, and the code and
    // password travel in the body.
    ASSERT_EQ(sentOperations(), std::vector<std::string>{"enrolDevice"});
    const auto request = transport->exchanges().front().request;
    EXPECT_EQ(request.headerFields.value("CF-Access-Client-Id"), "client-1");
    EXPECT_EQ(request.headerFields.value("CF-Access-Client-Secret"), "secret-1");
    EXPECT_EQ(sentBody("enrolDevice", "code"), "code-1");
    EXPECT_EQ(sentBody("enrolDevice", "password"), "pw-1");

    EXPECT_EQ(text(window(), "enrol.success"), "Device enrolled");
    // The code and service token are cleared once used, while the client id, user and password
    // stay; the server field locks because a session now exists.
    EXPECT_TRUE(field("enrol.code")->text().isEmpty());
    EXPECT_TRUE(field("enrol.serviceToken")->text().isEmpty());
    EXPECT_EQ(field("enrol.serviceClientID")->text(), "client-1");
    EXPECT_EQ(field("signin.user")->text(), "ada");
    EXPECT_EQ(field("signin.password")->text(), "pw-1");
    EXPECT_FALSE(field("signin.server")->isEnabled());
    EXPECT_TRUE(changeServerShown());
    EXPECT_FALSE(model().signedIn());
}

TEST_F(SignInScreenTest, WhileAnActionRunsEverythingIsDisabledAndAFailedSecondEnrolmentKeepsTheSession) {
    ASSERT_TRUE(enrolled());
    // Holding the second enrolment lets the screen be inspected mid-action; the answer waiting for
    // release is a 401.
    transport->hold("enrolDevice");
    transport->answer("enrolDevice", ServiceAnswers::refused(401));
    type("enrol.code", "code-2");

    press("enrol.submit");
    // Waits until the request reaches the transport, by which point the disabled state should be
    // showing.
    ASSERT_TRUE(transport->waitForArrivals("enrolDevice", 2));

    for (const char* identifier :
         {"signin.server", "enrol.code", "enrol.serviceClientID", "enrol.serviceToken", "signin.user",
          "signin.password", "signin.faceID", "enrol.submit", "signin.submit", "signin.resume"}) {
        EXPECT_FALSE(TestSupport::element(window(), identifier)->isEnabled()) << identifier;
    }
    EXPECT_FALSE(changeServer()->isEnabled());
    EXPECT_TRUE(progressShown());
    EXPECT_FALSE(showsAnError());
    EXPECT_FALSE(shows(window(), "enrol.success"));

    transport->release("enrolDevice");
    ASSERT_TRUE(actionEnds());
    EXPECT_EQ(text(window(), "signin.error"), "Sign-in refused. Check your credentials or enrol this device again.");
    EXPECT_FALSE(shows(window(), "enrol.success"));
    EXPECT_FALSE(progressShown());
    // A failed enrolment keeps the typed code and the existing session, so the server field stays
    // locked.
    EXPECT_EQ(field("enrol.code")->text(), "code-2");
    EXPECT_FALSE(field("signin.server")->isEnabled());
    EXPECT_TRUE(changeServerShown());
    EXPECT_TRUE(field("signin.user")->isEnabled());
}

TEST_F(SignInScreenTest, SigningInClearsThePasswordAndShowsTheTabs) {
    ASSERT_TRUE(enrolled());
    const QPointer<SignInScreen> screen = signInScreen();
    QLineEdit* user = field("signin.user");
    QLineEdit* password = field("signin.password");
    // What the form held when the user counted as signed in, while the screen still exists.
    QStringList heldThen;
    // With the screen as context, the slot stops once the screen is deleted; it captures the form
    // at the moment signedInChanged fires.
    QObject::connect(&model(), &SessionModel::signedInChanged, screen, [&] {
        heldThen = {user->text(), password->text()};
    });

    press("signin.submit");

    ASSERT_TRUE(waitUntil([&] { return tabs() != nullptr; }));
    EXPECT_TRUE(model().signedIn());
    EXPECT_FALSE(model().busy());
    EXPECT_EQ(sentBody("createSession", "user"), "ada");
    EXPECT_EQ(sentBody("createSession", "password"), "pw-1");
    // The password was already cleared when signedIn changed, while the user name was still there.
    EXPECT_EQ(heldThen, QStringList({"ada", ""}));
    EXPECT_TRUE(waitUntil([&] { return screen.isNull(); }));
}

TEST_F(SignInScreenTest, TheReturnKeyOnlyTakesTheFocusAway) {
    answerAsTheService();
    fillForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // Each Field value sits at the same index as its object name in fieldIdentifiers.
    const SignInScreen::Field fields[] = {SignInScreen::Field::server,   SignInScreen::Field::code,
                                          SignInScreen::Field::clientID, SignInScreen::Field::token,
                                          SignInScreen::Field::user,     SignInScreen::Field::password};
    for (std::size_t index = 0; index < std::size(fields); ++index) {
        SCOPED_TRACE(fieldIdentifiers[index]);
        QLineEdit* edit = field(fieldIdentifiers[index]);
        edit->setFocus();
        ASSERT_EQ(signInScreen()->focusedField(), fields[index]);

        // Return on any field only clears the focus; the checks after the loop confirm that no
        // action started, no store was made and nothing was sent.
        QTest::keyClick(edit, Qt::Key_Return);

        EXPECT_EQ(signInScreen()->focusedField(), std::nullopt);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().busy());
    EXPECT_TRUE(services().empty());
    EXPECT_TRUE(sentOperations().empty());
}

TEST_F(SignInScreenTest, ChangeServerMakesTheServerEditableAndTheNextActionUsesTheNewText) {
    ASSERT_TRUE(enrolled());
    // Set before Change server to show that clicking it leaves the failure as it was.
    model().setFailure(ClientFailure::http(500));

    changeServer()->click();

    // Change server drops the session and the enrolment but keeps the previous server text for
    // editing.
    EXPECT_EQ(model().session(), nullptr);
    EXPECT_FALSE(model().enrolled());
    EXPECT_EQ(model().failure(), ClientFailure::http(500));
    EXPECT_EQ(field("signin.server")->text(), "https://svc.example");
    EXPECT_TRUE(field("signin.server")->isEnabled());
    EXPECT_FALSE(changeServerShown());
    EXPECT_FALSE(shows(window(), "enrol.success"));

    // The trailing slash gives a different service name, so resuming prepares a second store
    // instead of reusing the first.
    type("signin.server", "https://svc.example/");
    press("signin.resume");
    ASSERT_TRUE(actionEnds());
    ASSERT_EQ(services().size(), 2u);
    EXPECT_NE(services()[0], services()[1]);
    EXPECT_EQ(model().configuredServer(), "https://svc.example/");
    // The new server's items hold no enrolment yet.
    EXPECT_EQ(text(window(), "signin.error"),
              "Enrol this device with a fresh code, then sign in. Your device key will be kept.");
}

TEST_F(SignInScreenTest, ResumingWithoutAStoredTokenAsksToSignInAgain) {
    ASSERT_TRUE(enrolled());

    press("signin.resume");

    ASSERT_TRUE(actionEnds());
    EXPECT_EQ(model().failure(), ClientFailure::signInRequired);
    EXPECT_EQ(text(window(), "signin.error"), "Please sign in again.");
    EXPECT_NE(signInScreen(), nullptr);
    EXPECT_FALSE(model().signedIn());
    // Resuming without a stored token sends nothing beyond the earlier enrolment.
    EXPECT_EQ(sentOperations(), std::vector<std::string>{"enrolDevice"});
}

// No biometrics guard keyring items here, so asking for Face ID fails before anything is sent.
TEST_F(SignInScreenTest, FaceIDIsUnavailableOnThisDevice) {
    ASSERT_TRUE(enrolled());
    qobject_cast<QCheckBox*>(TestSupport::element(window(), "signin.faceID"))->setChecked(true);
    // Ticking the box alone sends nothing; only the enrolment is on record.
    EXPECT_EQ(sentOperations().size(), 1u);

    press("signin.submit");

    ASSERT_TRUE(actionEnds());
    EXPECT_EQ(text(window(), "signin.error"), "Face ID is unavailable. Disable Face ID or set it up on your device.");
    EXPECT_EQ(sentOperations(), std::vector<std::string>{"enrolDevice"});
    // The password is not cleared when sign-in fails before anything is sent.
    EXPECT_EQ(field("signin.password")->text(), "pw-1");
    EXPECT_NE(signInScreen(), nullptr);
}

}  // namespace

/*
 * Walks the app from the filled sign-in form through enrolment to a populated portfolios tab,
 * saving a picture of the window at each stage for a person to inspect. A small JSON builder
 * supplies two portfolio rows, one marked as having lost access, so the list shows both states.
 */
#include "tests/app/shell/AppFixture.hpp"
#include "tests/support/ServiceAnswers.hpp"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Builds one portfolio item by plain string concatenation, with no escaping. The id, name and
// value must therefore contain no quotes or backslashes.
std::string portfolio(const std::string& id, const std::string& name, const std::string& value, bool accessLost) {
    return R"({"id":")" + id + R"(","name":")" + name + R"(","currency":"EUR","accessLost":)" +
           (accessLost ? "true" : "false") + R"(,"value":{"value":")" + value +
           R"(","currency":"EUR","state":"fresh","stateReason":"reported",)" +
           R"("observedAt":"2025-03-01T08:30:00.000Z","source":"custodian"}})";
}

// Saves the window as a picture under the build tree, for a person to look at.
void save(QWidget& window, const char* name) {
    const QPixmap picture = window.grab();
    const QString path = QStringLiteral(TALLOWMAR_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    const QImage image = picture.toImage();
    // A rough check that something was drawn: a corner pixel and a pixel one third of the way down
    // the middle should differ on a rendered window.
    EXPECT_NE(image.pixelColor(2, 2), image.pixelColor(image.width() / 2, image.height() / 3));
}

class Screenshot : public AppFixture {};

TEST_F(Screenshot, SignInScreenBeforeAndAfterEnrolmentAndThePortfoliosTab) {
    window().resize(460, 860);
    answerAsTheService();
    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::withMeta(
                                            R"(,"items":[)" + portfolio("pf-growth", "Growth", "12500.40", false) +
                                            "," + portfolio("pf-legacy", "Legacy & Co", "310.00", true) + "]")));
    fillForm();
    // Lets pending layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    save(window(), "sign-in.png");

    press("enrol.submit");
    ASSERT_TRUE(actionEnds());
    // Puts signInRequired on the model so the second picture shows the enrolled screen in that
    // state.
    model().setFailure(ClientFailure::signInRequired);
    QCoreApplication::processEvents();
    save(window(), "sign-in-enrolled.png");

    press("signin.submit");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::shows(window(), "portfolios.row.pf-growth"); }));
    QCoreApplication::processEvents();
    save(window(), "portfolios-tab.png");
}

}  // namespace

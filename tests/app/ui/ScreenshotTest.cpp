/*
 * Builds an overview with three varied holdings, two cash rows (one negative) and the access-lost
 * flag. It shows the overview in a 420 by 3200 NavigationStack and saves a grab as a PNG in the
 * directory the build defines.
 */
#include "app/shell/SessionModel.hpp"
#include "app/ui/NavigationStack.hpp"
#include "app/ui/screens/PortfolioScreens.hpp"
#include "tests/app/models/ModelDecoding.hpp"
#include "tests/app/ui/FakeSessionReads.hpp"
#include "tests/app/ui/Payloads.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

// A populated overview saved as a picture under the build tree, for a person to look at.
TEST(Screenshot, PopulatedOverview) {
    using namespace Payloads;
    const std::string holdings =
        holding("h1") + "," +
        holding("h2", label("XYZ", "XNYS", "Xyz Industries"), figure("88.1", "stale", "late_price_feed")) + "," +
        holding("h3", R"({"code":"Q1"})", missingFigure);
    const std::string cashRows = cash("c1", "250.75") + "," + cash("c2", "-12.5");
    const Models::Overview overview =
        ModelDecoding::decode<Models::Overview>(Payloads::overview(holdings, cashRows, true));

    SessionModel model;
    NavigationStack stack(new OverviewScreen(model, std::make_shared<FakeSessionReads>(), overview));
    stack.resize(420, 3200);
    stack.show();
    // Lets layout and paint events run so the grab shows laid-out content.
    QCoreApplication::processEvents();

    const QPixmap picture = stack.grab();
    const QString path = QStringLiteral(TALLOWMAR_SCREENSHOT_DIR "/overview.png");
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    const QImage image = picture.toImage();
    EXPECT_EQ(image.width(), 420);
    // A corner pixel that differs from the centre rules out a blank, single-colour picture.
    EXPECT_NE(image.pixelColor(10, 10), image.pixelColor(image.width() / 2, image.height() / 2));
}

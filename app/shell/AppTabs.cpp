/*
 * Builds the signed-in tab widget. Each tab is a navigation stack rooted at a remote screen, which
 * loads one payload from the shared session and converts it to its model. The screen then builds
 * its content from that model.
 */
#include "app/shell/AppTabs.hpp"

#include "app/shell/SessionModel.hpp"
#include "app/shell/TabSymbols.hpp"
#include "app/ui/NavigationStack.hpp"
#include "app/ui/screens/DetailScreens.hpp"
#include "app/ui/screens/PortfolioScreens.hpp"
#include "app/ui/screens/RemoteScreen.hpp"
#include "client/session/SessionReads.hpp"

#include <QTabWidget>

namespace {

// The identifier becomes the stack's object name and the title its accessible name, so the tab can
// be found by either.
void addTab(QTabWidget& tabs, QWidget* root, const QString& title, const QIcon& symbol, const char* identifier) {
    auto* stack = new NavigationStack(root);
    stack->setObjectName(QString::fromLatin1(identifier));
    stack->setAccessibleName(title);
    tabs.addTab(stack, symbol, title);
}

}  // namespace

QTabWidget* appTabs(SessionModel& model, const std::shared_ptr<SessionReads>& session) {
    auto* tabs = new QTabWidget;
    tabs->setDocumentMode(true);

    // The load and the factory each hold the session by shared pointer, keeping it alive as long
    // as the screen. The factory also captures the model by reference, so the model must outlive
    // the tabs.
    auto* portfolios = new RemoteScreen<Models::PortfolioList>(
        model,
        convertedLoad<Models::PortfolioList>([session](std::stop_token stop) { return session->portfolios(stop); }),
        [&model, session](const Models::PortfolioList& list) { return new PortfoliosScreen(model, session, list); });
    addTab(*tabs, portfolios, QStringLiteral("Portfolios"), TabSymbols::briefcase(), "tab.portfolios");

    // The status screen needs only the fixture, so its factory captures nothing and the session is
    // used only for the load.
    auto* status = new RemoteScreen<Models::StatusFixture>(
        model,
        convertedLoad<Models::StatusFixture>([session](std::stop_token stop) { return session->dataStatus(stop); }),
        [](const Models::StatusFixture& fixture) { return new DataStatusScreen(fixture); });
    addTab(*tabs, status, QStringLiteral("Data status"), TabSymbols::checkmarkShield(), "tab.status");
    return tabs;
}

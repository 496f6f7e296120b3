#pragma once

#include <memory>

class QTabWidget;
class SessionModel;
class SessionReads;

// The signed-in app: "Portfolios" (the portfolio list) and "Data status", each a navigation
// stack over a screen that loads its data from `session` each time it is shown. The first tab is
// selected; every screen under the tabs reads from this session for as long as the tabs exist.
[[nodiscard]] QTabWidget* appTabs(SessionModel& model, const std::shared_ptr<SessionReads>& session);

#pragma once

#include "app/models/Overview.hpp"
#include "app/models/PortfolioList.hpp"
#include "app/ui/ScreenLayout.hpp"

#include <memory>

class ScreenModel;
class SessionReads;

// The content of the "Portfolios" tab: each portfolio as a row that opens its overview, with its
// currency, its total value when the list has one, and a note where access was lost. The
// overview loads only once it is shown.
class PortfoliosScreen final : public ScreenLayout {
public:
    PortfoliosScreen(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                     const Models::PortfolioList& portfolios, QWidget* parent = nullptr);
};

// One portfolio's overview: access note, total value, cash, holdings (each opening its holding
// screen), links to the portfolio's trades and payouts, report settings and performance.
class OverviewScreen final : public ScreenLayout {
public:
    OverviewScreen(ScreenModel& model, const std::shared_ptr<SessionReads>& session, const Models::Overview& overview,
                   QWidget* parent = nullptr);
};

// The report settings as six lines, read out as one element.
class SettingsView final : public QWidget {
public:
    explicit SettingsView(const Models::ReportSettings& settings, QWidget* parent = nullptr);

    // The six lines, top to bottom; absent dates read "Unavailable".
    [[nodiscard]] static std::vector<std::string> lines(const Models::ReportSettings& settings);
};

// The performance heading and its eight figure cards. Whether the figures are verified is not
// shown.
class PerformanceView final : public QWidget {
public:
    explicit PerformanceView(const Models::Performance& performance, QWidget* parent = nullptr);
};

#pragma once

#include "app/Holding.hpp"
#include "app/ScreenLayout.hpp"
#include "app/StatusFixture.hpp"

#include <memory>
#include <string>

class SessionModel;
class SessionReads;

// One holding's detail: its title and code and market, links to this holding's trades and
// payouts, and its five figures. Everything it shows comes from `detail`.
class HoldingScreen final : public ScreenLayout {
public:
    HoldingScreen(SessionModel& model, const std::shared_ptr<SessionReads>& session, const std::string& portfolioID,
                  const HoldingFixture& detail, QWidget* parent = nullptr);
};

// The content of the "Data status" tab: when the data was collected, one card per source with its
// state, reason and when it was last observed, and how many records were held back or excluded.
class DataStatusScreen final : public ScreenLayout {
public:
    explicit DataStatusScreen(const StatusFixture& fixture, QWidget* parent = nullptr);
};

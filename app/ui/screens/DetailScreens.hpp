#pragma once

#include "app/models/Holding.hpp"
#include "app/models/StatusFixture.hpp"
#include "app/ui/ScreenLayout.hpp"

#include <memory>
#include <string>

class ScreenModel;
class SessionReads;

// One holding's detail: its title and code and market, links to this holding's trades and
// payouts, and its five figures. Everything it shows comes from `detail`.
class HoldingScreen final : public ScreenLayout {
public:
    HoldingScreen(ScreenModel& model, const std::shared_ptr<SessionReads>& session, const std::string& portfolioID,
                  const Models::HoldingFixture& detail, QWidget* parent = nullptr);
};

// The content of the "Data status" tab: when the data was collected, one card per source with its
// state, reason and when it was last observed, and how many records were held back or excluded.
class DataStatusScreen final : public ScreenLayout {
public:
    explicit DataStatusScreen(const Models::StatusFixture& fixture, QWidget* parent = nullptr);
};

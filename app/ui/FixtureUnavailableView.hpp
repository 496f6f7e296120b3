#pragma once

#include <QWidget>

// The notice for a payload that is missing, invalid or unavailable for a selection: a warning
// symbol, "Fixture unavailable" and a one-line description. No screen shows it today.
class FixtureUnavailableView final : public QWidget {
public:
    explicit FixtureUnavailableView(QWidget* parent = nullptr);
};

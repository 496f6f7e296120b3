#pragma once

#include "app/models/FixtureMeta.hpp"
#include "platform/time/Instant.hpp"

#include <QWidget>

// The tier badge of a payload and, when the payload was collected more than two hours before the
// view is built, the stale banner. Without the banner it is only as wide as the padded badge.
class CollectionStatus final : public QWidget {
public:
    explicit CollectionStatus(const Models::FixtureMeta& meta, QWidget* parent = nullptr);
    // With the time the staleness is judged at.
    CollectionStatus(const Models::FixtureMeta& meta, Time::Instant now, QWidget* parent = nullptr);

    [[nodiscard]] bool showsBanner() const { return showsBanner_; }

private:
    bool showsBanner_;
};

#pragma once

#include "app/models/FixtureMeta.hpp"

#include <QWidget>

#include <string>
#include <vector>

class QScrollArea;
class QVBoxLayout;

// The frame of every data screen: the payload's collection status fixed above a vertically
// scrolling column (20 points between its views, kept to the leading side) on the page
// background. The screen's navigation title is its window title.
class ScreenLayout : public QWidget {
public:
    ScreenLayout(const std::string& title, const std::string& identifier, const Models::FixtureMeta& meta,
                 const std::vector<QWidget*>& content, QWidget* parent = nullptr);

    // Adds a view to the column at `index` among its views (at the end when out of range); with
    // an alignment it keeps its natural width.
    void insertContent(int index, QWidget* view, Qt::Alignment alignment = {});
    [[nodiscard]] int contentCount() const;
    [[nodiscard]] QScrollArea& scrollArea() const { return *scroll_; }

    // Builds the collection status again, judging staleness at the current time: what a
    // re-evaluation of the screen's body does.
    void reevaluateCollectionStatus();

private:
    void placeCollectionStatus();

    Models::FixtureMeta meta_;
    QVBoxLayout* frame_;
    QWidget* status_ = nullptr;
    QScrollArea* scroll_;
    QVBoxLayout* column_;
};

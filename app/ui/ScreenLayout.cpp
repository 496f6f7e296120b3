/*
 * Builds a data screen as a frame layout with the collection status at index 0 and a scroll area
 * below it. The scroll area's page holds a column of views that ends in a stretch. Content indices
 * count only the views before that stretch. The status can be rebuilt in place at index 0 without
 * touching the scroll area.
 */
#include "app/ui/ScreenLayout.hpp"

#include "app/ui/CollectionStatus.hpp"
#include "app/ui/PaletteBinding.hpp"
#include "app/ui/PlainText.hpp"

#include <QScrollArea>
#include <QVBoxLayout>

ScreenLayout::ScreenLayout(const std::string& title, const std::string& identifier, const Models::FixtureMeta& meta,
                           const std::vector<QWidget*>& content, QWidget* parent)
    : QWidget(parent), meta_(meta), frame_(new QVBoxLayout(this)), scroll_(new QScrollArea), column_(nullptr) {
    setWindowTitle(qText(title));
    setAutoFillBackground(true);
    // Children with no colour of their own inherit the canvas and ink, and follow light and dark
    // switches.
    PaletteBinding::bindRoles(*this, {{QPalette::Window, Models::DesignPalette::canvas},
                                      {QPalette::Base, Models::DesignPalette::canvas},
                                      {QPalette::WindowText, Models::DesignPalette::ink},
                                      {QPalette::Text, Models::DesignPalette::ink},
                                      {QPalette::ButtonText, Models::DesignPalette::ink}});

    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
    placeCollectionStatus();

    scroll_->setObjectName(qText(identifier));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget;
    column_ = new QVBoxLayout(page);
    column_->setSpacing(20);
    column_->setContentsMargins(16, 16, 16, 16);
    // The stretch goes in first, and every view is inserted ahead of it.
    column_->addStretch(1);
    for (QWidget* view : content) {
        // Each view is placed just before the stretch, in the order given.
        insertContent(contentCount(), view);
    }
    scroll_->setWidget(page);
    frame_->addWidget(scroll_, 1);
}

void ScreenLayout::placeCollectionStatus() {
    // Each call builds a new status from the stored meta, because a status fixes its banner when
    // it is built. Index 0 keeps it above the scroll area.
    auto* status = new CollectionStatus(meta_);
    // Centred like any narrow view of the frame; with its banner it takes the full width.
    frame_->insertWidget(0, status, 0, status->showsBanner() ? Qt::Alignment{} : Qt::AlignHCenter);
    status_ = status;
}

void ScreenLayout::reevaluateCollectionStatus() {
    // The old status leaves the layout and is hidden now, but it is deleted only later.
    if (status_) {
        frame_->removeWidget(status_);
        status_->hide();
        status_->deleteLater();
    }
    placeCollectionStatus();
}

void ScreenLayout::insertContent(int index, QWidget* view, Qt::Alignment alignment) {
    const int count = contentCount();
    // An out-of-range index is clamped to the end: with 3 views, -1 or 7 inserts at 3, just before
    // the stretch and never after it.
    column_->insertWidget(index < 0 || index > count ? count : index, view, 0, alignment);
}

// The column ends in a stretch that keeps its views at the top.
int ScreenLayout::contentCount() const { return column_->count() - 1; }

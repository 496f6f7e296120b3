/*
 * Lays out a screen as a collection status bar above a borderless, vertically scrolling column of
 * content views. The screen's background and text roles are bound to the palette. The column ends
 * in a stretch, which contentCount leaves out. insertContent clamps its index so that every view
 * lands before that stretch.
 */
#include "app/ScreenLayout.hpp"

#include "app/CollectionStatus.hpp"
#include "app/PaletteBinding.hpp"
#include "app/PlainText.hpp"

#include <QScrollArea>
#include <QVBoxLayout>

ScreenLayout::ScreenLayout(const std::string& title, const std::string& identifier, const FixtureMeta& meta,
                           const std::vector<QWidget*>& content, QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea), column_(nullptr) {
    setWindowTitle(qText(title));
    setAutoFillBackground(true);
    DesignPalette::bindRoles(*this, {{QPalette::Window, DesignPalette::canvas},
                                     {QPalette::Base, DesignPalette::canvas},
                                     {QPalette::WindowText, DesignPalette::ink},
                                     {QPalette::Text, DesignPalette::ink},
                                     {QPalette::ButtonText, DesignPalette::ink}});

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto* status = new CollectionStatus(meta);
    // Centred like any narrow view of the frame; with its banner it takes the full width.
    frame->addWidget(status, 0, status->showsBanner() ? Qt::Alignment{} : Qt::AlignHCenter);

    // The identifier names the scroll area, not the screen widget.
    scroll_->setObjectName(qText(identifier));
    // A resizable widget makes the page follow the viewport's size, and the horizontal bar stays
    // off.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget;
    column_ = new QVBoxLayout(page);
    column_->setSpacing(20);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->addStretch(1);
    for (QWidget* view : content) {
        // Each view is appended at the current count, which keeps the given order.
        insertContent(contentCount(), view);
    }
    scroll_->setWidget(page);
    frame->addWidget(scroll_, 1);
}

void ScreenLayout::insertContent(int index, QWidget* view, Qt::Alignment alignment) {
    const int count = contentCount();
    // An index out of range appends; with 3 views, for example, both -1 and 7 insert at 3, just
    // before the stretch.
    column_->insertWidget(index < 0 || index > count ? count : index, view, 0, alignment);
}

// The column ends in a stretch that keeps its views at the top.
int ScreenLayout::contentCount() const { return column_->count() - 1; }

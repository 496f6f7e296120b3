#include "app/ui/screens/RemoteScreen.hpp"

#include "app/ui/ClientErrorView.hpp"
#include "app/ui/LoadingIndicator.hpp"
#include "app/ui/ScreenModel.hpp"
#include "app/ui/ScrollPosition.hpp"
#include "client/session/MapFailure.hpp"

#include <QShowEvent>
#include <QVBoxLayout>

RemoteScreenBase::RemoteScreenBase(ScreenModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    display(Shown::loading);
}

RemoteScreenBase::~RemoteScreenBase() { cancelLoad(); }

void RemoteScreenBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window that is only restored or uncovered is not a screen coming into view.
    if (event->spontaneous()) {
        return;
    }
    cancelLoad();
    load_ = std::stop_source();
    startLoad(load_.get_token());
}

void RemoteScreenBase::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        cancelLoad();
    }
}

void RemoteScreenBase::cancelLoad() { load_.request_stop(); }

void RemoteScreenBase::loadSucceeded() {
    if (!failed_) {
        display(Shown::content);
    }
}

void RemoteScreenBase::loadFailed(std::exception_ptr error) {
    if (mapFailure(error) == ClientFailure::cancelled) {
        return;
    }
    dropValue();
    failed_ = true;
    display(Shown::error);
    model_.recordFailure(error);
}

void RemoteScreenBase::display(Shown shown) {
    // Content is rebuilt for every new value; the loading and error views stay as they are.
    if (shown == shown_ && shown != Shown::content) {
        return;
    }
    QWidget* next = nullptr;
    switch (shown) {
        case Shown::loading:
            next = new LoadingIndicator;
            next->setObjectName(QStringLiteral("loading.screen"));
            break;
        case Shown::content:
            next = buildContent();
            break;
        case Shown::error:
            next = ClientErrorView::following(model_);
            break;
        case Shown::nothing:
            break;
    }
    // Content that replaces content opens where the reader left the old one.
    const int offset =
        shown == Shown::content && shown_ == Shown::content ? ScrollPosition::verticalOffset(*child_) : 0;
    if (child_) {
        layout()->removeWidget(child_);
        child_->hide();
        child_->deleteLater();
    }
    child_ = next;
    shown_ = shown;
    if (child_) {
        layout()->addWidget(child_);
        ScrollPosition::keepVerticalOffset(*child_, offset);
        // The navigation title of the screen is that of what it shows.
        setWindowTitle(shown == Shown::content ? child_->windowTitle() : QString());
    }
}

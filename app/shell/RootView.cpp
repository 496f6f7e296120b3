#include "app/shell/RootView.hpp"

#include "app/shell/AppTabs.hpp"
#include "app/shell/SessionModel.hpp"
#include "app/shell/SignInScreen.hpp"
#include "client/session/AppSession.hpp"

#include <QTabWidget>
#include <QVBoxLayout>

RootView::RootView(SessionModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    connect(&model_, &SessionModel::signedInChanged, this, &RootView::follow);
    connect(&model_, &SessionModel::sessionChanged, this, &RootView::follow);
    follow();
}

void RootView::follow() {
    const bool tabs = model_.signedIn() && model_.session();
    // The same branch keeps its view: a sign-in screen keeps what was typed while its session changes.
    if (content_ && tabs == showsTabs_) {
        return;
    }
    if (content_) {
        // Hiding ends the loads under it at once; the widgets go once control is back in the event
        // loop, since the change may come from deep inside one of them.
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    showsTabs_ = tabs;
    content_ = tabs ? static_cast<QWidget*>(appTabs(model_, model_.session())) : new SignInScreen(model_);
    layout()->addWidget(content_);
    content_->show();
}

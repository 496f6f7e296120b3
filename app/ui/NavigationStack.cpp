/*
 * Lays out a bar above a QStackedWidget whose index order is the stack order, with the last index
 * on top. push and pop keep the current widget at that last index. refreshBar runs after each of
 * them and whenever the top screen's window title changes (through the event filter). It shows the
 * back control only above depth one and copies the top screen's title.
 */
#include "app/ui/NavigationStack.hpp"

#include "app/ui/TextStyles.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

NavigationStack::NavigationStack(QWidget* root, TitleDisplay display, QWidget* parent)
    : QWidget(parent), back_(new QToolButton), title_(new QLabel), screens_(new QStackedWidget) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    back_->setText(QStringLiteral("\u2039 Back"));
    back_->setAutoRaise(true);
    back_->setAccessibleName(QStringLiteral("Back"));
    connect(back_, &QToolButton::clicked, this, &NavigationStack::pop);
    title_->setTextFormat(Qt::PlainText);
    // The large display puts the bold title on its own row under the back bar; the inline display
    // centres it within the bar.
    if (display == TitleDisplay::large) {
        title_->setFont(textFont(TextStyle::title2, QFont::Bold));
        column->addWidget(bar);
        row->addWidget(back_);
        row->addStretch();
        auto* large = new QHBoxLayout;
        large->setContentsMargins(16, 0, 16, 8);
        large->addWidget(title_);
        column->addLayout(large);
    } else {
        title_->setFont(textFont(TextStyle::headline));
        title_->setAlignment(Qt::AlignCenter);
        // The title stays centred whether or not the back control is shown.
        auto* balance = new QWidget;
        row->addWidget(back_);
        row->addWidget(title_, 1);
        row->addWidget(balance);
        // The width is read after the back text is set, so the spacer matches the control's hinted
        // width.
        balance->setFixedWidth(back_->sizeHint().width());
        column->addWidget(bar);
    }
    column->addWidget(screens_, 1);
    // The root is pushed like any other screen, so it gets the title filter and the bar is filled;
    // the depth starts at 1.
    push(root);
}

void NavigationStack::push(QWidget* screen) {
    screen->installEventFilter(this);
    screens_->addWidget(screen);
    screens_->setCurrentWidget(screen);
    refreshBar();
}

void NavigationStack::pop() {
    // The root cannot be popped: with one screen this does nothing.
    if (screens_->count() <= 1) {
        return;
    }
    QWidget* leaving = screens_->widget(screens_->count() - 1);
    // The screen beneath becomes current before the top is removed, so the removal never takes
    // away the widget being shown.
    screens_->setCurrentIndex(screens_->count() - 2);
    screens_->removeWidget(leaving);
    leaving->removeEventFilter(this);
    leaving->hide();
    // Deletion waits for the event loop, so code running inside the leaving screen returns before
    // that screen is destroyed.
    leaving->deleteLater();
    refreshBar();
}

int NavigationStack::depth() const { return screens_->count(); }

QWidget* NavigationStack::top() const { return screens_->currentWidget(); }

QString NavigationStack::title() const { return title_->text(); }

// The search starts at the parent, so it returns the nearest stack above the widget, never the
// widget itself.
NavigationStack* NavigationStack::enclosing(const QWidget& widget) {
    for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* stack = dynamic_cast<NavigationStack*>(ancestor)) {
            return stack;
        }
    }
    return nullptr;
}

bool NavigationStack::eventFilter(QObject* watched, QEvent* event) {
    // Title changes of covered screens are ignored; a pop picks up their current title. The filter
    // never consumes an event.
    if (event->type() == QEvent::WindowTitleChange && watched == top()) {
        refreshBar();
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationStack::refreshBar() {
    back_->setVisible(screens_->count() > 1);
    title_->setText(top() ? top()->windowTitle() : QString());
}

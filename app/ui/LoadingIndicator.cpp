/*
 * Shows a centred column: an indeterminate progress bar at most 160 wide above a "Loading" label.
 * The widget's accessible name is set to the same word, so the whole indicator is announced as
 * one.
 */
#include "app/ui/LoadingIndicator.hpp"

#include "app/ui/PlainText.hpp"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

LoadingIndicator::LoadingIndicator(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0);  // no end known: a busy indicator
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    QLabel* title = plainLabel(QStringLiteral("Loading"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    setAccessibleName(QStringLiteral("Loading"));
}

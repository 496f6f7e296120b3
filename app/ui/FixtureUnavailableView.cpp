/*
 * Builds a centred column of a 48-pixel warning icon, a bold title and a wrapping description. The
 * widget gets the object name "error.fixture" and an accessible name that joins the title and the
 * description, so the notice is read as one.
 */
#include "app/ui/FixtureUnavailableView.hpp"

#include "app/ui/PlainText.hpp"
#include "app/ui/TextStyles.hpp"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

FixtureUnavailableView::FixtureUnavailableView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("error.fixture"));
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(8);

    // The platform's warning triangle stands in for the system symbol.
    auto* symbol = new QLabel;
    symbol->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    symbol->setAlignment(Qt::AlignHCenter);
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    QLabel* title = plainLabel(QStringLiteral("Fixture unavailable"));
    title->setFont(textFont(TextStyle::title2, QFont::Bold));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);

    QLabel* description =
        plainLabel(QStringLiteral("A bundled fixture is missing, invalid or unavailable for this selection."));
    description->setAlignment(Qt::AlignHCenter);
    description->setWordWrap(true);
    // The description is added without an alignment, so it spans the column and wraps, and its own
    // alignment centres each line.
    column->addWidget(description);

    setAccessibleName(title->text() + QStringLiteral(", ") + description->text());
}

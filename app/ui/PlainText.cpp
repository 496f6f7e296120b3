/*
 * Turns UTF-8 data into QStrings and into labels that show it literally: plain text, wrapped and
 * not selectable.
 */
#include "app/ui/PlainText.hpp"

#include <QLabel>

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// For example, "a&b" becomes "a&&b".
QString withoutMnemonics(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

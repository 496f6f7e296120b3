#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Finds the elements of a widget tree as a reader of the screen would: by identifier (the object
// name), among the widgets actually shown.
namespace TestSupport {

inline std::vector<QWidget*> visibleWidgets(const QWidget& root, const QString& identifier) {
    std::vector<QWidget*> found;
    if (root.objectName() == identifier && root.isVisible()) {
        found.push_back(const_cast<QWidget*>(&root));
    }
    for (QWidget* widget : root.findChildren<QWidget*>(identifier)) {
        if (widget->isVisible()) {
            found.push_back(widget);
        }
    }
    return found;
}

// The one visible widget with `identifier`, or null (and a test failure) when there is none or
// more than one.
inline QWidget* element(const QWidget& root, const QString& identifier) {
    const std::vector<QWidget*> found = visibleWidgets(root, identifier);
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " visible elements " << identifier.toStdString();
        return nullptr;
    }
    return found.front();
}

inline bool shows(const QWidget& root, const QString& identifier) { return !visibleWidgets(root, identifier).empty(); }

// The text an element shows: a label's or a button's (without its mnemonic escapes).
inline QString textOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
    return {};
}

inline QString text(const QWidget& root, const QString& identifier) { return textOf(element(root, identifier)); }

// What assistive technology reads as the element's name.
inline QString accessibleName(QWidget* widget) {
    QAccessibleInterface* element = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return element ? element->text(QAccessible::Name) : QString();
}

// The texts of every visible label below `root`, top to bottom as laid out.
inline QStringList visibleTexts(const QWidget& root) {
    std::vector<const QLabel*> labels;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            labels.push_back(label);
        }
    }
    std::stable_sort(labels.begin(), labels.end(), [&](const QLabel* a, const QLabel* b) {
        return a->mapTo(&root, QPoint(0, 0)).y() < b->mapTo(&root, QPoint(0, 0)).y();
    });
    QStringList texts;
    for (const QLabel* label : labels) {
        texts << label->text();
    }
    return texts;
}

// Runs the event loop until `condition` holds or `milliseconds` have passed.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    return QTest::qWaitFor(condition, milliseconds);
}

}  // namespace TestSupport

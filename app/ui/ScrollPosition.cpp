#include "app/ui/ScrollPosition.hpp"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {

QScrollBar* verticalBarOf(const QWidget& view) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(&view);
    if (!area) {
        area = view.findChild<QAbstractScrollArea*>();
    }
    return area ? area->verticalScrollBar() : nullptr;
}

// The content of a new view grows in steps as its layout settles; each step changes the bar's
// range. Lives as a child of the bar.
class PendingOffset final : public QObject {
public:
    PendingOffset(QScrollBar& bar, int offset) : QObject(&bar), bar_(bar), offset_(offset) {
        connect(&bar, &QAbstractSlider::rangeChanged, this, &PendingOffset::apply);
        // A user's scroll (wheel, keys, the bar) is what the position is from then on.
        connect(&bar, &QAbstractSlider::actionTriggered, this, &QObject::deleteLater);
        apply();
    }

private:
    void apply() {
        bar_.setValue(offset_);  // the bar clamps it to its range
        if (bar_.value() == offset_) {
            deleteLater();
        }
    }

    QScrollBar& bar_;
    int offset_;
};

}  // namespace

namespace ScrollPosition {

int verticalOffset(const QWidget& view) {
    const QScrollBar* bar = verticalBarOf(view);
    return bar ? bar->value() : 0;
}

void keepVerticalOffset(QWidget& view, int offset) {
    if (QScrollBar* bar = verticalBarOf(view); bar && offset > 0) {
        new PendingOffset(*bar, offset);
    }
}

}  // namespace ScrollPosition

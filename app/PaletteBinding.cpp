/*
 * Binds palette roles of a widget to PaletteColors, so that they are resolved again for the
 * current light or dark style. bindRoles finds or creates the one RoleBinding child of a widget,
 * records or replaces each role's colour, and then applies all of them. The binding's event filter
 * applies them again whenever the application palette changes. Lightness of the application
 * palette's window colour decides the style.
 */
#include "app/PaletteBinding.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <vector>

namespace DesignPalette {

namespace {

using RoleColor = std::pair<QPalette::ColorRole, PaletteColor>;

// Lives as a child of the widget it colours and applies its roles again whenever the application
// palette changes.
class RoleBinding final : public QObject {
public:
    // Parenting to the widget ties the binding's lifetime to it, and the event filter sees the
    // widget's own events.
    explicit RoleBinding(QWidget& widget) : QObject(&widget), widget_(widget) { widget.installEventFilter(this); }

    void set(const RoleColor& role) {
        for (RoleColor& bound : roles_) {
            // A role bound a second time keeps its slot and takes the newer colour, so repeated
            // calls never grow the list.
            if (bound.first == role.first) {
                bound.second = role.second;
                return;
            }
        }
        roles_.push_back(role);
    }

    void apply() {
        QPalette palette = widget_.palette();
        for (const auto& [role, color] : roles_) {
            const QColor resolved = qColor(color);
            // The same colour goes to all three colour groups, so inactive and disabled states
            // look the same.
            palette.setColor(QPalette::Active, role, resolved);
            palette.setColor(QPalette::Inactive, role, resolved);
            palette.setColor(QPalette::Disabled, role, resolved);
        }
        widget_.setPalette(palette);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::ApplicationPaletteChange) {
            apply();
        }
        // Returning false lets every event reach the widget as usual.
        return false;
    }

private:
    QWidget& widget_;
    std::vector<RoleColor> roles_;
};

RoleBinding& bindingOf(QWidget& widget) {
    if (auto* existing = widget.findChild<RoleBinding*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new RoleBinding(widget);
}

}  // namespace

InterfaceStyle applicationStyle() {
    // Lightness runs from 0 to 255; a window colour below the midpoint, for example 18, counts as
    // dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? InterfaceStyle::dark
                                                                                : InterfaceStyle::light;
}

QColor qColor(const PaletteColor& color) {
    const ResolvedColor resolved = color.resolved(applicationStyle());
    return QColor::fromRgbF(static_cast<float>(resolved.red), static_cast<float>(resolved.green),
                            static_cast<float>(resolved.blue), static_cast<float>(resolved.alpha));
}

void bindRoles(QWidget& widget, std::initializer_list<RoleColor> roles) {
    RoleBinding& binding = bindingOf(widget);
    for (const RoleColor& role : roles) {
        binding.set(role);
    }
    binding.apply();
}

void bindForeground(QWidget& widget, const PaletteColor& color) {
    bindRoles(widget, {{QPalette::WindowText, color}, {QPalette::Text, color}, {QPalette::ButtonText, color}});
}

}  // namespace DesignPalette

#include "app/ui/PaletteBinding.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <array>
#include <span>
#include <vector>

namespace PaletteBinding {

namespace {

using RoleColor = std::pair<QPalette::ColorRole, Models::PaletteColor>;

bool isBackground(QPalette::ColorRole role) {
    return role == QPalette::Window || role == QPalette::Base || role == QPalette::AlternateBase ||
           role == QPalette::Button;
}

// A background stays the same on a disabled control; what is drawn on it (text, symbols, the
// tint) keeps the toolkit's disabled colours, inherited as on every unbound form, so a disabled
// control looks disabled.
std::span<const QPalette::ColorGroup> groupsBound(QPalette::ColorRole role) {
    static constexpr std::array<QPalette::ColorGroup, 3> groups{QPalette::Active, QPalette::Inactive,
                                                                QPalette::Disabled};
    return std::span(groups).first(isBackground(role) ? 3 : 2);
}

// Lives as a child of the widget it colours and applies its roles again whenever the application
// palette changes.
class RoleBinding final : public QObject {
public:
    explicit RoleBinding(QWidget& widget) : QObject(&widget), widget_(widget) { widget.installEventFilter(this); }

    void set(const RoleColor& role) {
        for (RoleColor& bound : roles_) {
            if (bound.first == role.first) {
                bound.second = role.second;
                return;
            }
        }
        roles_.push_back(role);
    }

    // Sets the roles only where they differ, so the palette change this causes ends here.
    void apply() {
        QPalette palette = widget_.palette();
        bool changed = false;
        for (const auto& [role, color] : roles_) {
            const QColor resolved = qColor(color);
            for (const QPalette::ColorGroup group : groupsBound(role)) {
                if (palette.color(group, role) != resolved || !palette.isBrushSet(group, role)) {
                    palette.setColor(group, role, resolved);
                    changed = true;
                }
            }
        }
        if (changed) {
            widget_.setPalette(palette);
        }
    }

protected:
    // A window hears of the application's palette itself; a widget inside one hears of it as a
    // change of the palette it inherits.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ &&
            (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)) {
            apply();
        }
        return false;
    }

private:
    QWidget& widget_;
    std::vector<RoleColor> roles_;
};

RoleBinding& bindingOf(QWidget& widget) {
    for (QObject* child : widget.children()) {
        if (auto* existing = dynamic_cast<RoleBinding*>(child)) {
            return *existing;
        }
    }
    return *new RoleBinding(widget);
}

}  // namespace

Models::InterfaceStyle applicationStyle() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Models::InterfaceStyle::dark
                                                                                : Models::InterfaceStyle::light;
}

QColor qColor(const Models::PaletteColor& color) {
    const Models::ResolvedColor resolved = color.resolved(applicationStyle());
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

void bindForeground(QWidget& widget, const Models::PaletteColor& color) {
    bindRoles(widget, {{QPalette::WindowText, color}, {QPalette::Text, color}, {QPalette::ButtonText, color}});
}

}  // namespace PaletteBinding

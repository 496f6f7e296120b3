#pragma once

#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

// A stack of screens with a bar above them: a back control once a screen has been pushed, and
// the title of the screen on top, which is that screen's window title (kept current as it
// changes). Popping discards the screen with everything it holds.
class NavigationStack final : public QWidget {
public:
    enum class TitleDisplay { inlineTitle, large };

    explicit NavigationStack(QWidget* root, TitleDisplay display = TitleDisplay::inlineTitle,
                             QWidget* parent = nullptr);

    void push(QWidget* screen);
    void pop();

    [[nodiscard]] int depth() const;
    [[nodiscard]] QWidget* top() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QToolButton& backControl() const { return *back_; }

    // The stack that shows `widget`, or none.
    [[nodiscard]] static NavigationStack* enclosing(const QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshBar();

    QToolButton* back_;
    QLabel* title_;
    QStackedWidget* screens_;
};

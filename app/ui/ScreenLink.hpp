#pragma once

#include <QAbstractButton>

#include <functional>
#include <string>

// A navigation row: its title on the left and a chevron on the right, at least 44 points tall and
// as wide as the column, the whole row answering a tap; a long title wraps. A tap pushes a newly built destination
// onto the enclosing navigation stack, so each visit starts afresh and building rows costs no
// service call. The chevron is drawn, not an element of its own.
class ScreenLink final : public QAbstractButton {
public:
    using Destination = std::function<QWidget*()>;

    ScreenLink(const std::string& title, const std::string& identifier, Destination destination,
               QWidget* parent = nullptr);

    [[nodiscard]] const QString& title() const { return title_; }
    // Builds the destination and pushes it; does nothing outside a navigation stack.
    void open();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    Destination destination_;
};

#pragma once

#include <QLabel>

class QTextLayout;

// A plain-text label whose lines break at blanks where they can and anywhere inside a word that
// is wider than the line, so a long run of digits wraps within its column instead of widening
// it. Its text stays exactly what it was given: that is what is read out and what tests read.
class WrapAnywhereLabel final : public QLabel {
public:
    explicit WrapAnywhereLabel(const QString& text, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Breaks the text into lines of at most `width`; returns the height they take.
    qreal layOut(QTextLayout& layout, qreal width) const;
    [[nodiscard]] int marginsWidth() const;
    [[nodiscard]] int marginsHeight() const;
};

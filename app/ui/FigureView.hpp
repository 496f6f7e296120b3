#pragma once

#include "app/models/Figure.hpp"
#include "app/ui/RoundedBox.hpp"

#include <QLabel>

#include <string>

// The readable form of a state reason: "access_lost" reads "Access lost", any other reason has
// its underscores turned into blanks. It sets no font, colour or identifier of its own.
class StateReasonView final : public QLabel {
public:
    explicit StateReasonView(const std::string& reason, QWidget* parent = nullptr);

    [[nodiscard]] static std::string reasonText(const std::string& reason);
};

// How a card shows its value: `suffix` is appended to a value ("%"), never to "Missing"; a price
// without currency gets the currency note.
struct FigureOptions {
    std::string suffix;
    bool isPrice = false;
};
inline const FigureOptions percentFigure{"%", false};
inline const FigureOptions priceFigure{"", true};

// The card that shows every figure: its title, its two-decimal text and, unless the figure is
// missing, its state, the reason where the reader needs it and a note for a price without its
// currency. Each line but the title is identified from `identifier`; the card itself is one
// accessible container labelled with the title.
class FigureView final : public RoundedBox {
public:
    FigureView(const std::string& title, const Models::Figure& figure, const std::string& identifier,
               const FigureOptions& options = {}, QWidget* parent = nullptr);
};

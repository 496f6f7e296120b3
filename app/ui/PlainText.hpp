#pragma once

#include <QString>

#include <string_view>

class QLabel;
class QWidget;

// Every text that comes from the data is shown as plain text: never rich text, never a format
// string, never a mnemonic.

// UTF-8 text as a QString.
[[nodiscard]] QString qText(std::string_view text);

// A word-wrapping label that shows `text` character for character.
[[nodiscard]] QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

// Button texts treat "&" as a mnemonic mark; doubling it shows the character itself.
[[nodiscard]] QString withoutMnemonics(QString text);

#pragma once

#include <QString>

// Each word (a run of characters between white space) with its first character in title case and
// the rest in lower case: "sandbox" -> "Sandbox", "BROKER feed" -> "Broker Feed".
[[nodiscard]] QString capitalizedWords(const QString& text);

#pragma once

#include <string_view>

// The application's identifier, in reverse-DNS form: it names the keyring items of every server
// and is the id of the desktop file (app/org.tallowmar.Tallowmar.desktop).
inline constexpr std::string_view applicationId = "org.tallowmar.Tallowmar";

#pragma once

#include "platform/time/Instant.hpp"

#include <QString>

#include <string>

// A point in time as the user reads it: the date in the abbreviated style (month name, day and
// year) and the time in the short style (hours and minutes), in the user's locale and time zone.
[[nodiscard]] QString abbreviatedDateAndTime(Time::Instant instant);
// The same in a given locale ("en_US") and time zone ("UTC").
[[nodiscard]] QString abbreviatedDateAndTime(Time::Instant instant, const std::string& locale,
                                             const std::string& timeZone);

/*
 * Formats an instant with ICU as a medium date and a short time. Both public functions go through
 * one helper, which owns the formatter and hands it the time zone when one is given.
 */
#include "app/ui/DateDisplay.hpp"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

QString formatted(Time::Instant instant, const icu::Locale& locale, std::unique_ptr<icu::TimeZone> zone) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
    // An empty QString comes back when ICU cannot build the formatter.
    if (!format) {
        return {};
    }
    if (zone) {
        format->adoptTimeZone(zone.release());
    }
    icu::UnicodeString text;
    // ICU reads a UDate as milliseconds since the epoch, so the instant's count is passed on
    // without conversion.
    format->format(static_cast<UDate>(instant.time_since_epoch().count()), text);
    return QString::fromUtf16(text.getBuffer(), text.length());
}

}  // namespace

QString abbreviatedDateAndTime(Time::Instant instant) { return formatted(instant, icu::Locale::getDefault(), nullptr); }

QString abbreviatedDateAndTime(Time::Instant instant, const std::string& locale, const std::string& timeZone) {
    return formatted(instant, icu::Locale(locale.c_str()),
                     std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(timeZone.c_str())));
}

#include "client/session/ContractDateTranscoder.hpp"

#include "client/session/ClientFailure.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr std::int64_t millisecondsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms), in
// 64-bit arithmetic so every instant has a date.
constexpr std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

bool isLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned daysInMonth(std::int64_t year, unsigned month) {
    static constexpr std::array<unsigned, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// The instants of the UTC years 0000 to 9999, whose year the written form holds in four digits:
// all that decode reads, and all that encode writes in a form decode reads back.
constexpr std::int64_t firstWrittenMillisecond = daysFromCivil(0, 1, 1) * millisecondsPerDay;
constexpr std::int64_t lastWrittenMillisecond = daysFromCivil(10000, 1, 1) * millisecondsPerDay - 1;
static_assert(firstWrittenMillisecond == -62'167'219'200'000 && lastWrittenMillisecond == 253'402'300'799'999);

// Floor division, so instants before 1970 land on the day they fall in.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

void appendDigits(std::string& out, std::int64_t value, int width) {
    std::array<char, 24> digits{};
    int count = 0;
    do {
        digits[static_cast<std::size_t>(count++)] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = count; pad < width; ++pad) {
        out += '0';
    }
    while (count > 0) {
        out += digits[static_cast<std::size_t>(--count)];
    }
}

// The decimal digits text[at, at + count), or nothing when one is not a digit or the text ends
// first.
std::optional<unsigned> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (text.size() < at + count) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit > 9) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

bool charAt(std::string_view text, std::size_t at, char expected) { return at < text.size() && text[at] == expected; }

// year-month-dayThour:minute:second[.fraction](Z|+hh:mm|-hh:mm); the fraction is read when
// present, to the millisecond (further digits are dropped). One pass serves both forms: a text of
// the form with fractional seconds has a "." after the seconds, one of the form without has not.
std::optional<Time::Instant> parseInternetDateTime(std::string_view text) {
    // Every field before the seconds' end stands at a fixed place: "yyyy-mm-ddThh:mm:ss".
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || !charAt(text, 4, '-') || !charAt(text, 7, '-') ||
        !charAt(text, 10, 'T') || !charAt(text, 13, ':') || !charAt(text, 16, ':')) {
        return std::nullopt;
    }
    std::size_t at = 19;

    std::int64_t milliseconds = 0;
    if (charAt(text, at, '.')) {
        ++at;
        std::size_t digits = 0;
        std::int64_t scale = 100;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            milliseconds += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
    }

    std::int64_t offsetMinutes = 0;
    if (charAt(text, at, 'Z')) {
        ++at;
    } else {
        const bool ahead = charAt(text, at, '+');
        if (!ahead && !charAt(text, at, '-')) return std::nullopt;
        const auto offsetHour = digitsAt(text, at + 1, 2);
        const auto offsetMinute = digitsAt(text, at + 4, 2);
        if (!offsetHour || !charAt(text, at + 3, ':') || !offsetMinute || *offsetHour > 23 || *offsetMinute > 59) {
            return std::nullopt;
        }
        offsetMinutes = (ahead ? 1 : -1) * static_cast<std::int64_t>(*offsetHour * 60 + *offsetMinute);
        at += 6;
    }
    if (at != text.size()) return std::nullopt;

    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
        *second > 59) {
        return std::nullopt;
    }
    const std::int64_t days = daysFromCivil(*year, *month, *day);
    const std::int64_t secondsOfDay = *hour * 3600 + *minute * 60 + *second;
    const std::int64_t utcMilliseconds =
        days * millisecondsPerDay + (secondsOfDay - offsetMinutes * 60) * 1000 + milliseconds;
    // An offset can carry the instant into year -1 or 10000, which encode writes in a form no
    // decode reads: such a text is refused, so every decoded instant can be written and read again.
    if (utcMilliseconds < firstWrittenMillisecond || utcMilliseconds > lastWrittenMillisecond) {
        return std::nullopt;
    }
    return Time::instantFromMilliseconds(utcMilliseconds);
}

}  // namespace

std::string ContractDateTranscoder::encode(Time::Instant instant) const {
    const std::int64_t total = Time::millisecondsSinceEpoch(instant);
    const std::int64_t days = floorDivide(total, millisecondsPerDay);
    const std::int64_t ofDay = total - days * millisecondsPerDay;
    const CivilDate date = civilFromDays(days);

    std::string text;
    text.reserve(24);
    if (date.year < 0) {
        text += '-';
    }
    appendDigits(text, date.year < 0 ? -date.year : date.year, 4);
    text += '-';
    appendDigits(text, date.month, 2);
    text += '-';
    appendDigits(text, date.day, 2);
    text += 'T';
    appendDigits(text, ofDay / 3'600'000, 2);
    text += ':';
    appendDigits(text, ofDay / 60'000 % 60, 2);
    text += ':';
    appendDigits(text, ofDay / 1000 % 60, 2);
    text += '.';
    appendDigits(text, ofDay % 1000, 3);
    text += 'Z';
    return text;
}

Time::Instant ContractDateTranscoder::decode(std::string_view text) const {
    // The form with fractional seconds, else the form without.
    if (const auto instant = parseInternetDateTime(text)) {
        return *instant;
    }
    throw ClientFailure::invalidResponse;
}

/*
 * Checks the contract date text form against one shared transcoder through four parameter tables.
 * Exact encodings must also decode back. Alternative forms must decode to one instant. Malformed
 * or out-of-range texts must fail with invalidResponse. Edge texts that decode must survive an
 * encode and a second decode. Together the tables fix the written form as UTC with a trailing Z
 * and exactly three fractional digits, and fix which deviations decode rejects.
 */
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using Time::instantFromMilliseconds;

// One const transcoder serves every case, so encode and decode are only ever called as const
// members and no case can leave state for the next.
const ContractDateTranscoder transcoder;

struct Encoding {
    std::int64_t milliseconds;
    const char* text;
};

class TranscoderEncodes : public testing::TestWithParam<Encoding> {};

TEST_P(TranscoderEncodes, InUtcWithThreeFractionalDigits) {
    // Each row is checked in both directions, so a row pins the exact encode output and also
    // proves decode accepts that same text.
    EXPECT_EQ(transcoder.encode(instantFromMilliseconds(GetParam().milliseconds)), GetParam().text);
    EXPECT_EQ(transcoder.decode(GetParam().text), instantFromMilliseconds(GetParam().milliseconds));
}

// The rows span the epoch, a leap day, instants before the epoch, and the first and last years
// that have four digits. Before the epoch, -1 ms becomes 23:59:59.999 of the previous day, and
// -86400000 ms is exactly midnight one day back.
INSTANTIATE_TEST_SUITE_P(
    Table, TranscoderEncodes,
    testing::Values(Encoding{0, "1970-01-01T00:00:00.000Z"}, Encoding{1714566896789, "2024-05-01T12:34:56.789Z"},
                    Encoding{1714566896000, "2024-05-01T12:34:56.000Z"},
                    Encoding{-1, "1969-12-31T23:59:59.999Z"},  // floor, not truncation
                    Encoding{-86400000, "1969-12-31T00:00:00.000Z"}, Encoding{951782400000, "2000-02-29T00:00:00.000Z"},
                    Encoding{253402300799999, "9999-12-31T23:59:59.999Z"},
                    Encoding{-62135596800000, "0001-01-01T00:00:00.000Z"},
                    Encoding{-62167219200000, "0000-01-01T00:00:00.000Z"}));

struct Decoding {
    const char* text;
    std::int64_t milliseconds;
};

class TranscoderDecodes : public testing::TestWithParam<Decoding> {};

TEST_P(TranscoderDecodes, TheSameInstantWhateverTheForm) {
    EXPECT_EQ(transcoder.decode(GetParam().text), instantFromMilliseconds(GetParam().milliseconds));
}

// One fractional digit counts as tenths (.7 is 700 ms), and .789123 reads as 789 ms. Offsets are
// subtracted to reach UTC: 14:34:56.789+02:00 and 07:04:56-05:30 both land on 12:34:56 UTC.
INSTANTIATE_TEST_SUITE_P(Table, TranscoderDecodes,
                         testing::Values(Decoding{"2024-05-01T12:34:56Z", 1714566896000},
                                         Decoding{"2024-05-01T12:34:56.7Z", 1714566896700},
                                         Decoding{"2024-05-01T12:34:56.789123Z", 1714566896789},
                                         Decoding{"2024-05-01T14:34:56.789+02:00", 1714566896789},
                                         Decoding{"2024-05-01T07:04:56-05:30", 1714566896000},
                                         Decoding{"2024-05-01T12:34:56+00:00", 1714566896000}));

class TranscoderRefuses : public testing::TestWithParam<const char*> {};

// A decode that returns fails the case. A ClientFailure must be invalidResponse, and any other
// exception type escapes to gtest as an error.
TEST_P(TranscoderRefuses, WithInvalidResponse) {
    try {
        (void)transcoder.decode(GetParam());
        FAIL() << "decoded";
    } catch (const ClientFailure& failure) {
        EXPECT_EQ(failure, ClientFailure::invalidResponse);
    }
}

// Refused forms: a missing time, seconds or zone; a space or lowercase separator; an empty
// fraction; offsets without a colon or minutes; a month, day (including 02-29 in a non-leap year),
// hour, minute, second or offset out of range; a two-digit year; trailing text; and leading
// whitespace.
INSTANTIATE_TEST_SUITE_P(
    Table, TranscoderRefuses,
    testing::Values("", "2024-05-01", "2024-05-01T12:34Z", "2024-05-01T12:34:56", "2024-05-01 12:34:56Z",
                    "2024-05-01T12:34:56.Z", "2024-05-01T12:34:56.789", "2024-05-01T12:34:56+0200",
                    "2024-05-01T12:34:56+02", "2024-13-01T00:00:00Z", "2024-02-30T00:00:00Z", "2023-02-29T00:00:00Z",
                    "2024-05-01T24:00:00Z", "2024-05-01T12:60:00Z", "2024-05-01T12:34:60Z", "2024-05-01T12:34:56+24:00",
                    "24-05-01T12:34:56Z", "2024-05-01T12:34:56Zjunk", " 2024-05-01T12:34:56Z", "2024-05-01t12:34:56z"));

// Instants whose UTC year is not 0000 to 9999 would be written in a form no decode reads.
INSTANTIATE_TEST_SUITE_P(OutsideTheWrittenYears, TranscoderRefuses,
                         testing::Values("9999-12-31T23:59:59-23:59", "9999-12-31T23:59:59.999-00:01",
                                         "9999-12-31T00:01:00-23:59", "0000-01-01T00:00:00+00:01",
                                         "0000-01-01T00:00:00.000+23:59", "0000-01-01T23:58:59+23:59"));

// Whatever decode reads, it reads again once encoded: decode(encode(decode(t))) == decode(t).
class TranscoderRoundTrip : public testing::TestWithParam<const char*> {};

// A text that decode refuses passes, as long as it is refused with invalidResponse. Only texts
// that decode must be written back as something decode reads to the same instant.
TEST_P(TranscoderRoundTrip, ReadsBackWhatItWritesForEveryTextItReads) {
    Time::Instant instant;
    try {
        instant = transcoder.decode(GetParam());
    } catch (const ClientFailure& failure) {
        EXPECT_EQ(failure, ClientFailure::invalidResponse);
        return;
    }
    const std::string written = transcoder.encode(instant);
    try {
        // The written text is streamed into the failure message, so a mismatch shows what encode
        // produced.
        EXPECT_EQ(transcoder.decode(written), instant) << written;
    } catch (const ClientFailure&) {
        ADD_FAILURE() << "wrote " << written << ", which does not decode";
    }
}

// Several texts fall just outside years 0000 to 9999 once moved to UTC and also appear in the
// refusal table. For example, 0000-01-01T00:00:00+00:01 is one minute before year 0000. Here such
// texts only need to be refused cleanly. The rest, such as 9999-12-31T23:59:59.999+00:01, must
// write back inside the range.
INSTANTIATE_TEST_SUITE_P(
    EdgeTexts, TranscoderRoundTrip,
    testing::Values("0000-01-01T00:00:00Z", "0000-01-01T00:00:00.000-00:01", "0000-01-01T23:59:00+23:59",
                    "0000-01-01T00:00:00+00:01", "0000-01-01T00:00:00.000+23:59", "0000-02-29T12:00:00Z",
                    "1969-12-31T23:59:59.9999Z", "1970-01-01T00:00:00.001+00:00", "2024-02-29T23:59:59-23:59",
                    "9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999+00:01", "9999-12-31T00:00:00-23:59",
                    "9999-12-31T23:59:59+23:59", "9999-12-31T23:59:59-23:59", "9999-12-31T23:59:59.999-00:01"));

}  // namespace

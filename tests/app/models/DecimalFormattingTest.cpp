#include "app/models/DecimalFormatting.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Formatting {
    std::string input;
    std::string expected;
};

TEST(FormatDecimal, GivesTwoDecimalsRoundedHalfAwayFromZeroOnTheThirdDecimal) {
    const Formatting cases[] = {
        {"0", "0.00"},
        {"12", "12.00"},
        {"007.50", "7.50"},
        {"0.5", "0.50"},
        {"1.2345", "1.23"},
        {"1.235", "1.24"},
        {"1.0049", "1.00"},
        {"9.995", "10.00"},
        {"99.999", "100.00"},
        {"0.995", "1.00"},
        {"-12.345", "-12.35"},
        {"-9.996", "-10.00"},
        {"-0.005", "-0.01"},
        {"-0.001", "0.00"},
        {"-0", "0.00"},
        {"1234567.891", "1234567.89"},
        // Values a binary double would round the other way.
        {"1.005", "1.01"},
        {"2.675", "2.68"},
        {"0.125", "0.13"},
        {"-1.004999", "-1.00"},
        // Only the third decimal counts.
        {"1.2349999", "1.23"},
        {"0.004", "0.00"},
        {"000", "0.00"},
        {"5.5", "5.50"},
        // No limit on the digits.
        {"123456789012345678901234567890.125", "123456789012345678901234567890.13"},
        {"99999999999999999999.995", "100000000000000000000.00"},
        {"0.00000000000000000000001", "0.00"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(Models::formatDecimal(input), expected);
    }
}

TEST(FormatDecimal, ReadsTextWithoutDigitsAsZero) {
    for (const char* input : {"", "-", ".", "...", "-."}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(Models::formatDecimal(input), "0.00");
    }
}

TEST(FormatDecimal, IgnoresEmptyPiecesAndNeverUsesAThirdOne) {
    const Formatting cases[] = {
        {".5", "5.00"},                           // the only piece is the integer part
        {"1..25", "1.25"},                        // the empty piece between the points is dropped
        {"1.", "1.00"},       {"1.2.3", "1.00"},  // three pieces: no fraction
        {"-.995", "-995.00"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(Models::formatDecimal(input), expected);
    }
}

}  // namespace

/*
 * A table-driven test of percentEncoded and percentDecoded. Each row names a function pointer, its
 * input and the exact output, and a single TEST_P runs the function and compares.
 */
#include "platform/openapi/PercentCoding.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

namespace {

using OpenAPIRuntime::percentDecoded;
using OpenAPIRuntime::percentEncoded;

struct CodingCase {
    const char* name;
    // Points at either coding function; both take a string_view and return a string.
    std::string (*code)(std::string_view);
    std::string given;
    std::string expected;
};

class PercentCoding : public testing::TestWithParam<CodingCase> {};

TEST_P(PercentCoding, GivesTheExpectedText) { EXPECT_EQ(GetParam().code(GetParam().given), GetParam().expected); }

// Encoding keeps only A-Z a-z 0-9 - . _ ~; decoding takes the whole value or gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, PercentCoding,
    testing::Values(
        CodingCase{"EncodeUnreserved", percentEncoded, "AZaz09-._~", "AZaz09-._~"},
        CodingCase{"EncodeBlankSlashAndUmlaut", percentEncoded, "P 1/\xC3\xA4", "P%201%2F%C3%A4"},
        CodingCase{"EncodePlusAndBlank", percentEncoded, "a+b c", "a%2Bb%20c"},
        CodingCase{"EncodeSeparators", percentEncoded, "?&=%#{}", "%3F%26%3D%25%23%7B%7D"},
        CodingCase{"EncodeQuotes", percentEncoded, "\"v1\"", "%22v1%22"},
        CodingCase{"EncodeControlBytes", percentEncoded, std::string("\r\n\0\x7f", 4), "%0D%0A%00%7F"},
        CodingCase{"DecodeBlank", percentDecoded, "abc%20def", "abc def"},
        CodingCase{"DecodeWithoutSplittingAtCommas", percentDecoded, "private%2C%20no-store", "private, no-store"},
        CodingCase{"DecodeLowerCaseHex", percentDecoded, "%c3%a4", "\xC3\xA4"},
        CodingCase{"DecodeKeepsPlus", percentDecoded, "a+b", "a+b"},
        CodingCase{"DecodePlainText", percentDecoded, "W/\"abc\"", "W/\"abc\""},
        CodingCase{"DecodePercentAtTheEnd", percentDecoded, "100%", ""},
        CodingCase{"DecodeOneDigitAtTheEnd", percentDecoded, "10%4", ""},
        CodingCase{"DecodeNoHexDigits", percentDecoded, "a%zzb", ""},
        CodingCase{"DecodeNotUtf8", percentDecoded, "%FF", ""}),
    TestSupport::CaseName{});

}  // namespace

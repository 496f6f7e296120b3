/*
 * Checks Json::write against exact expected text for each option and for scalar formatting. It
 * then checks the values write must refuse with EncodingError. Finally it checks that write's
 * output, under three option sets, reads back through Json::parse to an equal Value.
 */
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Json::Value;
using Json::WriteOptions;

// One table row: write(value, options) must give exactly expected.
struct Written {
    const char* name;
    Value value;
    WriteOptions options;
    std::string expected;
};

class WriteProduces : public testing::TestWithParam<Written> {};

TEST_P(WriteProduces, ExactlyTheseBytes) {
    EXPECT_EQ(Json::write(GetParam().value, GetParam().options), GetParam().expected);
}

// The keys are in neither sorted nor reversed order, and one of them is non-ASCII. The values are
// of four kinds, and the nested "x/y" shows whether slash escaping reaches object values.
const Value keyedSample = Json::Object{{"b", 1}, {"a", "x/y"}, {"B", Json::Array{}}, {"\xC3\xA9", Json::Object{}}};

// Sorting compares bytes, so "B" (0x42) comes before "a" (0x61) and "b" (0x62), and the key led by
// 0xC3 goes last. Without withoutEscapingSlashes, the slash in "x/y" is written as "\/". Pretty
// output indents two spaces per level, puts " : " after keys and gives each array element its own
// line.
INSTANTIATE_TEST_SUITE_P(
    Options, WriteProduces,
    testing::Values(Written{"slashesEscapedUnlessAsked", Value("a/b"), WriteOptions::none, R"("a\/b")"},
                    Written{"slashesKept", Value("a/b"), WriteOptions::withoutEscapingSlashes, R"("a/b")"},
                    Written{"insertionOrderWithoutSorting", keyedSample, WriteOptions::withoutEscapingSlashes,
                            "{\"b\":1,\"a\":\"x/y\",\"B\":[],\"\xC3\xA9\":{}}"},
                    Written{"keysInByteOrder", keyedSample, WriteOptions::sortedKeys,
                            "{\"B\":[],\"a\":\"x\\/y\",\"b\":1,\"\xC3\xA9\":{}}"},
                    Written{"pretty", Json::Object{{"a", Json::Array{1, 2}}, {"b", Json::Object{{"c", nullptr}}}},
                            WriteOptions::prettyPrinted | WriteOptions::sortedKeys,
                            "{\n  \"a\" : [\n    1,\n    2\n  ],\n  \"b\" : {\n    \"c\" : null\n  }\n}"}),
    TestSupport::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    Scalars, WriteProduces,
    testing::Values(
        Written{"null", Value(), WriteOptions::none, "null"}, Written{"true", Value(true), WriteOptions::none, "true"},
        Written{"integer", Value(std::int64_t{-9223372036854775807 - 1}), WriteOptions::none, "-9223372036854775808"},
        Written{"shortestDouble", Value(0.1), WriteOptions::none, "0.1"},
        Written{"largeDouble", Value(1e20), WriteOptions::none, "1e+20"},
        Written{"smallDouble", Value(1.5e-7), WriteOptions::none, "1.5e-07"},
        // its fixed digits would read back as the integer -2^63
        Written{"doubleAtTheIntegerBound", Value(-9223372036854775808.0), WriteOptions::none, "-9.223372036854776e+18"},
        Written{"escapes", Value("q\"b\\n\n\r\t\b\f\x01\x1f\x7f"), WriteOptions::none,
                "\"q\\\"b\\\\n\\n\\r\\t\\b\\f\\u0001\\u001f\x7f\""},
        Written{"unicodeKeptAsIs", Value("\xE2\x80\xA8\xF0\x9F\x98\x80"), WriteOptions::none,
                "\"\xE2\x80\xA8\xF0\x9F\x98\x80\""}),
    TestSupport::CaseName{});

// Non-finite doubles are refused both at the top level and inside an array. So are the given byte
// sequences, both in a string value and in an object key.
TEST(Write, RefusesWhatJsonCannotHold) {
    EXPECT_THROW((void)Json::write(Value(std::nan(""))), Json::EncodingError);
    EXPECT_THROW((void)Json::write(Value(std::numeric_limits<double>::infinity())), Json::EncodingError);
    EXPECT_THROW((void)Json::write(Json::Array{1, -std::numeric_limits<double>::infinity()}), Json::EncodingError);
    EXPECT_THROW((void)Json::write(Value("\xFF")), Json::EncodingError);
    EXPECT_THROW((void)Json::write(Json::Object{{"\xC0\xAF", 1}}), Json::EncodingError);

    // Each pass wraps the previous array, leaving 601 nested arrays, which is deeper than write
    // accepts.
    Value deep = Json::Array{};
    for (int i = 0; i < 600; ++i) deep = Json::Array{std::move(deep)};
    EXPECT_THROW((void)Json::write(deep), Json::EncodingError);
}

// The sample holds integers one past each int64 bound and 2^53 + 1 written with a fraction, past
// which doubles no longer hold every integer. It also holds an escaped NUL and empty containers;
// whatever Value parse makes of them must survive writing.
TEST(Write, WhatIsWrittenParsesBackToAnEqualValue) {
    const Value sample =
        Json::parse(R"({"figure":{"value":"12.30","state":"stale","observedAt":null,"n":[7,7.25,-0.5,1e300]},)"
                    R"("bounds":[-9223372036854775809,9223372036854775808,9007199254740993.0],)"
                    R"("path":"a/b","text":"\u00e9\u0000\"","empty":{},"list":[[],[{}]]})");
    for (WriteOptions options : {WriteOptions::none, WriteOptions::prettyPrinted | WriteOptions::sortedKeys,
                                 WriteOptions::withoutEscapingSlashes}) {
        // Values are compared rather than text, since the option sets differ in whitespace, key
        // order and slash escaping.
        const Value reparsed = Json::parse(Json::write(sample, options));
        EXPECT_EQ(reparsed, sample);
    }
}

}  // namespace

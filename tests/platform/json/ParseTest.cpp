/*
 * Checks Json::parse, which turns text into a Value. Parameterised suites pair each accepted text
 * with the Value it must equal, and each refused text with a DecodingError of kind dataCorrupted
 * and an empty coding path. The number cases fix when a number becomes an integer and when it
 * becomes a double, including very long exponents and nesting on both sides of 64 levels. Separate
 * tests cover repeated keys in a large object, rounding against std::from_chars, the 512-level
 * nesting limit and lone surrogate escapes.
 */
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <ostream>
#include <string>

namespace {

using Json::Value;

// One accepted case: the text given to Json::parse and the Value the result must compare equal to.
struct Accepted {
    std::string text;
    Value expected;
};

// gtest prints a failing parameter with this. Some texts here run to a million characters, so only
// the first 60 are shown, with "..." added when the text was cut; a 70-character text prints 60
// characters and then "...".
void PrintTo(const Accepted& accepted, std::ostream* out) {
    constexpr std::size_t shown = 60;
    *out << accepted.text.substr(0, shown) << (accepted.text.size() > shown ? "..." : "");
}

class ParseAccepts : public testing::TestWithParam<Accepted> {};

// Accepted texts of every suite below run through this one test, so each expected Value also fixes
// the kind the parser must choose.
TEST_P(ParseAccepts, HoldsTheValueOfItsKind) {
    const Accepted& accepted = GetParam();
    const Value parsed = Json::parse(accepted.text);
    // Comparing kinds on their own pins the integer-or-double choice that many cases turn on, such
    // as "7.0" giving the integer 7, whatever == does with numbers of different kinds.
    EXPECT_EQ(parsed.kind(), accepted.expected.kind());
    EXPECT_EQ(parsed, accepted.expected);
}

// "9223372036854775807" is the largest int64 and stays an integer. One more,
// "9223372036854775808", no longer fits and becomes a double. "-0.0" and "1e-400" both give the
// integer 0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseAccepts,
    testing::Values(Accepted{"7", Value(7)}, Accepted{"7.25", Value(7.25)}, Accepted{"-3", Value(-3)},
                    Accepted{"7.0", Value(7)},    // whole values in range are integers
                    Accepted{"1e2", Value(100)},  // ... whatever their spelling
                    Accepted{"-0.0", Value(0)},
                    Accepted{"9223372036854775807", Value(std::int64_t{9223372036854775807})},
                    Accepted{"-9223372036854775808", Value(std::int64_t{-9223372036854775807 - 1})},
                    Accepted{"9223372036854775808", Value(9223372036854775808.0)},  // beyond int64
                    Accepted{"18446744073709551616", Value(18446744073709551616.0)},
                    Accepted{"1e-400", Value(0)},  // underflow is zero, not a failure
                    Accepted{"0.1", Value(0.1)}, Accepted{"  true ", Value(true)}, Accepted{"null", Value()}));

// Whether a number is whole and fits 64 bits is read from its text, before any rounding: a double
// near these bounds is already off by one or more.
INSTANTIATE_TEST_SUITE_P(
    ExactIntegers, ParseAccepts,
    testing::Values(
        Accepted{"-9223372036854775809", Value(-9223372036854775808.0)},  // one below the range
        Accepted{"-9223372036854775808.0", Value(std::int64_t{-9223372036854775807 - 1})},
        Accepted{"-922337203685477580.8e1", Value(std::int64_t{-9223372036854775807 - 1})},
        Accepted{"-92233720368547758090e-1", Value(-9223372036854775808.0)},
        Accepted{"9223372036854775807.000", Value(std::int64_t{9223372036854775807})},
        Accepted{"9223372036854775807.5", Value(9223372036854775807.5)},
        Accepted{"9.223372036854775808e18", Value(9223372036854775808.0)},
        Accepted{"9007199254740993", Value(std::int64_t{9007199254740993})},
        Accepted{"9007199254740993.0", Value(std::int64_t{9007199254740993})},  // 2^53 + 1
        Accepted{"9.007199254740993E15", Value(std::int64_t{9007199254740993})},
        Accepted{"90071992547409930e-1", Value(std::int64_t{9007199254740993})},
        Accepted{"0.00000000000000000000000000009007199254740993e+44", Value(std::int64_t{9007199254740993})},
        Accepted{"9007199254740993.00000000000000000000001", Value(std::int64_t{9007199254740994})},  // past the tie
        Accepted{"1e18", Value(std::int64_t{1'000'000'000'000'000'000})}, Accepted{"1e19", Value(1e19)},
        Accepted{"0.5e1", Value(5)}, Accepted{"-1.25", Value(-1.25)}, Accepted{"-125e-2", Value(-1.25)},
        Accepted{"0e999999999", Value(0)}, Accepted{"-0.000e-7", Value(0)}, Accepted{"1e-999999999", Value(0)},
        Accepted{"0.99999999999999999999", Value(1)},  // rounds to a whole double: no text could carry it back
        Accepted{"-9223372036854775808.5", Value(std::int64_t{-9223372036854775807 - 1})},
        Accepted{"0.0000000000000000000000000000001e31", Value(1)},
        Accepted{"1" + std::string(100'000, '0') + "e-100000", Value(1)},
        Accepted{"1." + std::string(1'000'000, '0'), Value(1)},
        Accepted{"0." + std::string(1'000'000, '0') + "1e1000001", Value(1)},
        Accepted{"1e-" + std::string(1'000'000, '0') + "1", Value(0.1)}));

// Past the depth the quick parser takes (64), the exact parser decides; at the top level too.
std::string nestedText(std::size_t depth, const std::string& inside) {
    // Wraps inside in depth matching brackets; depth 2 with "x" gives "[[x]]".
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// Builds the Value that nestedText(depth, text of inside) must parse to: inside wrapped in depth
// one-element arrays. A depth of 0 returns inside unchanged.
Value nestedValue(std::size_t depth, Value inside) {
    for (std::size_t level = 0; level < depth; ++level) inside = Value(Json::Array{std::move(inside)});
    return inside;
}

// An exponent of any length is read by the number rules, whichever parser decides: zero, or a
// value that rounds to zero, is the integer 0; an infinite one is refused (below).
INSTANTIATE_TEST_SUITE_P(
    LongExponents, ParseAccepts,
    testing::Values(
        Accepted{"0e2147483648", Value(0)}, Accepted{"0e2147483647", Value(0)},
        Accepted{"1e-99999999999999999999", Value(0)}, Accepted{"[1e-2147483648]", Value(Json::Array{0})},
        Accepted{"1e-2147483648", Value(0)}, Accepted{"-1e-99999999999", Value(0)},
        Accepted{"1.55e-2147483647", Value(0)},  // the fraction's digits take the exponent past 32 bits
        Accepted{"0.1e-2147483648", Value(0)}, Accepted{"-0e999999999999", Value(0)},
        Accepted{"0.000e+0000000000000000000001", Value(0)}, Accepted{"1e00000000000000000000000001", Value(10)},
        Accepted{"-25e-0000000000000000000000000001", Value(-2.5)},
        Accepted{"0e" + std::string(100'000, '9'), Value(0)}, Accepted{"1e-" + std::string(100'000, '9'), Value(0)},
        Accepted{R"({"n":0e99999999999})", Value(Json::Object{{"n", 0}})},
        Accepted{"[0.0e-99999999999]", Value(Json::Array{0})},
        Accepted{R"(["e-12345678901",1e-12345678901,"1E12345678901"])",
                 Value(Json::Array{"e-12345678901", 0, "1E12345678901"})},
        Accepted{nestedText(64, "0e2147483648"), nestedValue(64, Value(0))},  // 64 levels: the quick parser's
        Accepted{nestedText(65, "0e2147483648"), nestedValue(65, Value(0))},  // 65: the exact parser's
        Accepted{nestedText(63, R"({"n":0e99999999999})"), nestedValue(63, Value(Json::Object{{"n", 0}}))},
        Accepted{nestedText(64, R"({"n":0e99999999999})"), nestedValue(64, Value(Json::Object{{"n", 0}}))},
        Accepted{nestedText(64, "0.0e-99999999999"), nestedValue(64, Value(0))},
        Accepted{nestedText(65, "0.0e-99999999999"), nestedValue(65, Value(0))},
        Accepted{nestedText(64, "1e-2147483648"), nestedValue(64, Value(0))},
        Accepted{nestedText(65, "1e-2147483648"), nestedValue(65, Value(0))},
        Accepted{nestedText(64, "1e-99999999999999999999"), nestedValue(64, Value(0))},
        Accepted{nestedText(65, "1e-99999999999999999999"), nestedValue(65, Value(0))},
        Accepted{nestedText(64, "1e00000000000000000000000001"), nestedValue(64, Value(10))},
        Accepted{nestedText(65, "1e00000000000000000000000001"), nestedValue(65, Value(10))}));

INSTANTIATE_TEST_SUITE_P(
    Containers, ParseAccepts,
    testing::Values(Accepted{"[]", Value(Json::Array{})}, Accepted{"{}", Value(Json::Object{})},
                    Accepted{R"([1,"a",null,[true]])", Value(Json::Array{1, "a", nullptr, Json::Array{true}})},
                    Accepted{R"({"a":1,"a":2})", Value(Json::Object{{"a", 2}})},  // the last repeat wins
                    Accepted{R"("caf\u00e9 \ud83d\ude00")", Value("caf\xC3\xA9 \xF0\x9F\x98\x80")}));

// Object with 100 members over only 40 keys. It checks that the last value wins even when many
// keys repeat, not just in the two-member case above.
TEST(Parse, RepeatedKeysOfALargeObjectKeepTheLastValue) {
    std::string text = "{";
    for (int i = 0; i < 100; ++i) {
        // Key k(i mod 40) gets value i. k0 is written at i = 0, 40 and 80, so 80 must remain; k39
        // is written at 39 and 79, so 79 must remain. There is no comma after i = 99, because a
        // trailing comma is refused.
        text += "\"k" + std::to_string(i % 40) + "\":" + std::to_string(i) + (i < 99 ? "," : "");
    }
    text += "}";
    const Value parsed = Json::parse(text);
    ASSERT_TRUE(parsed.isObject());
    EXPECT_EQ(parsed.ifObject()->size(), 40u);
    EXPECT_EQ(*parsed.ifObject()->find("k0"), Value(80));
    EXPECT_EQ(*parsed.ifObject()->find("k39"), Value(79));
}

// Each text is read by std::from_chars for the reference double, and parse must produce a double
// equal to it bit for bit. The inputs sit close to rounding boundaries, at the smallest normal
// double and the largest finite one, or are whole but beyond int64 range, so they stay doubles.
TEST(Parse, DoublesAreCorrectlyRounded) {
    for (const char* text : {"0.30000000000000004", "2.2250738585072011e-308", "1.7976931348623157e308",
                             "123456789012345678901234567890.5", "0.1000000000000000055511151231257827"}) {
        SCOPED_TRACE(text);
        double expected = 0;
        std::from_chars(text, text + std::char_traits<char>::length(text), expected);
        const Value parsed = Json::parse(text);
        ASSERT_TRUE(parsed.isDouble());
        EXPECT_EQ(*parsed.ifDouble(), expected);
    }
}

// Each parameter is a text that parse must refuse as a whole.
class ParseRefuses : public testing::TestWithParam<std::string> {};

// The refusal must be a DecodingError of kind dataCorrupted whose coding path is empty. Any other
// exception type is not caught and fails the test.
TEST_P(ParseRefuses, WithDataCorruptedAtTheTop) {
    try {
        (void)Json::parse(GetParam());
        // Reached only when parse returned instead of throwing.
        FAIL() << "parsed";
    } catch (const Json::DecodingError& error) {
        EXPECT_EQ(error.kind(), Json::DecodingError::Kind::dataCorrupted);
        EXPECT_TRUE(error.codingPath().empty());
    }
}

// Comments, leading zeros, a leading plus, a bare leading or trailing decimal point, NaN, Infinity
// and single quotes are all refused. "1e400" is beyond the double range and is refused rather than
// becoming infinite.
INSTANTIATE_TEST_SUITE_P(Malformed, ParseRefuses,
                         testing::Values("", " ", "nul", "[1,]", R"({"a":1,})", "[1 2]", "7 8", "{'a':1}", "// c\n1",
                                         "/* c */ 1", "01", "+1", ".5", "1.", "NaN", "Infinity", "-Infinity", "1e400",
                                         "-1e400", "[1e999]", "1e999999999", "-0.1e999999999", "\"unterminated",
                                         "\"tab\tinside\"", "\"\\x\"", "{\"a\"}", "[", "]"));

// An exponent too large for any finite double is refused however long it is, at the top or at 64
// and 65 levels of nesting. The last group checks that a long exponent still ends its number where
// the grammar says: a value after it without a comma, a second exponent, a fraction after it, and
// a trailing comma all still fail.
INSTANTIATE_TEST_SUITE_P(InfiniteWithLongExponents, ParseRefuses,
                         testing::Values("1e99999999999", "[1e99999999999]", "-1e2147483648", "1e2147483647",
                                         "10e2147483647", "1e+00000000000000000000000400",
                                         "1e" + std::string(100'000, '9'), nestedText(64, "1e99999999999"),
                                         nestedText(65, "1e99999999999"), nestedText(64, "1e99999999999999999999"),
                                         nestedText(65, "1e99999999999999999999"),
                                         "[0e2147483648 1]",  // and the grammar still holds around them
                                         "[0e2147483648e1]", "[0e2147483648.5]", "0e2147483648 0",
                                         "[0e2147483648,true2147483648]", "{\"a\":0e2147483648,}"));

INSTANTIATE_TEST_SUITE_P(NotUtf8, ParseRefuses,
                         testing::Values("\"\xFF\"", "\"\xC0\xAF\"",  // overlong "/"
                                         "\"\xED\xA0\x80\"",          // an encoded surrogate
                                         "\"\xF4\x90\x80\x80\"",      // above U+10FFFF
                                         "\"\xE2\x82\"",              // truncated sequence
                                         R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")", R"(["\udfff\ud800"])"));

// 512 levels are accepted and 513 refused. The limit also holds for texts that never close: a
// million opening brackets, and a million nested "{"a":" openings.
TEST(Parse, NestingStopsAtFiveHundredTwelveLevels) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW((void)Json::parse(nested(512)));
    EXPECT_THROW((void)Json::parse(nested(513)), Json::DecodingError);
    EXPECT_THROW((void)Json::parse(std::string(1'000'000, '[')), Json::DecodingError);
    EXPECT_THROW((void)Json::parse(nested(1'000'000)), Json::DecodingError);

    std::string objects;
    for (int i = 0; i < 1'000'000; ++i) objects += "{\"a\":";
    EXPECT_THROW((void)Json::parse(objects), Json::DecodingError);
}

// Each of the 10,000 elements is a low surrogate escape followed by a high one, so none is a valid
// pair. A document made only of such strings must still throw.
TEST(Parse, ADocumentOfLoneSurrogatesFails) {
    std::string text = "[";
    for (int i = 0; i < 10'000; ++i) text += std::string(i ? "," : "") + R"("\udc01\ud834")";
    text += "]";
    EXPECT_THROW((void)Json::parse(text), Json::DecodingError);
}

}  // namespace

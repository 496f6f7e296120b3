/*
 * Cross-checks the quick parser (Json::parseQuickly) against the exact one (Json::parseExactly)
 * and against Json::parse. expectOneParse runs one text through all three. Whatever the quick
 * parser accepts must be the same tree the exact parser builds, and parse must accept exactly the
 * texts the exact parser accepts, with the same tree. That check is fed a fixed list of tricky
 * documents, every one-byte change and cut of a service-like sample, and 3000 damaged random
 * documents from a seeded generator. Two further tests require the quick parser itself to accept
 * service-shaped documents and the numbers it reads without simdjson.
 */
#include "platform/json/Errors.hpp"
#include "platform/json/ExactParse.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/QuickParse.hpp"
#include "tests/support/SameTree.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Json::Value;
using TestSupport::sameTree;

// Turns a refusal into nullopt so acceptance and refusal can be compared as optionals. Exceptions
// other than DecodingError pass through and fail the test.
std::optional<Value> exactly(const std::string& text) {
    try {
        return Json::parseExactly(text);
    } catch (const Json::DecodingError&) {
        return std::nullopt;
    }
}

// parseQuickly is given a string whose capacity exceeds its size by
// Json::parseInPlaceSpareCapacity. Reserving before the copy puts the text in a buffer with that
// spare room. A nullopt result means the quick parser declined the text.
std::optional<Value> quickly(const std::string& text) {
    std::string padded;
    padded.reserve(text.size() + Json::parseInPlaceSpareCapacity);
    padded.assign(text);
    return Json::parseQuickly(padded);
}

// What the quick parser accepts the exact one accepts as the same tree, and parse() agrees with
// the exact parser on every text, refusals included.
void expectOneParse(const std::string& text) {
    // Cuts the trace at 200 characters, because some documents here are 100,000 characters long.
    SCOPED_TRACE(text.size() > 200 ? text.substr(0, 200) + "..." : text);
    const std::optional<Value> exact = exactly(text);
    // Only a quick acceptance is checked. Declining is always allowed, since the text then falls
    // to the exact parser.
    if (const std::optional<Value> quick = quickly(text)) {
        ASSERT_TRUE(exact) << "accepted quickly, refused exactly";
        EXPECT_TRUE(sameTree(*quick, *exact));
    }
    // parse is held to the exact parser both ways: it must accept with the same tree, or refuse
    // when the exact parser refuses.
    try {
        const Value parsed = Json::parse(text);
        ASSERT_TRUE(exact) << "parse() accepted what the exact parser refuses";
        EXPECT_TRUE(sameTree(parsed, *exact));
    } catch (const Json::DecodingError&) {
        EXPECT_FALSE(exact) << "parse() refused what the exact parser accepts";
    }
}

// Same shape as nestedText in ParseTest: depth 3 with "1" gives "[[[1]]]".
std::string nested(std::size_t depth, const std::string& inside = "") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// count members whose keys cycle through k0 to k(distinct-1), with member i holding i. (100, 40)
// repeats 60 keys, while (17, 17) and (5000, 5000) repeat none.
std::string objectOfKeys(int count, int distinct) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::string("\"k") + std::to_string(i % distinct) + "\":" + std::to_string(i);
    }
    return text + "}";
}

// Number cases are wrapped in arrays because the quick parser takes containers at the top. The
// final group has top-level scalars, and nesting at 64 and 65 levels where the quick parser gives
// way, to show parse still matches the exact parser there.
const std::vector<std::string> trickyDocuments{
    // numbers, inside a container so the quick parser takes them
    "[0]",
    "[-0]",
    "[-0.0]",
    "[7.0]",
    "[1e2]",
    "[1E+2]",
    "[0.5e1]",
    "[7.25]",
    "[-1.25]",
    "[-125e-2]",
    "[9223372036854775807]",
    "[-9223372036854775808]",
    "[9223372036854775808]",
    "[-9223372036854775809]",
    "[18446744073709551615]",
    "[18446744073709551616]",
    "[123456789012345678901234567890]",
    "[9007199254740993]",
    "[9007199254740993.0]",
    "[9.007199254740993E15]",
    "[90071992547409930e-1]",
    "[9007199254740993.00000000000000000001]",
    "[9223372036854775807.5]",
    "[-9223372036854775808.5]",
    "[9.223372036854775808e18]",
    "[0.99999999999999999999]",
    "[0.1]",
    "[0.30000000000000004]",
    "[2.2250738585072011e-308]",
    "[4.9e-324]",
    "[2e-324]",
    "[1e-400]",
    "[-1e-400]",
    "[1.7976931348623157e308]",
    "[1.7976931348623159e308]",
    "[1e400]",
    "[-1e400]",
    "[0e999999999]",
    "[1e-999999999]",
    // exponents past 32 bits, which the exact parser's tokenizer does not take as they stand, and
    // past 19 digits, which simdjson does not
    "[0e2147483648]",
    R"({"n":0e99999999999})",
    "[0.0e-99999999999]",
    "[-0e999999999999]",
    "[1e-2147483648]",
    "[1.55e-2147483647]",
    "[1e-99999999999999999999]",
    "[0.000e+0000000000000000000001]",
    "[1e00000000000000000000000001]",
    "[-25e-0000000000000000000000000001]",
    "[1e99999999999]",
    "[1e2147483647]",
    "[1e99999999999999999999]",
    "[0e" + std::string(10'000, '9') + "]",
    "[1e-" + std::string(10'000, '9') + ",2]",
    R"(["e-12345678901",1e-12345678901,"1E12345678901"])",
    "[0e2147483648,true2147483648]",
    "[0e2147483648 1]",
    "[0e2147483648e1]",
    "[0e2147483648.5]",
    "[1e-99999999999999999999x]",
    "[1e-99999999999999999999 2]",
    "[1e-99999999999999999999e]",
    "[1e-99999999999999999999",
    R"({"a":1e-99999999999999999999 "b":2})",
    R"({"a":1e-99999999999999999999,"b":2})",
    "[1e18]",
    "[1e19]",
    "[01]",
    "[-01]",
    "[+1]",
    "[.5]",
    "[1.]",
    "[1.e5]",
    "[1e]",
    "[1e+]",
    "[-]",
    "[--1]",
    "[0x10]",
    "[1_0]",
    "[NaN]",
    "[Infinity]",
    "[-Infinity]",
    "[1 2]",
    "[1true]",
    "[1\"a\"]",
    "[1,2,3,-4.5e-6]",
    // texts
    R"(["plain"])",
    R"(["exactly15bytes"])",
    R"(["exactly-16-bytes"])",
    R"([""])",
    R"(["caf\u00e9 \ud83d\ude00"])",
    R"(["\"\\\/\b\f\n\r\t"])",
    R"(["\u0000"])",
    R"(["a\u0000b"])",
    R"(["\ud800"])",
    R"(["\udc00"])",
    R"(["\ud800\u0041"])",
    R"(["\udfff\ud800"])",
    R"(["\uD83D\uDE00"])",
    R"(["\x"])",
    R"(["\u12"])",
    R"(["\u12G4"])",
    R"(["\U00e9"])",
    "[\"tab\tinside\"]",
    "[\"new\nline\"]",
    "[\"\x7f\"]",
    "[\"\xC3\xA9\"]",
    "[\"\xFF\"]",
    "[\"\xC0\xAF\"]",
    "[\"\xED\xA0\x80\"]",
    "[\"\xF4\x90\x80\x80\"]",
    "[\"\xE2\x82\"]",
    "[\"unterminated]",
    "[\"a\" \"b\"]",
    "[\"a\"\"b\"]",
    "[\"a\"b]",
    "[\"" + std::string(100'000, 'x') + "\"]",
    "[\"" + std::string(5'000, 'x') + "\\n\"]",
    // keys
    R"({"a":1})",
    R"({"a\u0000b":1})",
    R"({"\u00e9":1,"e\u0301":2})",
    R"({"a\"b":1})",
    R"({"":1})",
    R"({"a":1,"a":2})",
    R"({"a":1,"b":2,"a":3})",
    R"({"a" 1})",
    R"({"a":})",
    R"({"a"})",
    R"({a:1})",
    R"({'a':1})",
    R"({"a":1,})",
    R"({,"a":1})",
    R"({"a":1 "b":2})",
    R"({1:2})",
    R"({"a":1}})",
    R"({"k":)" + std::string("\"") + std::string(40, 'v') + "\"}",
    objectOfKeys(17, 17),
    objectOfKeys(100, 40),
    objectOfKeys(1000, 3),
    objectOfKeys(5000, 5000),
    // literals
    "[true,false,null]",
    "[nul]",
    "[nulll]",
    "[tru]",
    "[truex]",
    "[True]",
    "[null1]",
    "[falsee]",
    // structure
    "[]",
    "{}",
    "[[]]",
    "[{}]",
    "[1,]",
    "[,1]",
    "[1,,2]",
    "[1]]",
    "[[1]",
    "[1]x",
    "[1] [2]",
    "{} {}",
    "[1]\n",
    " \t\r\n[1] \t\r\n",
    "\f[1]",
    "[1]\f",
    "\xEF\xBB\xBF[1]",
    std::string("[1]\0", 4),
    std::string("[\"a\0b\"]", 7),
    "",
    " ",
    "[",
    "]",
    "{",
    "}",
    "// c\n[1]",
    "/* c */ [1]",
    "[1] // c",
    // what the quick parser leaves to the exact one
    "7",
    "\"x\"",
    "true",
    "null",
    "  7  ",
    "7 8",
    nested(64),
    nested(65),
    nested(64, "0e2147483648"),
    nested(65, "0e2147483648"),
    nested(64, "1e-99999999999999999999"),
    nested(65, "1e-99999999999999999999"),
    "0e2147483648",
    "1e-99999999999999999999",
    nested(512),
    nested(513),
    nested(1100),
    std::string(100'000, '['),
    nested(63, "{\"a\":[1,{\"b\":null}]}"),
};

// Each document may be accepted or refused; only agreement among the three parsers is required.
TEST(QuickParse, AgreesWithTheExactParserOnTrickyDocuments) {
    for (const std::string& text : trickyDocuments) {
        expectOneParse(text);
    }
}

// Stricter than expectOneParse: here the quick parser must accept, not merely decline, and its
// tree must match the exact parser's.
TEST(QuickParse, TakesTheDocumentsTheServiceSends) {
    // Shallow documents of every kind are the quick parser's own: the exact one is the fallback.
    for (const std::string& text :
         {std::string(R"({"meta":{"dataVersion":"v","collectedAt":"2025-03-01T08:30:00Z","dataTier":"sandbox"},)"
                      R"("items":[{"id":"T1","quantity":{"value":"12.5","state":"fresh","stateReason":"ok",)"
                      R"("observedAt":null,"source":"collectors/broker/trades.json"},"n":[1,2.5,-3e2,true,null]}]})"),
          std::string("[1,\"a\",null,[true,{}]]")}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(quickly(text));
        EXPECT_TRUE(sameTree(*quickly(text), Json::parseExactly(text)));
    }
}

// simdjson refuses exponents of more than 19 digits and numbers beyond its range, and takes an
// integer below -2^63 for a signed one: the quick parser reads them itself and decides what the
// number rules give a value.
TEST(QuickParse, DecidesNumbersSimdjsonDoesNotRead) {
    // Each of these holds at least one number with a value that simdjson cannot give, so the quick
    // parser must read it itself, accept, and match the exact tree.
    for (const std::string& text :
         {std::string("[1e-99999999999999999999]"), std::string("[1e-400]"), std::string("[-9223372036854775809]"),
          std::string("[-99007199254740993223372036854775808]"), std::string("[0.000e+0000000000000000000001]"),
          std::string("[1e00000000000000000000000001,\"x\"]"),
          std::string(R"({"a":1e-99999999999999999999,"b":[2e-324]})"), nested(64, "0e2147483648"),
          nested(64, "1e-99999999999999999999")}) {
        SCOPED_TRACE(text);
        const std::optional<Value> quick = quickly(text);
        ASSERT_TRUE(quick);
        EXPECT_TRUE(sameTree(*quick, Json::parseExactly(text)));
    }
    // What has no value is the exact parser's to refuse.
    for (const std::string& text :
         {std::string("[1e99999999999999999999]"), std::string("[1e400]"), std::string("[1e-99999999999999999999 2]"),
          std::string("[1e-99999999999999999999x]")}) {
        // These are either infinite or wrong after the long exponent, so the quick parser must
        // decline and leave the refusal to the exact parser.
        SCOPED_TRACE(text);
        EXPECT_FALSE(quickly(text));
    }
}

// Every single-byte change of a service-like document, and random cuts of it: whatever either
// parser makes of them, parse() is the exact parser.
TEST(QuickParse, AgreesWithTheExactParserOnDamagedDocuments) {
    // Service-shaped sample containing escapes, a fractional negative exponent, literals and
    // nested containers.
    const std::string sample =
        R"({"meta":{"dataVersion":"2024-05-01.1","collectedAt":"2024-05-01T12:00:00.000Z","dataTier":"sandbox"},)"
        R"("items":[{"id":"T\u00e91","n":[-0.5e-3,12,1e2],"ok":true,"no":null,"q":{"value":"1.25","k":"a\"b"}}],)"
        R"("nextCursor":"c-2"})";
    // Structural characters, a quote, a backslash, a space, number characters, first letters of
    // the literals, a tab, a control byte, and two bytes that break UTF-8 when they stand alone.
    const std::string replacements = "{}[]:,\"\\ 0-.eE+tfn\t\x01\x80\xC3";
    // For each position: every replacement of the byte there, then the prefix that ends just
    // before it (empty when at is 0), then the sample with that byte deleted.
    for (std::size_t at = 0; at < sample.size(); ++at) {
        for (const char replacement : replacements) {
            std::string damaged = sample;
            damaged[at] = replacement;
            expectOneParse(damaged);
        }
        expectOneParse(sample.substr(0, at));
        expectOneParse(sample.substr(0, at) + sample.substr(at + 1));
    }
}

// Random documents, most of them damaged in a few places, from a fixed seed.
class RandomDocument {
public:
    // A fixed seed makes every run produce the same sequence of documents.
    explicit RandomDocument(std::uint32_t seed) : random_(seed) {}

    // Builds a valid document, then applies 0 to 3 edits. Each edit replaces, inserts or deletes
    // one significant character at a random position. When the edit count is 0, the document stays
    // undamaged.
    std::string next() {
        std::string text = value(0);
        const int edits = pick(4);
        // Stops once the text is empty, because pick needs a bound of at least 1 to choose a
        // position.
        for (int i = 0; i < edits && !text.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(text.size())));
            static const std::string significant = "{}[]:,\"\\ 0-.eE+tfnu\x01\x80\xE2";
            const char c = significant[static_cast<std::size_t>(pick(static_cast<int>(significant.size())))];
            switch (pick(3)) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                default:
                    text.erase(at, 1);
                    break;
            }
        }
        return text;
    }

private:
    // Uniform in 0 to bound-1; the bound must be at least 1.
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    // Below depth 4 there are eight choices: case 6 is an array and 7 an object. At depth 4 only 0
    // to 5 are drawn, all of them scalars, so containers nest at most 4 levels below the top
    // value. Strings take three of the choices.
    std::string value(int depth) {
        switch (pick(depth < 4 ? 8 : 6)) {
            case 0:
                return "null";
            case 1:
                return pick(2) ? "true" : "false";
            case 2:
                return number();
            case 3:
            case 4:
            case 5:
                return text();
            case 6: {
                std::string out = "[";
                // 0 to 4 elements, with commas only between them.
                for (int i = 0, n = pick(5); i < n; ++i) out += (i ? "," : "") + value(depth + 1);
                return out + "]";
            }
            default: {
                std::string out = "{";
                // Keys come from text(), so they can carry escapes, raw UTF-8 and invalid
                // surrogates just as values can.
                for (int i = 0, n = pick(5); i < n; ++i) out += (i ? "," : "") + text() + ":" + value(depth + 1);
                return out + "}";
            }
        }
    }

    // The int64 edges, a number beyond int64, and numbers that overflow or underflow a double.
    std::string number() {
        static const std::vector<std::string> pieces{"0",
                                                     "-0",
                                                     "7",
                                                     "-12",
                                                     "9223372036854775807",
                                                     "9223372036854775808",
                                                     "1.5",
                                                     "-0.25",
                                                     "1e2",
                                                     "2.5E-3",
                                                     "1e400",
                                                     "1e-400",
                                                     "0.1",
                                                     "123456789012345678901234567890"};
        return pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
    }

    // 0 to 3 pieces joined between quotes. A lone high surrogate piece makes the string invalid
    // unless the next piece happens to start with a low surrogate escape.
    std::string text() {
        static const std::vector<std::string> pieces{"a",
                                                     "key",
                                                     "\\n",
                                                     "\\\"",
                                                     "\\u00e9",
                                                     "\\ud83d\\ude00",
                                                     "\\ud800",
                                                     "\xC3\xA9",
                                                     "x/y",
                                                     "exactly-15-byte",
                                                     "2024-05-01T12:00:00.000Z"};
        std::string out = "\"";
        for (int i = 0, n = pick(4); i < n; ++i)
            out += pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
        return out + "\"";
    }

    // Shared by pick and so by every generator method: the order of pick calls alone determines
    // each document.
    std::mt19937 random_;
};

// 3000 documents from one seed, each checked with expectOneParse.
TEST(QuickParse, AgreesWithTheExactParserOnRandomDocuments) {
    RandomDocument documents(20240501);
    for (int i = 0; i < 3000; ++i) {
        std::string text = documents.next();
        // An edit can leave a number, a literal or a stray character first, such as "7"; wrapping
        // it gives "[7]".
        if (text.front() != '[' && text.front() != '{')
            text.insert(0, "[").append("]");  // the quick parser's kind of top
        expectOneParse(text);
    }
}

}  // namespace

/*
 * Tests HTTPFields, an ordered list of name/value lines. Lookups ignore the case of names and join
 * repeated names with ", " in arrival order. set and remove act on every line of a name. Equality
 * and hashing ignore order across names but not within one name. append and set check that names
 * are tokens and that values hold no control characters; a bad input throws RuntimeError and
 * leaves the list as it was. The lines helper flattens a list into "name: value" strings so whole
 * lists can be compared in order.
 */
#include "platform/openapi/HTTPFields.hpp"

#include "platform/openapi/RuntimeError.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using OpenAPIRuntime::HTTPField;
using OpenAPIRuntime::HTTPFields;
using OpenAPIRuntime::RuntimeError;

// Keeps each name in the spelling it was stored with, so the tests can see which spelling set
// kept.
std::vector<std::string> lines(const HTTPFields& fields) {
    std::vector<std::string> result;
    for (const auto& field : fields) {
        result.push_back(field.name + ": " + field.value);
    }
    return result;
}

TEST(HTTPFields, ReadsNamesWithoutRegardToCaseAndJoinsLinesInArrivalOrder) {
    const HTTPFields fields{{"Cache-Control", "private"}, {"ETag", "\"v1\""}, {"cache-control", "no-store"}};

    EXPECT_EQ(fields.value("CACHE-CONTROL"), "private, no-store");
    EXPECT_EQ(fields.values("Cache-control"), (std::vector<std::string>{"private", "no-store"}));
    EXPECT_EQ(fields.value("etag"), "\"v1\"");
    EXPECT_EQ(fields.value("Content-Type"), std::nullopt);
    EXPECT_TRUE(fields.contains("ETAG"));
    // A match needs the whole name, not just a prefix of it.
    EXPECT_FALSE(fields.contains("ETags"));
}

TEST(HTTPFields, SetReplacesEveryFieldOfTheNameWhereTheFirstStood) {
    HTTPFields fields{{"dpop", "old-1"}, {"Accept", "application/json"}, {"DPoP", "old-2"}};

    // Both dpop lines go. The new line takes the place of the first one and the spelling passed to
    // set, so Accept stays second.
    fields.set("DPoP", "new");
    EXPECT_EQ(lines(fields), (std::vector<std::string>{"DPoP: new", "Accept: application/json"}));

    // A name not yet present is appended at the end, after the fields already there.
    fields.set("Authorization", "DPoP token");
    fields.append("Accept", "text/plain");
    EXPECT_EQ(lines(fields), (std::vector<std::string>{"DPoP: new", "Accept: application/json",
                                                       "Authorization: DPoP token", "Accept: text/plain"}));

    // remove drops both Accept lines whatever their case and keeps the other lines in order.
    fields.remove("ACCEPT");
    EXPECT_EQ(lines(fields), (std::vector<std::string>{"DPoP: new", "Authorization: DPoP token"}));
}

// One row of the equality table; equal is the expected result of comparing left and right either
// way round.
struct EqualityCase {
    const char* name;
    HTTPFields left;
    HTTPFields right;
    bool equal;
};

class HTTPFieldsEquality : public testing::TestWithParam<EqualityCase> {};

TEST_P(HTTPFieldsEquality, FollowsTheListRules) {
    const auto& given = GetParam();
    // Both operand orders are checked so the comparison is seen to be symmetric.
    EXPECT_EQ(given.left == given.right, given.equal);
    EXPECT_EQ(given.right == given.left, given.equal);
    // Equal lists must hash alike; unequal lists may still collide, so their hashes are not
    // compared.
    if (given.equal) {
        EXPECT_EQ(given.left.hashValue(), given.right.hashValue());
    }
}

// Example: {A:1, B:2, A:3} equals {B:2, A:1, A:3} because the A lines still run 1 then 3. Swapping
// A:1 and A:2 breaks the equality, and values compare with case kept.
INSTANTIATE_TEST_SUITE_P(
    Table, HTTPFieldsEquality,
    testing::Values(
        EqualityCase{"BothEmpty", {}, {}, true},
        EqualityCase{
            "OtherOrderAcrossNames", {{"A", "1"}, {"B", "2"}, {"A", "3"}}, {{"B", "2"}, {"A", "1"}, {"A", "3"}}, true},
        EqualityCase{"NameInOtherCase", {{"Content-Type", "x"}}, {{"content-type", "x"}}, true},
        EqualityCase{"SwappedLinesOfOneName", {{"A", "1"}, {"A", "2"}}, {{"A", "2"}, {"A", "1"}}, false},
        EqualityCase{"ValueInOtherCase", {{"A", "x"}}, {{"A", "X"}}, false},
        EqualityCase{"OneFieldMore", {{"A", "1"}}, {{"A", "1"}, {"B", "2"}}, false},
        EqualityCase{"OtherName", {{"A", "1"}}, {{"B", "1"}}, false}),
    TestSupport::CaseName{});

TEST(HTTPFields, RefusesValuesWithLineBreaksOrNulAndLeavesTheListAsItWas) {
    for (const std::string& value :
         {std::string("abc\rdef"), std::string("abc\nInjected: 1"), std::string("abc\0def", 7)}) {
        SCOPED_TRACE(testing::PrintToString(value));
        HTTPFields fields{{"Accept", "application/json"}};
        // Covers appending a new name, setting a new name and replacing an existing one; each must
        // throw and leave the single Accept line in place.
        for (const auto& change : std::vector<std::function<void()>>{[&] { fields.append("X-Secret", value); },
                                                                     [&] { fields.set("X-Secret", value); },
                                                                     [&] { fields.set("Accept", value); }}) {
            try {
                change();
                ADD_FAILURE() << "the value was taken";
            } catch (const RuntimeError& error) {
                EXPECT_EQ(error.kind(), RuntimeError::Kind::invalidHeaderFieldValue);
                // Each refused value starts with "abc", so finding it in the message would mean
                // the error echoes the refused value.
                EXPECT_EQ(std::string(error.what()).find("abc"), std::string::npos);
            }
            EXPECT_EQ(lines(fields), std::vector<std::string>{"Accept: application/json"});
        }
    }
}

// HTTP forbids every control character in a field value except the horizontal tab; one would
// let a token end the line early or reach the service changed.
TEST(HTTPFields, RefusesEveryControlCharacterButTabInValues) {
    for (int code = 0; code <= 0xFF; ++code) {
        const char character = static_cast<char>(code);
        // Control means 0x00 to 0x1F except tab, plus 0x7F; every byte from 0x80 to 0xFF must be
        // accepted.
        const bool isControl = (code < 0x20 && code != '\t') || code == 0x7F;
        SCOPED_TRACE(code);
        const std::string value = std::string("tok") + character + "en";
        HTTPFields appended;
        // Starts with a value, so a refused set can be seen to leave it untouched.
        HTTPFields replaced{{"Authorization", "before"}};
        if (isControl) {
            EXPECT_THROW(appended.append("Authorization", value), RuntimeError);
            EXPECT_THROW(replaced.set("Authorization", value), RuntimeError);
            EXPECT_TRUE(appended.empty());
            EXPECT_EQ(replaced.value("Authorization"), "before");
        } else {
            appended.append("Authorization", value);
            replaced.set("Authorization", value);
            EXPECT_EQ(appended.value("Authorization"), value);
            EXPECT_EQ(replaced.value("Authorization"), value);
        }
    }
}

TEST(HTTPFields, NamesMustBeTokens) {
    // Each name breaks the token rule: empty, a space, a colon, a line break, bytes above 0x7F,
    // parentheses, a slash.
    for (const std::string name : {"", "Two Words", "Colon:", "Line\r\nBreak", "Na\xC3\xAFve", "(comment)", "a/b"}) {
        SCOPED_TRACE(name);
        HTTPFields fields;
        try {
            fields.append(name, "value");
            ADD_FAILURE() << "the name was taken";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.kind(), RuntimeError::Kind::invalidHeaderFieldName);
        }
        // set must refuse the same names; this line does not check which kind of error it throws.
        EXPECT_THROW(fields.set(name, "value"), RuntimeError);
        EXPECT_TRUE(fields.empty());
    }
    HTTPFields fields;
    // The name holds every non-alphanumeric token character plus the edge digits and letters. The
    // value shows that tab, spaces and bytes above 0x7F pass.
    fields.append("!#$%&'*+-.^_`|~09AZaz", "tab\tand \xC3\xA4 are fine");
    EXPECT_EQ(fields.size(), 1U);
}

}  // namespace

/*
 * Table-driven test that feeds raw response header lines to ResponseHeaderCollector in order and
 * compares its fields, rendered as "name=value". The cases check several rules: values are
 * trimmed, repeated names are kept with their own spelling, and 1xx interim responses are dropped.
 * Lines after the final response's blank line are ignored, and malformed lines are skipped.
 */
#include "platform/urlsession/ResponseHeaderCollector.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CollectorCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> expected;  // "name=value"
};

class ResponseHeaderCollector : public testing::TestWithParam<CollectorCase> {};

// Rendering each field as one string makes the comparison cover order, duplicates and empty values
// at once.
TEST_P(ResponseHeaderCollector, KeepsTheWellFormedFieldsOfTheFinalResponse) {
    UrlSession::ResponseHeaderCollector collector;
    for (const auto& line : GetParam().lines) {
        collector.addLine(line);
    }

    std::vector<std::string> fields;
    for (const auto& field : collector.fields()) {
        fields.push_back(field.name + "=" + field.value);
    }
    EXPECT_EQ(fields, GetParam().expected);
}

// The MalformedLinesSkipped case builds one line with an explicit length of 10, so the embedded
// NUL byte stays in the string instead of ending it.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseHeaderCollector,
    testing::ValuesIn(std::vector<CollectorCase>{
        {"ValuesTrimmedAndRepeatedNamesKept",
         {"HTTP/1.1 200 OK\r\n", "ETag:  \"v1\" \t\r\n", "Vary: a\r\n", "vary: b\r\n", "X-Empty:\r\n", "\r\n"},
         {"ETag=\"v1\"", "Vary=a", "vary=b", "X-Empty="}},
        {"InterimResponsesDropped",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 103 Early Hints\r\n", "Link: </a>\r\n", "\r\n",
          "HTTP/1.1 200 OK\r\n", "X-Final: yes\r\n", "\r\n"},
         {"X-Final=yes"}},
        {"TrailersIgnored", {"HTTP/1.1 200 OK\r\n", "A: 1\r\n", "\r\n", "Checksum: 5\r\n", "\r\n"}, {"A=1"}},
        {"MalformedLinesSkipped",
         {"HTTP/2 200\r\n", "no colon\r\n", "Bad Name: 1\r\n", " folded: 2\r\n", ": no name\r\n",
          std::string("Nul: a\0b\r\n", 10), "Esc: a\x1b[2Jb\r\n", "Good: 3\r\n", "\r\n"},
         {"Good=3"}},
    }),
    TestSupport::CaseName{});

}  // namespace

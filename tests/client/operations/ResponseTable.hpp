#pragma once

#include "tests/client/operations/Exchanges.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

// One table of responses per operation family, each row a response and what the operation must
// make of it: the case it chooses, or the failure of its first broken rule.
struct ResponseCase {
    const char* name;
    Exchanges::Reading read;
    int status;
    OpenAPIRuntime::HTTPFields fields;
    std::optional<std::string> body;
    testing::Matcher<std::string> outcome;
};

void PrintTo(const ResponseCase& entry, std::ostream* out);

class ResponseTable : public testing::TestWithParam<ResponseCase> {};

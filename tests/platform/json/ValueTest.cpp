#include "platform/json/Value.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

namespace {

using Json::Array;
using Json::Object;
using Json::Value;

struct Comparison {
    const char* name;
    Value left;
    Value right;
    bool equal;
};

class FreeFormEquality : public testing::TestWithParam<Comparison> {};

TEST_P(FreeFormEquality, FollowsTheKindRules) {
    const Comparison& c = GetParam();
    EXPECT_EQ(c.left == c.right, c.equal);
    EXPECT_EQ(c.right == c.left, c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FreeFormEquality,
    testing::Values(
        Comparison{"integerIsNotDouble", Value(2), Value(2.0), false},
        Comparison{"boolIsNotInteger", Value(true), Value(1), false},
        Comparison{"textIsNotNumber", Value("1"), Value(1), false},
        Comparison{"zeroAndNegativeZero", Value(0.0), Value(-0.0), true},
        Comparison{"nullIsNotEmptyArray", Value(), Value(Array{}), false},
        Comparison{"emptyArrayIsNotEmptyObject", Value(Array{}), Value(Object{}), false},
        Comparison{"objectOrderDoesNotCount", Object{{"a", 1}, {"b", Array{nullptr}}},
                   Object{{"b", Array{nullptr}}, {"a", 1}}, true},
        Comparison{"objectWithAnotherKey", Object{{"a", 1}}, Object{{"b", 1}}, false},
        Comparison{"objectWithAnExtraKey", Object{{"a", 1}}, Object{{"a", 1}, {"b", 1}}, false},
        Comparison{"arrayOrderCounts", Array{1, 2}, Array{2, 1}, false},
        Comparison{"canonicallyEquivalentTexts", Value("\xC3\xA9"), Value("e\xCC\x81"), true},
        Comparison{"kelvinSignIsLetterK", Value("\xE2\x84\xAA"), Value("K"), true},
        Comparison{"caseCounts", Value("abc"), Value("ABC"), false},
        Comparison{"nothingTrimmed", Value("abc"), Value("abc "), false},
        Comparison{"equivalentKeys", Object{{"\xC3\xA9", 1}}, Object{{"e\xCC\x81", 1}}, true}),
    TestSupport::CaseName{});

}  // namespace

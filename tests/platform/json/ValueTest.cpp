/*
 * Tests Json::Value and its parts. It checks the equality rules for free-form values across kinds,
 * and for texts and object keys that are canonically equivalent, including how equivalent keys
 * inside one object collapse to one. It also checks that equality is an equivalence that hashing
 * and a write-then-parse trip preserve. Object must keep a key's first place and last value
 * whether small objects search in turn or large ones use their sorted index, through fromEntries,
 * set, copy, parse and merge. Text storage of any bytes and the lifetime of texts taken out of
 * parsed containers are tested as well.
 */
#include "platform/json/Parse.hpp"
#include "platform/json/StructuralEquality.hpp"
#include "platform/json/Value.hpp"
#include "platform/json/Write.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Json::Array;
using Json::Object;
using Json::Value;

// One row: the case name, two values, and whether they must be equal.
struct Comparison {
    const char* name;
    Value left;
    Value right;
    bool equal;
};

class FreeFormEquality : public testing::TestWithParam<Comparison> {};

// Both directions are checked, so a row also tests that equality is symmetric.
TEST_P(FreeFormEquality, FollowsTheKindRules) {
    const Comparison& c = GetParam();
    EXPECT_EQ(c.left == c.right, c.equal);
    EXPECT_EQ(c.right == c.left, c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FreeFormEquality,
    testing::Values(Comparison{"integerIsNotDouble", Value(2), Value(2.0), false},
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

// "caf\u00e9" and "cafe\u0301", and the three forms of "\u00c5": one key each, written apart.
const std::string cafeComposed = "caf\xC3\xA9";
const std::string cafeDecomposed = "cafe\xCC\x81";
// Of the three ring forms, ringAngstrom holds the key's value in an object. So in the threeForms
// row below, {composed:1, angstrom:2, decomposed:3} equals {decomposed:2}; in
// whateverTheEntryOrder both sides take 1 from the composed key whatever the other values are.
const std::string ringComposed = "\xC3\x85";
const std::string ringAngstrom = "\xE2\x84\xAB";  // the greatest of the three in bytes
const std::string ringDecomposed = "A\xCC\x8A";

// Keys of one object that are canonically equal are one key, held by the entry whose key is
// byte-wise greatest; the composed "caf\u00e9" is greater than "cafe\u0301".
INSTANTIATE_TEST_SUITE_P(
    EquivalentKeysInOneObject, FreeFormEquality,
    testing::Values(Comparison{"twoFormsAreNotTwoKeys", Object{{cafeComposed, 1}, {cafeDecomposed, 1}},
                               Object{{cafeComposed, 1}, {"b", 1}}, false},
                    Comparison{"twoFormsAreOneKey", Object{{cafeComposed, 1}, {cafeDecomposed, 1}},
                               Object{{cafeDecomposed, 1}}, true},
                    Comparison{"theGreatestKeyGivesTheValue", Object{{cafeComposed, 1}, {cafeDecomposed, 2}},
                               Object{{cafeComposed, 1}}, true},
                    Comparison{"theLesserKeyIsNotLookedAt", Object{{cafeComposed, 1}, {cafeDecomposed, 2}},
                               Object{{cafeDecomposed, 2}}, false},
                    Comparison{"whateverTheEntryOrder", Object{{cafeDecomposed, 2}, {cafeComposed, 1}},
                               Object{{cafeComposed, 1}, {cafeDecomposed, 3}}, true},
                    Comparison{"threeForms", Object{{ringComposed, 1}, {ringAngstrom, 2}, {ringDecomposed, 3}},
                               Object{{ringDecomposed, 2}}, true},
                    Comparison{"nested", Object{{"x", Object{{cafeComposed, 1}, {cafeDecomposed, 2}}}},
                               Object{{"x", Object{{cafeDecomposed, 1}}}}, true}),
    TestSupport::CaseName{});

// Equality of free-form values is an equivalence that hashing agrees with, and writing a value
// out and parsing it again gives an equal value of equal hash.
TEST(FreeFormEquality, IsAnEquivalenceThatHashingAndWritingKeep) {
    // The values pair objects whose keys are equivalent forms so equality can be crossed in every
    // combination. For example, values 1 and 2 are equal, because the composed key gives 1 in both
    // and the decomposed 2 is ignored.
    const std::vector<Value> values{
        Object{{cafeComposed, 1}, {cafeDecomposed, 1}},
        Object{{cafeComposed, 1}, {cafeDecomposed, 2}},
        Object{{cafeDecomposed, 2}, {cafeComposed, 1}},
        Object{{cafeComposed, 2}, {cafeDecomposed, 1}},
        Object{{cafeComposed, 1}, {"b", 1}},
        Object{{cafeComposed, 1}},
        Object{{cafeDecomposed, 1}},
        Object{{cafeDecomposed, 2}},
        Object{{ringComposed, 1}, {ringAngstrom, 2}, {ringDecomposed, 3}},
        Object{{ringAngstrom, 2}},
        Object{{ringComposed, 2}, {ringDecomposed, 2}},
        Object{{"x", Object{{cafeComposed, 1}, {cafeDecomposed, 2}}}, {"y", Array{Object{{ringDecomposed, 1}}}}},
        Object{{"x", Object{{cafeComposed, 1}}}, {"y", Array{Object{{ringComposed, 1}}}}},
        Object{{"b", 1}, {cafeDecomposed, 1}},
        Object{},
        Array{Object{{cafeComposed, 1}, {cafeDecomposed, 2}}},
        Array{Object{{cafeComposed, 1}}},
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Value& a = values[i];
        // For each value this checks reflexivity and a write-then-parse round trip with an equal
        // hash. For each pair it checks symmetry, and for each equal pair a matching hash and
        // agreement with every third value (transitivity), which is cubic in the value count.
        SCOPED_TRACE("value " + std::to_string(i) + ": " + Json::write(a));
        EXPECT_EQ(a, a);
        const Value again = Json::parse(Json::write(a));
        EXPECT_EQ(again, a);
        EXPECT_EQ(Json::hashValue(again), Json::hashValue(a));
        for (std::size_t j = 0; j < values.size(); ++j) {
            const Value& b = values[j];
            SCOPED_TRACE("and value " + std::to_string(j) + ": " + Json::write(b));
            EXPECT_EQ(a == b, b == a);
            if (a == b) {
                EXPECT_EQ(Json::hashValue(a), Json::hashValue(b));
                for (const Value& c : values) {
                    EXPECT_EQ(b == c, a == c) << Json::write(c);
                }
            }
        }
    }
}

TEST(FreeFormEquality, MatchesLargeObjectsWhoseKeysDifferInForm) {
    // Both objects have 20,000 non-ASCII keys, set in opposite orders and in opposite forms, so
    // equality and hashing must match them as canonical keys at a large size.
    Object composed;
    Object decomposed;
    constexpr int count = 20'000;
    for (int i = 0; i < count; ++i) {
        composed.set(cafeComposed + std::to_string(i), i);
        decomposed.set(cafeDecomposed + std::to_string(count - 1 - i), count - 1 - i);
    }
    EXPECT_EQ(Value(composed), Value(decomposed));
    EXPECT_EQ(Json::hashValue(Value(composed)), Json::hashValue(Value(decomposed)));
    // Overwriting one value in the decomposed object with -1 must break equality.
    decomposed.set(cafeDecomposed + "0", -1);
    EXPECT_NE(Value(composed), Value(decomposed));
}

}  // namespace

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// The entries an object must hold, worked out the plain way: a key stays where it first came and
// takes the value that came last.
Entries expectedEntries(const Entries& written) {
    // A quadratic reference model, written apart from Object so the two ways of building the
    // expected entries can be checked against each other.
    Entries kept;
    for (const auto& [key, value] : written) {
        // Captured by name: clang 14 (clang-tidy) cannot capture a structured binding.
        const auto found =
            std::find_if(kept.begin(), kept.end(), [&key = key](const auto& entry) { return entry.first == key; });
        if (found != kept.end()) {
            found->second = value;
        } else {
            kept.emplace_back(key, value);
        }
    }
    return kept;
}

// Reads entries in iteration order; every value in these tests is an integer, so ifInteger is
// dereferenced directly.
Entries entriesOf(const Object& object) {
    Entries held;
    for (const auto& [key, value] : object) {
        held.emplace_back(key.str(), static_cast<int>(*value.ifInteger()));
    }
    return held;
}

// `count` entries over `distinct` keys, repeats scattered.
Entries writtenEntries(int count, int distinct) {
    // Worked example: for count 12 and distinct 5, keys run key-0, key-4, key-3, key-2, key-1 and
    // then repeat, so later values overwrite earlier ones.
    Entries written;
    for (int i = 0; i < count; ++i) {
        written.emplace_back("key-" + std::to_string((i * 7919) % distinct), i);
    }
    return written;
}

void expectHolds(const Object& object, const Entries& expected) {
    // Checks order and values through iteration, then each key through find, and then that neither
    // a missing key nor the empty key is found.
    EXPECT_EQ(entriesOf(object), expected);
    for (const auto& [key, value] : expected) {
        ASSERT_NE(object.find(key), nullptr) << key;
        EXPECT_EQ(*object.find(key), Value(value)) << key;
    }
    EXPECT_EQ(object.find("absent"), nullptr);
    EXPECT_EQ(object.find(""), nullptr);
}

// One size row: the entries written and the number of distinct keys they use.
struct ObjectSize {
    const char* name;
    int count;
    int distinct;
};

class ObjectsOfEverySize : public testing::TestWithParam<ObjectSize> {};

// Small objects are searched in turn, large ones through their sorted index: both keep the first
// place and the last value of a key, however the object was built.
TEST_P(ObjectsOfEverySize, KeepTheFirstPlaceAndTheLastValueOfAKey) {
    // The same entries are built four ways (fromEntries, set one by one, a copy, and parsed text
    // with repeated keys), and each must hold the expected entries.
    const Entries written = writtenEntries(GetParam().count, GetParam().distinct);
    const Entries expected = expectedEntries(written);

    std::vector<Object::Entry> entries;
    for (const auto& [key, value] : written) entries.emplace_back(key, value);
    expectHolds(Object::fromEntries(entries), expected);

    Object setOneByOne;
    for (const auto& [key, value] : written) setOneByOne.set(key, value);
    expectHolds(setOneByOne, expected);

    // The copy must not see a key set on the original after copying.
    const Object copy = setOneByOne;
    setOneByOne.set("absent-no-more", 0);
    expectHolds(copy, expected);

    std::string text = "{";
    // The text repeats keys in written order, so the parser must apply the same first-place,
    // last-value rule.
    for (const auto& [key, value] : written)
        text += (text.size() > 1 ? ",\"" : "\"") + key + "\":" + std::to_string(value);
    expectHolds(*Json::parse(text + "}").ifObject(), expected);
}

// The small rows, with 1, 12, 16 or 17 entries, and the rows of thousands cover both ways of
// finding a key, with and without repeats.
INSTANTIATE_TEST_SUITE_P(Sizes, ObjectsOfEverySize,
                         testing::Values(ObjectSize{"one", 1, 1}, ObjectSize{"fewWithRepeats", 12, 5},
                                         ObjectSize{"sixteen", 16, 16}, ObjectSize{"seventeen", 17, 17},
                                         ObjectSize{"manyRepeatsOfFewKeys", 200, 9},
                                         ObjectSize{"largeWithRepeats", 3000, 1000}, ObjectSize{"large", 5000, 5000}),
                         TestSupport::CaseName{});

// One merge row: the entries set on the object first, and the entries merged into it.
struct MergeCase {
    const char* name;
    Entries into;
    Entries from;
};

// Example: numbered("k", 3, 6) gives k3 through k8 with the values 3 through 8.
Entries numbered(const std::string& prefix, int first, int count) {
    Entries entries;
    for (int i = first; i < first + count; ++i) entries.emplace_back(prefix + std::to_string(i), i);
    return entries;
}

class ObjectMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(ObjectMerge, IsSettingEachEntryInTurn) {
    Object merged;
    Object expected;
    for (const auto& [key, value] : GetParam().into) {
        merged.set(key, value);
        expected.set(key, value);
    }
    Object from;
    for (const auto& [key, value] : GetParam().from) {
        // Negated values make overwrites visible. In smallOverlapping, k3 to k5 keep their places
        // but take -3 to -5, and k6 to k8 are appended.
        from.set(key, -value);
        expected.set(key, -value);
    }
    // The merged result must match the result of setting each entry of from in turn.
    merged.merge(from);
    expectHolds(merged, entriesOf(expected));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ObjectMerge,
                         testing::Values(MergeCase{"intoEmpty", {}, numbered("k", 0, 40)},
                                         MergeCase{"fromEmpty", numbered("k", 0, 40), {}},
                                         MergeCase{"smallOverlapping", numbered("k", 0, 6), numbered("k", 3, 6)},
                                         MergeCase{"crossingTheIndexSize", numbered("k", 0, 10), numbered("j", 0, 10)},
                                         MergeCase{"largeIntoSmall", numbered("k", 0, 5), numbered("k", 0, 2000)},
                                         MergeCase{"smallIntoLarge", numbered("k", 0, 2000), numbered("j", 0, 5)},
                                         MergeCase{"largeSameKeys", numbered("k", 0, 2000), numbered("k", 0, 2000)},
                                         MergeCase{"largeDisjoint", numbered("k", 0, 2000), numbered("j", 0, 2000)}),
                         TestSupport::CaseName{});

TEST(Text, HoldsAnyBytesInPlaceOrApart) {
    // Covers an empty text, short texts, lengths 15 and 16, NUL bytes inside both short and long
    // texts, and a 100,000-byte text; each must survive copy, move and assignment unchanged.
    for (const std::string& bytes :
         {std::string(), std::string("a"), std::string(15, 'x'), std::string(16, 'y'), std::string("nul\0inside", 10),
          std::string("long\0with nul inside", 20), std::string(100'000, 'z')}) {
        SCOPED_TRACE(bytes.size());
        const Json::Text text(bytes);
        EXPECT_EQ(text.view(), bytes);
        Json::Text copy = text;
        Json::Text moved = std::move(copy);
        EXPECT_EQ(moved.view(), bytes);
        moved = text;
        EXPECT_EQ(moved, text);
        EXPECT_EQ(Value(text).ifString()->view(), bytes);
    }
    EXPECT_LT(Json::Text("a"), Json::Text("b"));
    EXPECT_LT(Json::Text("\x7F"), Json::Text("\xC3\xA9"));  // bytes compare unsigned
}

}  // namespace

namespace {

// A parsed container holds its longer texts in its own allocation: whatever leaves it, or
// outlives it, carries its bytes along.
TEST(ParsedContainers, TextsTakenOutOfThemKeepTheirBytes) {
    // The 40-byte key and the long text are longer than the short texts above, so they are the
    // longer texts held in the parsed container's own allocation.
    const std::string longKey(40, 'k');
    const std::string longText = "collectors/broker/trades.json and then some";
    const std::string text = R"({")" + longKey + R"(":")" + longText + R"(","list":[")" + longText + R"(",1],"n":2})";

    // These are declared outside the block so they outlive the parsed value and its allocation.
    Value taken;
    Value copied;
    Value element;
    Object grown;
    {
        Value parsed = Json::parse(text);
        Object& object = *parsed.ifObject();
        // The copy is taken before any change, so it must still hold the long key and text once
        // the original is gone.
        grown = object;
        taken = std::move(*object.find(longKey));
        copied = *object.find("list");
        element = std::move((*object.find("list")->ifArray())[0]);
        for (int i = 0; i < 40; ++i) object.set("more-" + std::to_string(i), i);  // grows into a new allocation
        // Moving the first element out leaves null in its place in the array.
        EXPECT_EQ(*object.find("list"), Value(Array{nullptr, 1}));
        EXPECT_NE(object.find(longKey), nullptr);
        // Even after growth, the first entry keeps its place and its key bytes.
        EXPECT_EQ(object.begin()->first.view(), longKey);
    }
    // The parsed value has been destroyed by now, so each of these must still carry its own bytes.
    EXPECT_EQ(taken, Value(longText));
    EXPECT_EQ(copied, Value(Array{longText, 1}));
    EXPECT_EQ(element, Value(longText));
    EXPECT_EQ(grown.begin()->first.view(), longKey);
    EXPECT_EQ(*grown.find(longKey), Value(longText));
}

}  // namespace

namespace {

// Large objects compare through their indexes; small ones and keys that are not ASCII through
// their canonical entries. The rules are the same.
TEST(FreeFormEquality, HoldsForObjectsOfEverySize) {
    // Counts 3, 16, 17 and 3000 take objects through both the small comparison and the comparison
    // by index.
    for (const int count : {3, 16, 17, 3000}) {
        SCOPED_TRACE(count);
        Object inOrder;
        Object reversed;
        for (int i = 0; i < count; ++i) {
            inOrder.set("key-" + std::to_string(i), i);
            reversed.set("key-" + std::to_string(count - 1 - i), count - 1 - i);
        }
        EXPECT_EQ(inOrder, reversed);
        EXPECT_EQ(Json::hashValue(Value(inOrder)), Json::hashValue(Value(reversed)));

        Object otherValue = reversed;
        otherValue.set("key-0", -1);
        EXPECT_NE(inOrder, otherValue);

        Object otherKey;
        for (const auto& [key, value] : reversed)
            otherKey.set(key.view() == "key-0" ? Json::Text("key-x") : key, value);
        EXPECT_NE(inOrder, otherKey);

        Object oneMore = reversed;
        oneMore.set("key-more", 0);
        // Both directions are checked, since one side then has an extra key.
        EXPECT_NE(inOrder, oneMore);
        EXPECT_NE(oneMore, inOrder);

        // The Kelvin sign is canonically the letter K.
        Object kelvin = reversed;
        Object letter = inOrder;
        // Adding this key makes the keys not all ASCII, which moves the comparison to canonical
        // entries.
        kelvin.set("\xE2\x84\xAA", 1);
        letter.set("K", 1);
        EXPECT_EQ(kelvin, letter);
        EXPECT_EQ(letter, kelvin);
    }
}

}  // namespace

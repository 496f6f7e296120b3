/*
 * Tests structural hashing and equality of coded values. feedValue walks a record, variant or
 * free-form value and feeds primitive items to a hasher; here RecordingHasher captures the
 * sequence of items so it can be compared exactly. valuesEqual and hashValue are checked against
 * the same rules: texts compare in canonical form, absent differs from empty, object key order is
 * ignored, and array order and length count. The fixtures mirror the record coding tests, with
 * enumerations backed by text and by integers and an allOf record.
 */
#include "platform/json/Parse.hpp"
#include "platform/json/StructuralEquality.hpp"

#include "tests/support/RecordingHasher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Fixture {

enum class Tier { synthetic, sandbox };
constexpr std::array<Json::EnumCase<Tier, std::string_view>, 2> enumerationCases(Tier) {
    return {{{Tier::synthetic, "synthetic"}, {Tier::sandbox, "sandbox"}}};
}
enum class Grouping { market };
constexpr std::array<Json::EnumCase<Grouping, std::string_view>, 1> enumerationCases(Grouping) {
    return {{{Grouping::market, "market"}}};
}
enum class Lifetime { _600 };
constexpr std::array<Json::EnumCase<Lifetime, std::int64_t>, 1> enumerationCases(Lifetime) {
    return {{{Lifetime::_600, 600}}};
}

struct Leaf {
    std::string id;
    std::optional<std::string> symbol;
    Grouping grouping{};
    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Leaf::id, "id"), Json::field(&Leaf::symbol, "symbol"),
                           Json::field(&Leaf::grouping, "grouping"));
    }
};

struct Page {
    Time::Instant at{};
    Tier tier{};
    std::vector<Leaf> items;
    bool flag = false;
    std::int64_t count = 0;
    Lifetime lifetime{};
    Json::Value figure;
    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Page::at, "at"), Json::field(&Page::tier, "tier"),
                           Json::field(&Page::items, "items"), Json::field(&Page::flag, "flag"),
                           Json::field(&Page::count, "count"), Json::field(&Page::lifetime, "lifetime"),
                           Json::field(&Page::figure, "figure"));
    }
};

struct Money {
    Json::Value value1;
    Json::Value value2;
    static constexpr auto jsonShape() { return Json::allOf(&Money::value1, &Money::value2); }
};

}  // namespace Fixture

namespace {

using TestSupport::Feed;
using TestSupport::RecordingHasher;

// Runs feedValue into a fresh recording hasher and returns the items in the order they were fed.
template <class T>
std::vector<Feed> feedsOf(const T& value) {
    RecordingHasher hasher;
    Json::feedValue(hasher, value);
    return hasher.feeds;
}

TEST(StructuralHashing, FeedsMembersInDeclarationOrderWithoutFraming) {
    // Leaf values are given as id, symbol and grouping, where {} selects the first Grouping case,
    // and figure is parsed free-form JSON.
    const Fixture::Page page{Time::instantFromMilliseconds(1500),
                             Fixture::Tier::sandbox,
                             {{"a", std::nullopt, {}}, {"b", "", {}}},
                             true,
                             7,
                             {},
                             Json::parse(R"({"value":"1.00","b":[null,2.5],"a":false})")};
    // Trace: the date is fed as 1500 milliseconds and the tier as its raw text. The vector feeds
    // its count 2, then for each leaf: the id, an optional byte (0 when absent, 1 then the text
    // when present), and the grouping text. Then flag as byte 1, count 7, and lifetime as raw
    // value 600. The free-form figure feeds sorted keys, false as byte 0, nothing for null, and
    // 2.5 as its bit pattern.
    EXPECT_THAT(feedsOf(page),
                testing::ElementsAre(Feed::integer(1500), Feed::text_("sandbox"), Feed::integer(2),  //
                                     Feed::text_("a"), Feed::byte(0), Feed::text_("market"),         //
                                     Feed::text_("b"), Feed::byte(1), Feed::text_(""), Feed::text_("market"),
                                     Feed::byte(1), Feed::integer(7), Feed::integer(600),
                                     // free-form: keys sorted, no counts, nothing for null
                                     Feed::text_("a"), Feed::byte(0), Feed::text_("b"),
                                     Feed::doubleBits(std::bit_cast<std::uint64_t>(2.5)), Feed::text_("value"),
                                     Feed::text_("1.00")));
}

TEST(StructuralHashing, FeedsTaggedUnionsByCasePositionAndTextsCanonically) {
    using Union = std::variant<std::string, std::int64_t>;
    // The case position comes first: int64 is index 1 of the variant, so 4 is fed as 1 then 4.
    EXPECT_THAT(feedsOf(Union{std::int64_t{4}}), testing::ElementsAre(Feed::integer(1), Feed::integer(4)));
    // The decomposed text is fed as its composed bytes, and negative zero is fed with the bits of
    // positive zero, so equal values feed alike.
    EXPECT_THAT(feedsOf(Union{std::string("e\xCC\x81")}),
                testing::ElementsAre(Feed::integer(0), Feed::text_("\xC3\xA9")));
    EXPECT_THAT(feedsOf(Json::Value(-0.0)), testing::ElementsAre(Feed::doubleBits(0)));
}

TEST(StructuralEquality, FollowsTheRulesOfEachKind) {
    const Fixture::Leaf plain{"x", std::nullopt, {}};
    EXPECT_TRUE(Json::valuesEqual(plain, Fixture::Leaf{"x", std::nullopt, {}}));
    // The optional symbol tells an absent value from an empty text, as in the byte 0 and byte 1
    // cases of the feed test.
    EXPECT_FALSE(Json::valuesEqual(plain, Fixture::Leaf{"x", "", {}}));  // absent differs from empty
    EXPECT_TRUE(Json::valuesEqual(Fixture::Leaf{"\xC3\xA9", {}, {}}, Fixture::Leaf{"e\xCC\x81", {}, {}}));
    // Canonical equivalence does not fold case.
    EXPECT_FALSE(Json::valuesEqual(Fixture::Leaf{"abc", {}, {}}, Fixture::Leaf{"ABC", {}, {}}));

    const Fixture::Money money{Json::Object{{"a", 1}, {"b", 2}}, Json::Object{{"b", 2}, {"a", 1}}};
    // The two allOf parts hold the same keys in different orders, and swapping the parts still
    // compares equal.
    EXPECT_TRUE(Json::valuesEqual(money, Fixture::Money{money.value2, money.value1}));
    // A part missing a key makes the records unequal.
    EXPECT_FALSE(Json::valuesEqual(money, Fixture::Money{money.value1, Json::Object{{"a", 1}}}));

    const std::vector<Fixture::Leaf> two{plain, plain};
    // Vectors of different lengths differ even though they hold the same leaf.
    EXPECT_FALSE(Json::valuesEqual(two, std::vector<Fixture::Leaf>{plain}));
    EXPECT_TRUE(Json::valuesEqual(two, two));
}

TEST(StructuralHashing, EqualValuesHashAlike) {
    // Each pair must first compare equal, then hash alike both with the default seed and with seed
    // 42.
    const std::vector<std::pair<Json::Value, Json::Value>> equalPairs{
        {Json::parse(R"({"a":1,"b":[true,"x"]})"), Json::parse(R"({"b":[true,"x"],"a":1})")},
        {Json::Value(0.0), Json::Value(-0.0)},
        {Json::Value("\xC3\xA9"), Json::Value("e\xCC\x81")}};
    for (const auto& [left, right] : equalPairs) {
        ASSERT_EQ(left, right);
        EXPECT_EQ(Json::hashValue(left), Json::hashValue(right));
        EXPECT_EQ(Json::hashValue(left, 42), Json::hashValue(right, 42));
    }
    // Null, [] and {} differ yet feed nothing, so they hash alike.
    EXPECT_EQ(Json::hashValue(Json::Value()), Json::hashValue(Json::Value(Json::Array{})));
    EXPECT_EQ(Json::hashValue(Json::Value()), Json::hashValue(Json::Value(Json::Object{})));
    // The test expects one text to hash differently from the same letters split across an array.
    EXPECT_NE(Json::hashValue(Json::Value("ab")), Json::hashValue(Json::Value(Json::Array{"a", "b"})));
    // The second argument is a seed, and a different seed must change the hash of the same value.
    EXPECT_NE(Json::hashValue(Json::Value(1)), Json::hashValue(Json::Value(1), 1));
}

}  // namespace

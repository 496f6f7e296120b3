/*
 * Tests how records are decoded from JSON values and encoded back, with each record's jsonShape
 * describing its members. The fixture records cover required, optional, nested and array members,
 * enumerations backed by text and by integers, free-form values, dates coded through a
 * DateTranscoder passed by pointer, and booleans. They also include a record that ignores unknown
 * keys and one built from two parts with allOf. A table of refusals checks the error kind and
 * coding path of the first failure. Further tests cover declaration order, the unknown-key
 * message, round trips, how allOf parts merge, and the enumeration helpers.
 */
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include <gmock/gmock.h>
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <charconv>

// Small records that use every kind of member the coding rules know.
namespace Fixture {

// Raw values are texts, and "dark red" shows that a raw value need not match its case name; the
// table expects matching to be exact, case-sensitive and untrimmed.
enum class Colour { red, darkRed };
constexpr std::array<Json::EnumCase<Colour, std::string_view>, 2> enumerationCases(Colour) {
    return {{{Colour::red, "red"}, {Colour::darkRed, "dark red"}}};
}

// Backed by integers: 2 is the only known raw value, so the table expects 3 to be dataCorrupted
// and the text "2" to be typeMismatch.
enum class Version { _2 };
constexpr std::array<Json::EnumCase<Version, std::int64_t>, 1> enumerationCases(Version) {
    return {{{Version::_2, 2}}};
}

// The shape is keyed, so unknown keys inside Inner are refused (see nestedUnknownKey and the
// strict-check test); code is required and note may be absent.
struct Inner {
    std::string code;
    std::optional<std::string> note;
    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Inner::code, "code"), Json::field(&Inner::note, "note"));
    }
};

struct Sample {
    std::string name;
    std::optional<std::int64_t> count;
    Inner inner;
    std::vector<Inner> items;
    Colour colour{};
    Json::Value extra;
    std::optional<Time::Instant> at;
    Version version{};
    bool flag = false;
    // The tests rely on this order: decoding reports the first failing member in it, and encoding
    // writes members in it.
    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Sample::name, "name"), Json::field(&Sample::count, "count"),
                           Json::field(&Sample::inner, "inner"), Json::field(&Sample::items, "items"),
                           Json::field(&Sample::colour, "colour"), Json::field(&Sample::extra, "extra"),
                           Json::field(&Sample::at, "at"), Json::field(&Sample::version, "version"),
                           Json::field(&Sample::flag, "flag"));
    }
};

// Unknown keys are skipped here, but the test below expects a missing "code" or a non-text "code"
// to still fail.
struct Loose {
    std::string code;
    static constexpr auto jsonShape() { return Json::keyedIgnoringUnknownKeys(Json::field(&Loose::code, "code")); }
};

struct Both {
    Json::Value value1;
    Json::Value value2;
    // Decoding gives each part the whole value; encoding writes both parts into one place, with
    // the later part winning.
    static constexpr auto jsonShape() { return Json::allOf(&Both::value1, &Both::value2); }
};

// Dates as "ms:<count>"; anything else fails with a failure of its own type.
struct RefusedDate : std::exception {};
// Worked example: an instant of 1500 ms encodes to "ms:1500", and decode reads the digits after
// the three-character prefix back into 1500 ms.
class MillisecondDates final : public Json::DateTranscoder {
public:
    std::string encode(Time::Instant instant) const override {
        return "ms:" + std::to_string(Time::millisecondsSinceEpoch(instant));
    }
    Time::Instant decode(std::string_view text) const override {
        std::int64_t count = 0;
        // Text without the prefix, such as "yesterday", fails starts_with; a prefix followed by no
        // digits fails from_chars. Either way the result is RefusedDate.
        if (!text.starts_with("ms:") ||
            std::from_chars(text.data() + 3, text.data() + text.size(), count).ec != std::errc{}) {
            // RefusedDate is not a DecodingError; TheDateCodingsFailurePassesThroughUnchanged
            // expects it to leave decode as it was thrown.
            throw RefusedDate{};
        }
        return Time::instantFromMilliseconds(count);
    }
};

}  // namespace Fixture

namespace {

using Json::DecodingError;
using Kind = Json::DecodingError::Kind;

// Shared by every test that decodes or encodes Sample, because Sample has a date member; Inner,
// Loose and Both are coded without a transcoder.
const Fixture::MillisecondDates dates;

// A valid sample with one member replaced (or removed, when `replacement` is empty).
std::string sampleWith(const std::string& key, const std::string& replacement) {
    // The base sample has every member valid, with its date in the transcoder's "ms:" form, so a
    // refusal comes only from the replaced member.
    Json::Object object = *Json::parse(R"({"name":"n","count":3,"inner":{"code":"c"},
        "items":[{"code":"a"},{"code":"b","note":"x"}],"colour":"dark red","extra":{"k":[1]},
        "at":"ms:1500","version":2,"flag":true})")
                               .ifObject();
    Json::Object result;
    // Rebuilding key by key keeps the base order, so a replaced member keeps its place. Example:
    // sampleWith("extra", "") drops "extra", and sampleWith("count", "null") keeps "count" second
    // with a null value.
    for (auto& [k, v] : object) {
        if (k != key) {
            result.set(k, v);
        } else if (!replacement.empty()) {
            result.set(k, Json::parse(replacement));
        }
    }
    // A key that the base lacks is appended after all the others; the table uses this to add
    // unknown keys such as "zeta".
    if (object.find(key) == nullptr) {
        result.set(key, Json::parse(replacement));
    }
    return Json::write(result);
}

// One table row: the case name, the JSON text, the expected error kind, and the coding path of
// keys and array indices, where an empty path means the top-level value.
struct Refusal {
    const char* name;
    std::string json;
    Kind kind;
    Json::CodingPath path;
};

class RecordDecodingRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(RecordDecodingRefuses, WithTheKindAndPathOfTheFirstFailure) {
    const Refusal& refusal = GetParam();
    try {
        (void)Json::decode<Fixture::Sample>(Json::parse(refusal.json), &dates);
        // Reaching this line means the input was accepted, which fails the row.
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), refusal.kind) << error.what();
        EXPECT_EQ(error.codingPath(), refusal.path) << error.what();
    }
}

// Rows separate the kinds: a null where a value is required is valueNotFound, the wrong JSON kind
// is typeMismatch, and a value of the right kind that is not acceptable (7.25 as an integer, an
// unknown case, an unknown key) is dataCorrupted. Array paths carry the element index, as in
// {"items", 1, "code"}.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordDecodingRefuses,
    testing::Values(
        Refusal{"topNull", "null", Kind::valueNotFound, {}}, Refusal{"topArray", "[]", Kind::typeMismatch, {}},
        Refusal{"emptyObjectMissesTheFirstMember", "{}", Kind::keyNotFound, {"name"}},
        Refusal{"missingKeyBeatsUnknownKey", R"({"zzz":1})", Kind::keyNotFound, {"name"}},
        Refusal{"requiredNull", sampleWith("name", "null"), Kind::valueNotFound, {"name"}},
        Refusal{"requiredWrongKind", sampleWith("name", "5"), Kind::typeMismatch, {"name"}},
        Refusal{"optionalWrongKind", sampleWith("count", R"("5")"), Kind::typeMismatch, {"count"}},
        Refusal{"fractionIsNoInteger", sampleWith("count", "7.25"), Kind::dataCorrupted, {"count"}},
        Refusal{"trueIsNoNumber", sampleWith("count", "true"), Kind::typeMismatch, {"count"}},
        Refusal{
            "nestedUnknownKey", sampleWith("inner", R"({"code":"c","x":null})"), Kind::dataCorrupted, {"inner", "x"}},
        Refusal{"arrayElementMissingKey",
                sampleWith("items", R"([{"code":"a"},{"note":"n"}])"),
                Kind::keyNotFound,
                {"items", 1, "code"}},
        Refusal{"arrayNull", sampleWith("items", "null"), Kind::valueNotFound, {"items"}},
        Refusal{"arrayOfWrongKind", sampleWith("items", "{}"), Kind::typeMismatch, {"items"}},
        Refusal{"elementNull", sampleWith("items", "[null]"), Kind::valueNotFound, {"items", 0}},
        Refusal{"enumerationCaseCounts", sampleWith("colour", R"("Red")"), Kind::dataCorrupted, {"colour"}},
        Refusal{"enumerationNothingTrimmed", sampleWith("colour", R"("red ")"), Kind::dataCorrupted, {"colour"}},
        Refusal{"enumerationWrongKind", sampleWith("colour", "1"), Kind::typeMismatch, {"colour"}},
        Refusal{"requiredFreeFormAbsent", sampleWith("extra", ""), Kind::keyNotFound, {"extra"}},
        Refusal{"dateOfWrongKind", sampleWith("at", "1500"), Kind::typeMismatch, {"at"}},
        Refusal{"integerEnumerationOtherValue", sampleWith("version", "3"), Kind::dataCorrupted, {"version"}},
        Refusal{"integerEnumerationAsText", sampleWith("version", R"("2")"), Kind::typeMismatch, {"version"}},
        Refusal{"booleanFromNumber", sampleWith("flag", "1"), Kind::typeMismatch, {"flag"}},
        Refusal{"unknownKeyHoldingNull", sampleWith("zeta", "null"), Kind::dataCorrupted, {"zeta"}}),
    TestSupport::CaseName{});

// "flag" comes first in the text, but the error still names "name", so members are checked in the
// order the shape declares them, not the order the text lists them.
TEST(RecordDecoding, TheFirstFailureInDeclarationOrderWins) {
    // "name" and "flag" are both wrong; "name" is declared first.
    const std::string json = R"({"flag":1,"name":2,"count":3})";
    try {
        (void)Json::decode<Fixture::Sample>(Json::parse(json), &dates);
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPath(), Json::CodingPath{"name"});
    }
}

TEST(RecordDecoding, TheStrictCheckCountsUnknownKeysAndNamesTheSmallest) {
    // The description counts every unknown key, while the path names the byte-wise smallest one.
    // In the third row "B" wins over "b" and over the escaped non-ASCII key, because uppercase
    // ASCII sorts before lowercase and multi-byte UTF-8 sorts after both.
    for (const auto& [extraKeys, expectedKey, expectedDescription] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {R"("zeta":1)", "zeta", "Additional properties are disabled, but found 1 unknown keys during decoding"},
             {R"("zeta":1,"alpha":null)", "alpha",
              "Additional properties are disabled, but found 2 unknown keys during decoding"},
             {R"("b":1,"B":1,"\u00e9":1)", "B",
              "Additional properties are disabled, but found 3 unknown keys during decoding"}}) {
        SCOPED_TRACE(extraKeys);
        std::string json = R"({"code":"c",)" + extraKeys + "}";
        try {
            (void)Json::decode<Fixture::Inner>(Json::parse(json));
            FAIL();
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), Kind::dataCorrupted);
            EXPECT_EQ(error.codingPath(), Json::CodingPath{expectedKey});
            EXPECT_EQ(error.description(), expectedDescription);
        }
    }
}

TEST(RecordDecoding, ReadsEveryKindOfMember) {
    // With "count" set to null, the optional decodes as absent rather than failing.
    const auto sample = Json::decode<Fixture::Sample>(Json::parse(sampleWith("count", "null")), &dates);
    EXPECT_EQ(sample.name, "n");
    EXPECT_FALSE(sample.count.has_value());  // null is absent
    EXPECT_EQ(sample.inner.code, "c");
    ASSERT_EQ(sample.items.size(), 2u);
    EXPECT_EQ(sample.items[1].note, "x");
    EXPECT_EQ(sample.colour, Fixture::Colour::darkRed);
    // The free-form member keeps the parsed value as it stands, nested array included.
    EXPECT_EQ(sample.extra, Json::Value(Json::Object{{"k", Json::Array{1}}}));
    EXPECT_EQ(sample.at, Time::instantFromMilliseconds(1500));
    EXPECT_TRUE(sample.flag);
}

// Json::Value can itself hold null, so a null "extra" is accepted. Contrast
// requiredFreeFormAbsent, where a missing key is keyNotFound, and encoding writes the member out
// explicitly as null.
TEST(RecordDecoding, ARequiredFreeFormMemberMayHoldNullAndIsWrittenBackAsNull) {
    const auto sample = Json::decode<Fixture::Sample>(Json::parse(sampleWith("extra", "null")), &dates);
    EXPECT_TRUE(sample.extra.isNull());
    const Json::Value encoded = Json::encode(sample, &dates);
    ASSERT_NE(encoded.ifObject()->find("extra"), nullptr);
    EXPECT_TRUE(encoded.ifObject()->find("extra")->isNull());
}

TEST(RecordDecoding, TheDateCodingsFailurePassesThroughUnchanged) {
    // The transcoder's own exception type is expected here, not DecodingError.
    EXPECT_THROW((void)Json::decode<Fixture::Sample>(Json::parse(sampleWith("at", R"("yesterday")")), &dates),
                 Fixture::RefusedDate);
}

TEST(RecordDecoding, AnIgnoringRecordStillChecksTypesAndRequiredKeys) {
    // The unknown key "other" is skipped even though it holds a nested object.
    EXPECT_EQ(Json::decode<Fixture::Loose>(Json::parse(R"({"code":"c","other":{"deep":1}})")).code, "c");
    EXPECT_THROW((void)Json::decode<Fixture::Loose>(Json::parse(R"({"other":1})")), DecodingError);
    EXPECT_THROW((void)Json::decode<Fixture::Loose>(Json::parse(R"({"code":1})")), DecodingError);
}

// The absent "count" is left out entirely rather than written as null, and the absent note of the
// first item is left out as well.
TEST(RecordEncoding, WritesMembersInDeclarationOrderAndLeavesAbsentOptionalsOut) {
    const auto sample = Json::decode<Fixture::Sample>(Json::parse(sampleWith("count", "null")), &dates);
    EXPECT_EQ(Json::write(Json::encode(sample, &dates)),
              R"({"name":"n","inner":{"code":"c"},"items":[{"code":"a"},{"code":"b","note":"x"}],)"
              R"("colour":"dark red","extra":{"k":[1]},"at":"ms:1500","version":2,"flag":true})");
}

TEST(RecordEncoding, EncodingThenDecodingGivesAnEqualRecord) {
    // Starting from an absent date, the second encoding must equal the first after a trip through
    // text.
    const auto sample = Json::decode<Fixture::Sample>(Json::parse(sampleWith("at", "null")), &dates);
    const Json::Value encoded = Json::encode(sample, &dates);
    const auto again = Json::decode<Fixture::Sample>(Json::parse(Json::write(encoded)), &dates);
    EXPECT_EQ(Json::encode(again, &dates), encoded);
}

TEST(RecordEncoding, ADateWithoutADateCodingFails) {
    // A default-constructed Sample is enough; setting "at" makes the encoder need a date coding,
    // and none is passed.
    Fixture::Sample sample;
    sample.at = Time::instantFromMilliseconds(0);
    EXPECT_THROW((void)Json::encode(sample), Json::EncodingError);
}

TEST(AllOfRecord, EveryPartReadsTheWholeValueAndWritesIntoOnePlace) {
    const Json::Value object = Json::parse(R"({"value":"1.00","state":"fresh"})");
    // Both parts receive the whole object.
    const auto both = Json::decode<Fixture::Both>(object);
    EXPECT_EQ(both.value1, object);
    EXPECT_EQ(both.value2, object);
    EXPECT_EQ(Json::encode(both), object);

    // Two different objects merge; the later part wins a shared key.
    const Fixture::Both merged{Json::Object{{"a", 1}, {"s", 1}}, Json::Object{{"b", 2}, {"s", 2}}};
    // Keys of the first part come first; the shared "s" keeps the first part's place but takes the
    // second part's value 2, and "b" is appended.
    EXPECT_EQ(Json::encode(merged), Json::Value(Json::Object{{"a", 1}, {"s", 2}, {"b", 2}}));

    // Values that are not objects cannot merge: the place holds the last one written.
    const auto scalar = Json::decode<Fixture::Both>(Json::parse("5"));
    EXPECT_EQ(Json::encode(scalar), Json::Value(5));
    // An object followed by a text cannot merge, so the text, written last, is the result.
    EXPECT_EQ(Json::encode(Fixture::Both{Json::Object{{"a", 1}}, Json::Value("x")}), Json::Value("x"));
}

TEST(Enumerations, OfferRawValuesConstructionAndAllCases) {
    // Text-backed enumerations map cases to their raw texts and back, with fromRawValue giving
    // nullopt for an unknown text; allCases lists cases in enumerationCases order. The same
    // helpers work for the integer-backed Version.
    EXPECT_EQ(Json::rawValue(Fixture::Colour::darkRed), "dark red");
    EXPECT_EQ(Json::fromRawValue<Fixture::Colour>("red"), Fixture::Colour::red);
    EXPECT_EQ(Json::fromRawValue<Fixture::Colour>("Red"), std::nullopt);
    EXPECT_THAT(Json::allCases<Fixture::Colour>(),
                testing::ElementsAre(Fixture::Colour::red, Fixture::Colour::darkRed));
    EXPECT_EQ(Json::rawValue(Fixture::Version::_2), 2);
    EXPECT_EQ(Json::fromRawValue<Fixture::Version>(3), std::nullopt);
}

}  // namespace

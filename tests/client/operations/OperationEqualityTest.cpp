/*
 * Checks how generated operation values compare, hash and feed a hasher. feedsOf runs
 * Json::feedValue into a RecordingHasher, and a parameter table matches each recorded sequence
 * against a hand-written one, so the order and form of every feed is fixed. The other tests
 * compare pairs with == in a case table. Where a pair is equal, they also check that
 * Json::hashValue agrees, because hash containers need equal values to hash alike. The last test
 * shows that Json::ValueHash lets an unordered_set merge equal inputs.
 */
#include "client/operations/Client.hpp"

#include "platform/json/StructuralEquality.hpp"
#include "tests/client/operations/Exchanges.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/RecordingHasher.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace Operations;
using OpenAPIRuntime::AcceptEntry;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPFields;
using TestSupport::Feed;
namespace Responses = Components::Responses;
namespace Schemas = Components::Schemas;

// Records each item Json::feedValue hands the hasher, in order, so a case can compare the exact
// sequence instead of one opaque hash.
template <class T>
std::vector<Feed> feedsOf(const T& value) {
    TestSupport::RecordingHasher hasher;
    Json::feedValue(hasher, value);
    return hasher.feeds;
}

// Turns each string into one text feed, keeping the given order.
std::vector<Feed> texts(std::initializer_list<const char*> values) {
    std::vector<Feed> feeds;
    for (const char* value : values) {
        feeds.push_back(Feed::text_(value));
    }
    return feeds;
}

// Concatenates two feed lists; left is taken by value so it can be extended and returned without
// touching the caller's list.
std::vector<Feed> operator+(std::vector<Feed> left, const std::vector<Feed>& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Feeds the cases expect wherever an output embeds Exchanges::meta(); they are spliced in after
// that output's headers.
const std::vector<Feed> metaFeed = {Feed::text_("v7"), Feed::integer(1740817800123), Feed::text_("sandbox")};
// The default accept list feeds its entry count first (2), then each entry's header text; at full
// quality no q parameter is added.
const std::vector<Feed> defaultAccept = {Feed::integer(2), Feed::text_("application/json"),
                                         Feed::text_("application/problem+json")};
// problemFeed shows that each absent optional member feeds a single byte 0; a present one feeds
// byte 1 and then its value, as "h1" does in the first table row.
const Schemas::Problem problem{"t", "T", 401, {}, {}, "r", {}};
const std::vector<Feed> problemFeed = {Feed::text_("t"), Feed::text_("T"), Feed::integer(401), Feed::byte(0),
                                       Feed::byte(0),    Feed::text_("r"), Feed::byte(0)};

// An undocumented body is fed through its own hashValue rather than its bytes, so the expected
// feed for it is computed from this same object.
const HTTPBody receivedBody("unread");

// One table row: the feeds recorded from a value and the feeds it must produce.
struct FeedCase {
    const char* name;
    std::vector<Feed> actual;
    std::vector<Feed> expected;
};

// Lets gtest print a row by its name alone instead of dumping both feed vectors.
void PrintTo(const FeedCase& entry, std::ostream* out) { *out << entry.name; }

class OperationValuesFeed : public testing::TestWithParam<FeedCase> {};

TEST_P(OperationValuesFeed, TheirMembersInDeclarationOrder) { EXPECT_EQ(GetParam().actual, GetParam().expected); }

// An output feeds its variant index first, and that index depends on each operation's case list:
// undocumented is 7 for getDataStatus but 6 for enrolDevice. Quality 500 renders as "q=0.500".
// Undocumented headers are fed lower-cased and sorted by name ("X-B", "x-a" become x-a then x-b),
// followed by the line count (2) and then the body flag. When a body is present, the flag is
// followed by the body's hash.
INSTANTIATE_TEST_SUITE_P(
    Table, OperationValuesFeed,
    testing::Values(
        FeedCase{"pageInputNestsNothing",
                 feedsOf(listTrades::Input{
                     {"p1"}, {std::nullopt, "h1"}, {"\"v\"", {{listTrades::AcceptableContentType::json, 500}}}}),
                 {Feed::text_("p1"), Feed::byte(0), Feed::byte(1), Feed::text_("h1"), Feed::byte(1),
                  Feed::text_("\"v\""), Feed::integer(1), Feed::text_("application/json; q=0.500")}},
        FeedCase{"bodyInput", feedsOf(refreshSession::Input{{}, {Schemas::RefreshRequest{"token"}}}),
                 defaultAccept + std::vector<Feed>{Feed::integer(0), Feed::text_("token")}},
        FeedCase{"readOk",
                 feedsOf(listPortfolios::Output{
                     listPortfolios::Output::Ok{{"\"e\"", {}}, {Schemas::Portfolios{Exchanges::meta(), {}}}}}),
                 std::vector<Feed>{Feed::integer(0), Feed::text_("\"e\""), Feed::text_("private"), Feed::integer(0)} +
                     metaFeed + std::vector<Feed>{Feed::integer(0)}},
        FeedCase{
            "authOk",
            feedsOf(enrolDevice::Output{enrolDevice::Output::Ok{{}, {Schemas::EnrolResponse{Exchanges::meta(), "d"}}}}),
            std::vector<Feed>{Feed::integer(0), Feed::text_("private, no-store"), Feed::integer(0)} + metaFeed +
                texts({"d"})},
        FeedCase{"notModified",
                 feedsOf(getHolding::Output{Responses::NotModified{{"\"e\"", {}}}}),
                 {Feed::integer(1), Feed::text_("\"e\""), Feed::text_("private")}},
        FeedCase{"goneAfterServiceUnavailable", feedsOf(listPayouts::Output{Responses::CursorGone{{}, {problem}}}),
                 std::vector<Feed>{Feed::integer(7), Feed::text_("private, no-store"), Feed::integer(0)} + problemFeed},
        FeedCase{"authErrorPosition", feedsOf(createSession::Output{Responses::Unauthorized{{}, {problem}}}),
                 std::vector<Feed>{Feed::integer(2), Feed::text_("private, no-store"), Feed::integer(0)} + problemFeed},
        FeedCase{"healthOk",
                 feedsOf(getHealth::Output{getHealth::Output::Ok{{getHealth::OkReport{
                     {Schemas::Health::statusPayload::ok, "c", std::nullopt, 7}, {Json::Value("ok"), std::nullopt}}}}}),
                 {Feed::integer(0), Feed::integer(0), Feed::text_("ok"), Feed::text_("c"), Feed::byte(0),
                  Feed::integer(7), Feed::byte(1), Feed::text_("ok"), Feed::byte(0)}},
        FeedCase{"undocumentedWithoutBody",
                 feedsOf(getDataStatus::Output{Undocumented{500, {{{"X-B", "2"}, {"x-a", "1"}}, std::nullopt}}}),
                 {Feed::integer(7), Feed::integer(500), Feed::text_("x-a"), Feed::text_("1"), Feed::text_("x-b"),
                  Feed::text_("2"), Feed::integer(2), Feed::byte(0)}},
        FeedCase{"undocumentedWithBody",
                 feedsOf(enrolDevice::Output{Undocumented{204, {{}, receivedBody}}}),
                 {Feed::integer(6), Feed::integer(204), Feed::integer(0), Feed::byte(1),
                  Feed::integer(static_cast<std::int64_t>(receivedBody.hashValue()))}},
        FeedCase{"acceptableContentTypeByText", feedsOf(getHealth::AcceptableContentType::other("Text/Plain")),
                 texts({"Text/Plain"})}),
    TestSupport::CaseName{});

// A type built from text folds known types to lower case, while other() keeps its text as given.
// So capitals equal json through the constructor but not through other(). The last row has two
// byte spellings that the row calls canonically equal, and they compare equal.
TEST(AcceptableContentTypeEquality, IsByRawText) {
    using ContentType = getPortfolio::AcceptableContentType;
    // Each row names its case, gives two values and says whether they should compare equal.
    const struct {
        const char* name;
        ContentType left;
        ContentType right;
        bool equal;
    } cases[] = {
        {"otherNamingAKnownType", ContentType::other("application/json"), ContentType::json, true},
        {"builtFromCapitals", ContentType("APPLICATION/JSON"), ContentType::json, true},
        {"otherInCapitals", ContentType::other("Application/JSON"), ContentType::json, false},
        {"othersInOtherCase", ContentType::other("Application/JSON"), ContentType::other("application/json"), false},
        {"twoKnownTypes", ContentType::json, ContentType::application_problem_plus_json, false},
        {"canonicallyEqual", ContentType::other("text/caf\xC3\xA9"), ContentType::other("text/cafe\xCC\x81"), true},
    };
    // Equal pairs must also hash alike, or sets and maps built on Json::hashValue would keep both.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.left == entry.right, entry.equal);
        if (entry.equal) {
            EXPECT_EQ(Json::hashValue(entry.left), Json::hashValue(entry.right));
        }
    }
}

// Accept lists compare entry by entry in order, with length and quality counted. An entry is
// identified by the header text it renders, so other("application/json") matches json.
TEST(AcceptListEquality, IsByEachEntrysHeaderTextInOrder) {
    using ContentType = listTrades::AcceptableContentType;
    using List = std::vector<AcceptEntry<ContentType>>;
    // The default list holds json and then problem+json, both at quality 1000, as the types test
    // checks.
    const List standard = OpenAPIRuntime::defaultAcceptList<ContentType>();
    const struct {
        const char* name;
        List other;
        bool equal;
    } cases[] = {
        {"sameTextFromOther",
         {{ContentType::other("application/json"), 1000}, {ContentType::application_problem_plus_json, 1000}},
         true},
        {"otherOrder", {{ContentType::application_problem_plus_json, 1000}, {ContentType::json, 1000}}, false},
        {"oneMore",
         {{ContentType::json, 1000}, {ContentType::application_problem_plus_json, 1000}, {ContentType::json, 1000}},
         false},
        {"otherQuality", {{ContentType::json, 500}, {ContentType::application_problem_plus_json, 1000}}, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(standard == entry.other, entry.equal);
        if (entry.equal) {
            EXPECT_EQ(Json::hashValue(standard), Json::hashValue(entry.other));
        }
    }
    // Both entries render "application/json; q=0.500": the first carries the q in its raw text at
    // full quality, the second gets it from quality 500.
    EXPECT_EQ((AcceptEntry<ContentType>{ContentType::other("application/json; q=0.500"), 1000}),
              (AcceptEntry<ContentType>{ContentType::json, 500}));
}

// Header names compare without regard to case, and lines of different names may come in any order.
// Lines sharing one name must keep their order, and values compare case-sensitively. A body
// compares by identity: a copy of one HTTPBody matches, but a second body built from the same
// bytes does not.
TEST(UndocumentedEquality, ComparesHeadersByTheirListsRulesAndBodiesByIdentity) {
    // Wraps fields and an optional body into a getPortfolio undocumented output; status defaults
    // to 418 so only the "otherStatus" row varies it.
    const auto undocumented = [](HTTPFields fields, std::optional<HTTPBody> body, std::int64_t status = 418) {
        return getPortfolio::Output{Undocumented{status, {std::move(fields), std::move(body)}}};
    };
    const HTTPBody body("same bytes");
    const struct {
        const char* name;
        getPortfolio::Output left;
        getPortfolio::Output right;
        bool equal;
    } cases[] = {
        {"noBodies", undocumented({{"A", "1"}}, std::nullopt), undocumented({{"A", "1"}}, std::nullopt), true},
        {"oneBody", undocumented({}, body), undocumented({}, body), true},
        {"twoBodiesOfTheSameBytes", undocumented({}, body), undocumented({}, HTTPBody("same bytes")), false},
        {"bodyAgainstNone", undocumented({}, body), undocumented({}, std::nullopt), false},
        {"namesInOtherOrder", undocumented({{"A", "1"}, {"B", "2"}}, std::nullopt),
         undocumented({{"B", "2"}, {"A", "1"}}, std::nullopt), true},
        {"nameInOtherCase", undocumented({{"Retry-After", "5"}}, std::nullopt),
         undocumented({{"retry-after", "5"}}, std::nullopt), true},
        {"linesOfOneNameSwapped", undocumented({{"A", "1"}, {"A", "2"}}, std::nullopt),
         undocumented({{"A", "2"}, {"A", "1"}}, std::nullopt), false},
        {"valueInOtherCase", undocumented({{"A", "x"}}, std::nullopt), undocumented({{"A", "X"}}, std::nullopt), false},
        {"otherStatus", undocumented({}, std::nullopt, 500), undocumented({}, std::nullopt, 501), false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.left == entry.right, entry.equal);
        // Compares in both directions so the check also covers symmetry, which a one-sided
        // comparison of mismatched header orders could hide.
        EXPECT_EQ(entry.right == entry.left, entry.equal);
        if (entry.equal) {
            EXPECT_EQ(Json::hashValue(entry.left), Json::hashValue(entry.right));
        }
    }
}

// Outputs in different variant cases differ even when their payloads look alike, and an ETag
// compares exactly, so "e" and "E" differ.
TEST(OutputEquality, OutputsOfDifferentCasesDiffer) {
    const auto notModified = getPortfolio::Output{Responses::NotModified{{"\"e\"", {}}}};
    EXPECT_NE((getPortfolio::Output{getPortfolio::Output::Ok{{"\"e\"", {}}, {Schemas::Overview{}}}}), notModified);
    EXPECT_NE(notModified, (getPortfolio::Output{Responses::NotModified{{"\"E\"", {}}}}));
    EXPECT_NE((createSession::Output{Responses::BadRequest{{}, {problem}}}),
              (createSession::Output{Responses::Unauthorized{{}, {problem}}}));
    EXPECT_EQ((createSession::Output{Responses::Unauthorized{{}, {problem}}}),
              (createSession::Output{Responses::Unauthorized{{}, {problem}}}));

    // An authentication 200 differs only in its record: its header holds one value.
    const Schemas::SessionResponse session{Exchanges::meta(), "a", "r", {}, {}};
    // With the header fixed, two authentication 200s differ only through their session record, so
    // changing accessToken alone must break equality.
    EXPECT_EQ((refreshSession::Output::Ok{{}, {session}}), (refreshSession::Output::Ok{{}, {session}}));
    Schemas::SessionResponse other = session;
    other.accessToken = "b";
    EXPECT_NE((refreshSession::Output::Ok{{}, {session}}), (refreshSession::Output::Ok{{}, {other}}));

    // A status absent from the loosely read member differs from one holding null.
    using Loose = getHealth::UnavailableReport::Value2Payload;
    // The loose payload wraps an optional Json::Value: an absent member and an explicit JSON null
    // must stay distinct.
    EXPECT_NE(Loose{std::nullopt}, Loose{Json::Value(nullptr)});
}

// Three inputs give two distinct set entries.
TEST(OutputEquality, EqualInputsDeduplicate) {
    const listPayouts::Input first{{"p1"}, {"c", std::nullopt}, {}};
    listPayouts::Input second = first;
    // Building from text folds this known type to lower case, so second stays equal to first and
    // merges with it.
    second.headers.accept[0].contentType = listPayouts::AcceptableContentType("Application/JSON");
    listPayouts::Input third = first;
    // Changing the cursor makes third a distinct input.
    third.query.cursor = "d";
    const std::unordered_set<listPayouts::Input, Json::ValueHash> inputs{first, second, third};
    EXPECT_EQ(inputs.size(), 2U);
}

}  // namespace

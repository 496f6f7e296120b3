/*
 * Pins the shape of the generated operation types, partly at compile time and partly at run time.
 * Static assertions check that operations sharing a shape still get their own types. They also fix
 * the number and position of each output's variant cases and, through small requires-concepts,
 * which case accessors and content types exist. The run-time tests cover how content types are
 * built from text and the default accept lists. They also check that a wrong case accessor throws
 * UnexpectedResponseStatus holding the whole output, that an rvalue accessor moves its payload
 * out, and that Cache-Control enums take only their exact text.
 */
#include "client/operations/Client.hpp"

#include "platform/json/Coding.hpp"
#include "platform/openapi/UnexpectedResponseStatus.hpp"
#include "tests/client/operations/Exchanges.hpp"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <type_traits>
#include <variant>

namespace {

using namespace Operations;
using OpenAPIRuntime::UnexpectedResponseStatus;
namespace Responses = Components::Responses;
namespace Schemas = Components::Schemas;

// Operations of one shape still have types of their own.
static_assert(!std::is_same_v<createSession::Output, refreshSession::Output>);
// Nested types are distinct too, so a payload of one operation cannot be passed where another's is
// expected.
static_assert(!std::is_same_v<createSession::Output::Ok, refreshSession::Output::Ok>);
static_assert(!std::is_same_v<createSession::Output::Ok::Headers, refreshSession::Output::Ok::Headers>);
static_assert(!std::is_same_v<listTrades::Input, listPayouts::Input>);
static_assert(!std::is_same_v<listTrades::Input::Query, listPayouts::Input::Query>);
static_assert(!std::is_same_v<listPortfolios::Input, getDataStatus::Input>);
static_assert(!std::is_same_v<listPortfolios::AcceptableContentType, getDataStatus::AcceptableContentType>);
static_assert(std::is_same_v<createSession::Output::Ok::Body::jsonPayload, Schemas::SessionResponse>);
static_assert(std::is_same_v<getHealth::Output::Ok::Body::jsonPayload, getHealth::OkReport>);

// Cases in their declaration order, `undocumented` last; `gone` only where a cursor can expire.
static_assert(std::variant_size_v<decltype(getPortfolio::Output::value)> == 8);
static_assert(std::variant_size_v<decltype(listTrades::Output::value)> == 9);
// CursorGone sits at index 7 right after Unavailable at 6, which is why the equality test's gone
// row feeds integer(7) first.
static_assert(
    std::is_same_v<std::variant_alternative_t<7, decltype(listPayouts::Output::value)>, Responses::CursorGone>);
static_assert(
    std::is_same_v<std::variant_alternative_t<6, decltype(listPayouts::Output::value)>, Responses::Unavailable>);
// enrolDevice has 7 cases with badRequest at 1, so its undocumented case is index 6, matching the
// feed table.
static_assert(std::variant_size_v<decltype(enrolDevice::Output::value)> == 7);
static_assert(
    std::is_same_v<std::variant_alternative_t<1, decltype(enrolDevice::Output::value)>, Responses::BadRequest>);
// getHealth has just three cases.
static_assert(std::variant_size_v<decltype(getHealth::Output::value)> == 3);
// Each concept holds only when the output declares that accessor, so negating it proves the
// accessor is absent.
template <class Output>
concept HasGone = requires(const Output& output) {
    output.gone();
};
template <class Output>
concept HasNotModified = requires(const Output& output) {
    output.notModified();
};
template <class Output>
concept HasBadRequest = requires(const Output& output) {
    output.badRequest();
};
// Holds only when the content type enumerates problem+json; getHealth's type lacks it.
template <class ContentType>
concept KnowsProblems = requires {
    ContentType::application_problem_plus_json;
};
static_assert(HasGone<listTrades::Output> && HasGone<listPayouts::Output>);
static_assert(!HasGone<getPortfolio::Output> && !HasGone<getDataStatus::Output>);
static_assert(HasNotModified<getHolding::Output> && !HasNotModified<createSession::Output>);
static_assert(HasBadRequest<enrolDevice::Output> && !HasBadRequest<getHealth::Output>);
static_assert(KnowsProblems<enrolDevice::AcceptableContentType> && !KnowsProblems<getHealth::AcceptableContentType>);

// Accessors hand out the payload in place, and move it out of an output about to go.
static_assert(std::is_same_v<decltype(std::declval<const listTrades::Output&>().ok()), const listTrades::Output::Ok&>);
// On an rvalue output, ok() returns Ok by value, so std::move(output).ok() yields an owned payload
// instead of a dangling reference.
static_assert(std::is_same_v<decltype(std::declval<listTrades::Output>().ok()), listTrades::Output::Ok>);

// Known types match case-insensitively, but only on their whole text. A parameter, a leading space
// or an empty string gives other, and other keeps the text exactly. getHealth knows only json, so
// problem+json falls to other there.
TEST(AcceptableContentType, IsBuiltFromAnyTextKeepingTheTextOfOther) {
    using ContentType = listTrades::AcceptableContentType;
    const struct {
        const char* text;
        ContentType::Case expected;
    } cases[] = {
        {"application/json", ContentType::Case::json},
        {"APPLICATION/JSON", ContentType::Case::json},
        {"Application/Problem+JSON", ContentType::Case::application_problem_plus_json},
        {"application/json; charset=utf-8", ContentType::Case::other},
        {" application/json", ContentType::Case::other},
        {"Text/Plain", ContentType::Case::other},
        {"", ContentType::Case::other},
    };
    // Raw text is checked only for other; a known case reports its canonical text instead, as the
    // check after the loop shows.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        const ContentType built(entry.text);
        EXPECT_EQ(built.which(), entry.expected);
        if (entry.expected == ContentType::Case::other) {
            EXPECT_EQ(built.rawValue(), entry.text);
        }
    }
    // A known type built from capitals reports its lower-case canonical text, not the text it was
    // given.
    EXPECT_EQ(ContentType("APPLICATION/JSON").rawValue(), "application/json");

    using HealthType = getHealth::AcceptableContentType;
    EXPECT_EQ(HealthType("Application/Json").which(), HealthType::Case::json);
    EXPECT_EQ(HealthType("application/problem+json").which(), HealthType::Case::other);
    EXPECT_EQ(HealthType("application/problem+json").rawValue(), "application/problem+json");
}

TEST(AcceptableContentType, DefaultAcceptListsHoldEveryKnownTypeAtFullQuality) {
    // Default-constructed headers come with the operation's default accept list already filled in.
    const auto reads = getDataStatus::Input::Headers{}.accept;
    ASSERT_EQ(reads.size(), 2U);
    EXPECT_EQ(reads[0].contentType.which(), getDataStatus::AcceptableContentType::Case::json);
    EXPECT_EQ(reads[1].contentType.which(), getDataStatus::AcceptableContentType::Case::application_problem_plus_json);
    EXPECT_EQ(reads[0].quality, 1000);
    EXPECT_EQ(reads[1].quality, 1000);
    // The generated default matches the runtime's default list for the same content type.
    EXPECT_EQ(enrolDevice::Input::Headers{}.accept,
              OpenAPIRuntime::defaultAcceptList<enrolDevice::AcceptableContentType>());

    const auto health = getHealth::Input::Headers{}.accept;
    ASSERT_EQ(health.size(), 1U);
    // getHealth's single default entry renders without a q parameter.
    EXPECT_EQ(health[0].headerText(), "application/json");
}

// Runs read and fails the test if nothing was thrown. On UnexpectedResponseStatus it checks the
// expected case name and the full message. It also checks that response() holds a copy of the
// whole output; std::any_cast throws std::bad_any_cast if the stored type is not exactly Output.
template <class Output>
void expectUnexpected(const Output& output, const std::function<void()>& read, const std::string& expected,
                      const std::string& text) {
    try {
        read();
        ADD_FAILURE() << "read " << expected << " on another case";
    } catch (const UnexpectedResponseStatus& failure) {
        EXPECT_EQ(failure.expectedStatus(), expected);
        EXPECT_EQ(std::string(failure.what()), text);
        EXPECT_EQ(std::any_cast<Output>(failure.response()), output);
    }
}

// The message is the prefix, the case asked for, ", response: " and the actual case. An
// undocumented case adds its status code, as in "undocumented(statusCode: 500)".
TEST(CaseAccessor, OnAnotherCaseFailsNamingItsCaseAndKeepingTheWholeOutput) {
    const listTrades::Output undocumented{Undocumented{500, {{{"Retry-After", "5"}}, std::nullopt}}};
    const std::string held = ", response: undocumented(statusCode: 500)";
    const auto prefix = std::string("Unexpected response, expected status code: ");
    expectUnexpected(
        undocumented, [&] { (void)undocumented.ok(); }, "ok", prefix + "ok" + held);
    expectUnexpected(
        undocumented, [&] { (void)undocumented.notModified(); }, "notModified", prefix + "notModified" + held);
    expectUnexpected(
        undocumented, [&] { (void)undocumented.badRequest(); }, "badRequest", prefix + "badRequest" + held);
    expectUnexpected(
        undocumented, [&] { (void)undocumented.unauthorized(); }, "unauthorized", prefix + "unauthorized" + held);
    expectUnexpected(
        undocumented, [&] { (void)undocumented.notFound(); }, "notFound", prefix + "notFound" + held);
    expectUnexpected(
        undocumented, [&] { (void)undocumented.tooManyRequests(); }, "tooManyRequests",
        prefix + "tooManyRequests" + held);
    expectUnexpected(
        undocumented, [&] { (void)undocumented.serviceUnavailable(); }, "serviceUnavailable",
        prefix + "serviceUnavailable" + held);
    expectUnexpected(
        undocumented, [&] { (void)undocumented.gone(); }, "gone", prefix + "gone" + held);
    // Reading from a temporary output throws the same way as reading from a const one.
    expectUnexpected(
        undocumented, [&] { (void)listTrades::Output(undocumented).ok(); }, "ok", prefix + "ok" + held);

    const enrolDevice::Output unauthorized{Responses::Unauthorized{{}, {Schemas::Problem{}}}};
    expectUnexpected(
        unauthorized, [&] { (void)unauthorized.ok(); }, "ok", prefix + "ok, response: unauthorized");
    // The matching accessor returns the payload unchanged.
    EXPECT_EQ(unauthorized.unauthorized(), (Responses::Unauthorized{{}, {Schemas::Problem{}}}));

    const getPortfolio::Output ok{getPortfolio::Output::Ok{{"\"e\"", {}}, {Schemas::Overview{}}}};
    expectUnexpected(
        ok, [&] { (void)ok.notModified(); }, "notModified", prefix + "notModified, response: ok");
}

// Compares vector data pointers to show the const accessor returns a reference into the output and
// the rvalue accessor moves the same buffer out.
TEST(CaseAccessor, ReadsAPageInPlaceAndMovesItOutOfAnOutputAboutToGo) {
    listTrades::Output output{listTrades::Output::Ok{{"\"e\"", {}}, {Schemas::Trades{Exchanges::meta(), {}, {}}}}};
    // Fills the page with 1000 default trades so the vector owns a real buffer whose address can
    // be followed.
    std::get<0>(output.value).body.value = Schemas::Trades{Exchanges::meta(), std::vector<Schemas::Trade>(1000), {}};
    const Schemas::Trade* items = std::get<0>(std::get<0>(output.value).body.value).items.data();

    // Reading in place leaves the buffer where it was.
    EXPECT_EQ(output.ok().body.json().items.data(), items);
    // Moving the output moves the vector, and a moved std::vector keeps its buffer, so the pointer
    // carries over.
    const Schemas::Trades moved = std::move(output).ok().body.json();
    EXPECT_EQ(moved.items.data(), items);
}

// Both Cache-Control enums decode only their exact text; case, spacing and trailing blanks all
// fail, and decoding a non-string throws.
TEST(NestedCacheControl, TakesOnlyItsOneTextExactly) {
    using ReadPrivate = enum getHolding::Output::Ok::Headers::Cache_hyphen_Control;
    using SessionNoStore = refreshSession::Output::Ok::Headers::Cache_hyphen_ControlPayload;
    EXPECT_EQ(Json::fromRawValue<ReadPrivate>("private"), ReadPrivate::_private);
    EXPECT_EQ(Json::fromRawValue<ReadPrivate>("Private"), std::nullopt);
    EXPECT_EQ(Json::encode(ReadPrivate::_private), Json::Value("private"));
    EXPECT_EQ(Json::fromRawValue<SessionNoStore>("private, no-store"),
              SessionNoStore::private_comma__space_no_hyphen_store);
    // Each near miss yields nullopt rather than an error.
    for (const char* text : {"private,no-store", "Private, no-store", "private, no-store ", "private", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Json::fromRawValue<SessionNoStore>(text), std::nullopt);
    }
    EXPECT_EQ(Json::decode<SessionNoStore>(Json::Value("private, no-store")),
              SessionNoStore::private_comma__space_no_hyphen_store);
    EXPECT_THROW((void)Json::decode<SessionNoStore>(Json::Value(1)), Json::DecodingError);
}

}  // namespace

/*
 * Checks the generated Cache-Control enumerations and the response types around them. The accepts
 * helper builds an enumeration both from the raw header text and by decoding that text as a JSON
 * string. The table test requires both paths to agree and each type to take exactly one text.
 * Static assertions keep like-shaped response types distinct, and the last test builds an
 * Unauthorized response and encodes its problem back to the sample.
 */
#include "client/contract/Headers.hpp"
#include "client/contract/Responses.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Enumeration.hpp"

#include "tests/client/contract/WireBodies.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

namespace {

using namespace Components;
using NestedNotModifiedCacheControl = enum Responses::NotModified::Headers::Cache_hyphen_Control;
using BadRequestCacheControl = Responses::BadRequest::Headers::Cache_hyphen_ControlPayload;
using UnavailableCacheControl = Responses::Unavailable::Headers::Cache_hyphen_ControlPayload;

// Whether the enumeration takes the header text: built from the raw text, and decoded from it as
// a JSON string (a refused text is data corrupted), and written back as that same text.
template <class E>
bool accepts(const std::string& text) {
    // Empty when the text is refused; compared with the decoding outcome on both branches.
    const std::optional<E> built = Json::fromRawValue<E>(text);
    try {
        const E decoded = Json::decode<E>(Json::Value(text));
        EXPECT_EQ(built, decoded);
        // Encoding must give back the very text, so a case that took a variant spelling but wrote
        // another would fail.
        EXPECT_EQ(Json::encode(decoded), Json::Value(text));
        return true;
    } catch (const Json::DecodingError& error) {
        // A refused text must fail as corrupted data, and the raw-value path must have refused it
        // as well.
        EXPECT_EQ(error.kind(), Json::DecodingError::Kind::dataCorrupted);
        EXPECT_FALSE(built.has_value());
        return false;
    }
}

// The shared header and the not-modified one take only "private"; the bad-request and unavailable
// ones take only "private, no-store". Any change of case, spacing, separator, order or extra
// directive is refused, as is the empty text.
TEST(HeaderEnumerations, TakeOnlyTheirOneTextExactly) {
    const struct {
        const char* text;
        bool isPrivate;
        bool isPrivateNoStore;
    } cases[] = {
        {"private", true, false},
        {"Private", false, false},
        {"private ", false, false},
        {"private, no-store", false, true},
        {"Private, no-store", false, false},
        {"private,no-store", false, false},
        {"private,  no-store", false, false},
        {"private, no-store, max-age=0", false, false},
        {"no-store, private", false, false},
        {"no-store", false, false},
        {"", false, false},
    };
    for (const auto& entry : cases) {
        // Quoting the text makes trailing blanks and the empty row visible in failure messages.
        SCOPED_TRACE(std::string("\"") + entry.text + "\"");
        EXPECT_EQ(accepts<Headers::Cache_hyphen_Control>(entry.text), entry.isPrivate);
        EXPECT_EQ(accepts<NestedNotModifiedCacheControl>(entry.text), entry.isPrivate);
        EXPECT_EQ(accepts<BadRequestCacheControl>(entry.text), entry.isPrivateNoStore);
        EXPECT_EQ(accepts<UnavailableCacheControl>(entry.text), entry.isPrivateNoStore);
    }
    // One case only, so the enumeration cannot hold any other text.
    EXPECT_EQ(Json::allCases<Headers::Cache_hyphen_Control>().size(), 1U);
    EXPECT_THROW((void)Json::decode<BadRequestCacheControl>(Json::Value(1)), Json::DecodingError);
}

// The family shares one shape, yet each response has types of its own.
static_assert(!std::is_same_v<BadRequestCacheControl, UnavailableCacheControl>);
static_assert(!std::is_same_v<Responses::Unauthorized::Body, Responses::NotFound::Body>);
static_assert(!std::is_same_v<Responses::CursorGone, Responses::RateLimited>);

TEST(ErrorResponse, ItsBodyCarriesTheProblemAsItsOnlyCase) {
    // Decoded with the shared date transcoder so its collectedAt re-encodes to the same text.
    const auto problem = Json::decode<Schemas::Problem>(WireBodies::problem(), &WireBodies::dates());
    const Responses::Unauthorized unauthorized{
        {Responses::Unauthorized::Headers::Cache_hyphen_ControlPayload::private_comma__space_no_hyphen_store},
        {problem}};
    // The body is a variant whose case 0 holds the problem.
    EXPECT_EQ(unauthorized.body.value.index(), 0U);
    EXPECT_EQ(Json::encode(unauthorized.body.application_problem_plus_json(), &WireBodies::dates()),
              WireBodies::problem());
}

}  // namespace

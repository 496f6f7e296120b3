/*
 * Checks HTTPBody and UndocumentedPayload value rules. Bodies compare and hash by identity, so
 * only copies of one body are equal. collect throws RuntimeError past its byte limit. A body built
 * from another body plus a parsed JSON tree shares that body's bytes but is a body of its own. It
 * hands its tree out once, and only if no other reader still holds a share of it.
 * UndocumentedPayload equality combines the field-list rules with body identity.
 */
#include "platform/openapi/HTTPBody.hpp"

#include "platform/json/Parse.hpp"

#include "platform/openapi/RuntimeError.hpp"
#include "platform/openapi/UndocumentedPayload.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::RuntimeError;
using OpenAPIRuntime::UndocumentedPayload;

TEST(HTTPBody, ComparesByIdentityNotByContent) {
    const HTTPBody body("{\"a\":1}");
    const HTTPBody copy = body;  // NOLINT(performance-unnecessary-copy-initialization): the copy is what is tested
    const HTTPBody sameBytes("{\"a\":1}");

    EXPECT_EQ(body, copy);
    EXPECT_EQ(body.hashValue(), copy.hashValue());
    EXPECT_NE(body, sameBytes);
    // An absent body differs from a present one, even when that body is empty.
    EXPECT_NE(std::optional<HTTPBody>(), std::optional<HTTPBody>(HTTPBody("")));
}

TEST(HTTPBody, CollectsUpToItsLimitAndFailsPastIt) {
    const HTTPBody body(std::string(8, 'x'));

    EXPECT_EQ(body.collect(8), std::string(8, 'x'));
    EXPECT_EQ(body.length(), 8U);
    try {
        (void)body.collect(7);
        ADD_FAILURE() << "collected past the limit";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), RuntimeError::Kind::tooManyBytesInBody);
    }
    EXPECT_EQ(HTTPBody("").collect(0), "");
}

TEST(HTTPBody, AParsedBodySharesTheBytesAndHandsItsTreeOverOnce) {
    const HTTPBody received(R"({"a":[1,2]})");
    // The received text is 11 bytes, so a limit of 64 collects all of it for parsing.
    const HTTPBody parsed(received, Json::parse(received.collect(64)));

    EXPECT_NE(parsed, received);  // a body of its own
    EXPECT_EQ(&parsed.contents(64), &received.contents(64));
    EXPECT_EQ(received.parsedDocument(), nullptr);
    EXPECT_EQ(received.takeParsedDocument(), std::nullopt);

    // While someone still reads the tree, taking it copies it.
    {
        const auto reader = parsed.parsedDocument();
        ASSERT_NE(reader, nullptr);
        // reader still holds a share of the tree, so taking it must copy rather than move, and the
        // body keeps its tree afterwards.
        EXPECT_EQ(parsed.takeParsedDocument(), Json::parse(R"({"a":[1,2]})"));
        EXPECT_EQ(*reader, Json::parse(R"({"a":[1,2]})"));
        EXPECT_NE(parsed.parsedDocument(), nullptr);
    }

    // Once it is the body's alone, the first taker gets it and every copy sees it gone.
    const HTTPBody copy = parsed;  // NOLINT(performance-unnecessary-copy-initialization): the copy is what is tested
    // reader is gone, so the copy takes the tree itself; parsed and copy share it, so parsed sees
    // it gone too.
    EXPECT_EQ(copy.takeParsedDocument(), Json::parse(R"({"a":[1,2]})"));
    EXPECT_EQ(parsed.parsedDocument(), nullptr);
    EXPECT_EQ(parsed.takeParsedDocument(), std::nullopt);
    // Taking the tree leaves the bytes in place.
    EXPECT_EQ(parsed.collect(64), R"({"a":[1,2]})");
}

TEST(UndocumentedPayload, ComparesFieldsByTheListRulesAndBodiesByIdentity) {
    const HTTPBody body("oops");
    const UndocumentedPayload payload{{{"A", "1"}, {"b", "2"}}, body};

    // Field names compare without regard to case, and lines of different names may stand in any
    // order; the same body object makes the bodies equal.
    EXPECT_EQ(payload, (UndocumentedPayload{{{"B", "2"}, {"a", "1"}}, body}));
    // Same bytes in a new HTTPBody is a different identity, so the payloads differ.
    EXPECT_NE(payload, (UndocumentedPayload{{{"A", "1"}, {"b", "2"}}, HTTPBody("oops")}));
    EXPECT_NE(payload, (UndocumentedPayload{{{"A", "1"}, {"b", "2"}}, std::nullopt}));
    EXPECT_EQ((UndocumentedPayload{{{"A", "1"}}, std::nullopt}), (UndocumentedPayload{{{"a", "1"}}, std::nullopt}));
}

}  // namespace

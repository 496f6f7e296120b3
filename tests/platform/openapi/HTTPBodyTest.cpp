#include "platform/openapi/HTTPBody.hpp"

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
    const HTTPBody copy = body;
    const HTTPBody sameBytes("{\"a\":1}");

    EXPECT_EQ(body, copy);
    EXPECT_EQ(body.hashValue(), copy.hashValue());
    EXPECT_NE(body, sameBytes);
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

TEST(UndocumentedPayload, ComparesFieldsByTheListRulesAndBodiesByIdentity) {
    const HTTPBody body("oops");
    const UndocumentedPayload payload{{{"A", "1"}, {"b", "2"}}, body};

    EXPECT_EQ(payload, (UndocumentedPayload{{{"B", "2"}, {"a", "1"}}, body}));
    EXPECT_NE(payload, (UndocumentedPayload{{{"A", "1"}, {"b", "2"}}, HTTPBody("oops")}));
    EXPECT_NE(payload, (UndocumentedPayload{{{"A", "1"}, {"b", "2"}}, std::nullopt}));
    EXPECT_EQ((UndocumentedPayload{{{"A", "1"}}, std::nullopt}), (UndocumentedPayload{{{"a", "1"}}, std::nullopt}));
}

}  // namespace

/*
 * Checks that serverURL gives back a URL whose absoluteString is the input text. Unparseable text
 * must throw RuntimeError of kind invalidServerURL, with a message that ends in that text.
 */
#include "platform/openapi/ServerURL.hpp"

#include "platform/openapi/RuntimeError.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ServerURL, ParsesTheTextOrNamesItInTheFailure) {
    EXPECT_EQ(OpenAPIRuntime::serverURL("https://api.example.test").absoluteString(), "https://api.example.test");
    try {
        (void)OpenAPIRuntime::serverURL("https://[::1");
        ADD_FAILURE() << "an unparseable URL was taken";
    } catch (const OpenAPIRuntime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), OpenAPIRuntime::RuntimeError::Kind::invalidServerURL);
        EXPECT_STREQ(error.what(), "Invalid server URL: https://[::1");
    }
}

}  // namespace

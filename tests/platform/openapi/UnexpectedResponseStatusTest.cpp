/*
 * Tests UnexpectedResponseStatus, an error that keeps the expected status name and the received
 * output in a std::any. Its message names the received case and appends the status code when one
 * is passed.
 */
#include "platform/openapi/UnexpectedResponseStatus.hpp"

#include <gtest/gtest.h>

namespace {

using OpenAPIRuntime::UnexpectedResponseStatus;

// A plain struct held as the response; any_cast back to it recovers its fields.
struct HeldOutput {
    int status;
    std::string accessToken;
};

TEST(UnexpectedResponseStatus, NamesTheExpectedAndTheHeldCaseAndKeepsTheOutput) {
    const UnexpectedResponseStatus documented("ok", HeldOutput{304, "token-1"}, "notModified");
    EXPECT_STREQ(documented.what(), "Unexpected response, expected status code: ok, response: notModified");
    EXPECT_EQ(documented.expectedStatus(), "ok");
    EXPECT_EQ(std::any_cast<HeldOutput>(documented.response()).accessToken, "token-1");

    // The fourth argument adds "(statusCode: 500)" after the case name in the message.
    const UnexpectedResponseStatus undocumented("ok", HeldOutput{500, ""}, "undocumented", 500);
    EXPECT_STREQ(undocumented.what(),
                 "Unexpected response, expected status code: ok, response: undocumented(statusCode: 500)");
}

}  // namespace

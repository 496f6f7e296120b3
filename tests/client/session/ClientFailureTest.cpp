/*
 * Checks ClientFailure as a value: equality by case and, for http, by status; a distinct non-empty
 * description per case; throwing as a std::exception; and its printed form. plainFailures is built
 * from ClientFailureCases.def with the status case expanding to nothing, so it holds only the
 * cases without a status code.
 */
#include "client/session/ClientFailure.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string_view>

namespace {

// Every case without a status code, as its constant.
const ClientFailure plainFailures[] = {
#define CLIENT_FAILURE_CASE(name, description) ClientFailure::name,
#define CLIENT_FAILURE_STATUS_CASE(name, description)
#include "client/session/ClientFailureCases.def"
};

TEST(ClientFailure, ComparesByCaseAndStatus) {
    EXPECT_EQ(ClientFailure::http(401), ClientFailure::http(401));
    EXPECT_NE(ClientFailure::http(401), ClientFailure::http(404));
    EXPECT_EQ(ClientFailure::busy, ClientFailure::busy);
    EXPECT_NE(ClientFailure::busy, ClientFailure::offline);
    for (const ClientFailure& plain : plainFailures) {
        EXPECT_NE(plain, ClientFailure::http(0));
        EXPECT_FALSE(plain.httpStatus().has_value());
    }
    EXPECT_EQ(ClientFailure::http(503).httpStatus(), 503);
}

TEST(ClientFailure, EveryCaseHasADescriptionOfItsOwn) {
    // Seeded with the http description, so the final size can only match ClientFailure::cases when
    // http counts once, every plain case counts once and no description is shared.
    std::set<std::string_view> descriptions{ClientFailure::http(0).what()};
    for (const ClientFailure& plain : plainFailures) {
        SCOPED_TRACE(testing::PrintToString(plain));
        EXPECT_NE(std::string_view(plain.what()), "");
        EXPECT_TRUE(descriptions.insert(plain.what()).second);
    }
    EXPECT_EQ(descriptions.size(), ClientFailure::cases.size());
}

TEST(ClientFailure, IsThrownAndCaughtAsAValue) {
    try {
        throw ClientFailure::wrongTier;
    } catch (const std::exception& error) {
        // The thrown value is caught through its std::exception base and still has ClientFailure
        // as its dynamic type.
        ASSERT_NE(dynamic_cast<const ClientFailure*>(&error), nullptr);
        EXPECT_EQ(*dynamic_cast<const ClientFailure*>(&error), ClientFailure::wrongTier);
    }
    std::ostringstream text;
    text << ClientFailure::http(410) << ' ' << ClientFailure::cancelled;
    EXPECT_EQ(text.str(), "ClientFailure.http(410) ClientFailure.cancelled");
}

}  // namespace

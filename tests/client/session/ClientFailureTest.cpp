#include "client/session/ClientFailure.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ClientFailure, ComparesByCaseAndStatus) {
    EXPECT_EQ(ClientFailure::http(401), ClientFailure::http(401));
    EXPECT_NE(ClientFailure::http(401), ClientFailure::http(404));
    EXPECT_EQ(ClientFailure::busy, ClientFailure::busy);
    EXPECT_NE(ClientFailure::busy, ClientFailure::offline);
    for (const ClientFailure& plain :
         {ClientFailure::invalidServer, ClientFailure::busy, ClientFailure::signInRequired,
          ClientFailure::enrolmentRequired, ClientFailure::invalidResponse, ClientFailure::wrongTier,
          ClientFailure::offline, ClientFailure::cancelled, ClientFailure::secureEnclaveUnavailable,
          ClientFailure::credentialStore, ClientFailure::faceIDUnavailable}) {
        EXPECT_NE(plain, ClientFailure::http(0));
        EXPECT_FALSE(plain.httpStatus().has_value());
    }
    EXPECT_EQ(ClientFailure::http(503).httpStatus(), 503);
}

TEST(ClientFailure, IsThrownAndCaughtAsAValue) {
    try {
        throw ClientFailure::wrongTier;
    } catch (const std::exception& error) {
        ASSERT_NE(dynamic_cast<const ClientFailure*>(&error), nullptr);
        EXPECT_EQ(*dynamic_cast<const ClientFailure*>(&error), ClientFailure::wrongTier);
    }
    std::ostringstream text;
    text << ClientFailure::http(410) << ' ' << ClientFailure::cancelled;
    EXPECT_EQ(text.str(), "ClientFailure.http(410) ClientFailure.cancelled");
}

}  // namespace

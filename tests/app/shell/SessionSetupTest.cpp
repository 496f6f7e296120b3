#include "app/shell/SessionSetup.hpp"

#include "platform/urlsession/CurlTransport.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A session prepared after "Change server" starts with no connections of the one before, but the
// system's certificate authorities are not read again for it.
TEST(SessionSetupOfThisDevice, GivesEverySessionItsOwnURLSessionOverOneTrustStore) {
    const SessionSetup setup = SessionSetup::thisDevice();

    const auto first = std::dynamic_pointer_cast<UrlSession::CurlTransport>(setup.transport());
    const auto second = std::dynamic_pointer_cast<UrlSession::CurlTransport>(setup.transport());

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->trustStore(), second->trustStore());
}

}  // namespace

/*
 * Checks that the single server URL is a bare https address on a .test host.
 */
#include "client/operations/Servers.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Servers, TheOneServerIsAnHttpsPlaceholderOnATestingDomain) {
    const Url::URL url = Servers::Server1::url();
    // Server1::url and server1URL must give the same URL.
    EXPECT_EQ(url, Servers::server1URL());

    const Url::Components& parts = url.components();
    EXPECT_EQ(parts.scheme, "https");
    ASSERT_TRUE(parts.host.has_value());
    EXPECT_TRUE(parts.host->ends_with(".test"));
    // Only the scheme and host may be set.
    EXPECT_FALSE(parts.user || parts.password || parts.port || parts.query || parts.fragment);
    EXPECT_EQ(parts.path, "");
}

}  // namespace

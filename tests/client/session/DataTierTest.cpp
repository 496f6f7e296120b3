/*
 * Checks that DataTier converts to and from exactly "synthetic" and "sandbox", and that any other
 * case, padding, empty text or tier name yields no value.
 */
#include "client/session/DataTier.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DataTier, IsBuiltFromItsExactRawValueOnly) {
    EXPECT_EQ(Json::rawValue(DataTier::synthetic), "synthetic");
    EXPECT_EQ(Json::rawValue(DataTier::sandbox), "sandbox");
    EXPECT_EQ(Json::fromRawValue<DataTier>("synthetic"), DataTier::synthetic);
    EXPECT_EQ(Json::fromRawValue<DataTier>("sandbox"), DataTier::sandbox);
    for (const char* other : {"Sandbox", "SANDBOX", "sandbox ", "", "production"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(Json::fromRawValue<DataTier>(other), std::nullopt);
    }
}

}  // namespace

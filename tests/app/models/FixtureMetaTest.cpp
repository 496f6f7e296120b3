/*
 * Tests FixtureMeta. isStale compares collectedAt against a now supplied by the caller. Decoding
 * reads dataTier, collectedAt and dataVersion, and all three keys are required.
 */
#include "app/models/FixtureMeta.hpp"

#include "ModelDecoding.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Kind = Json::DecodingError::Kind;

// Staleness means strictly more than 7200 s. Exactly 7200 s is still fresh, and one millisecond
// more is stale.
TEST(FixtureMeta, IsStaleOnlyWhenMoreThanTwoHoursHavePassed) {
    const Time::Instant now = Time::instantFromMilliseconds(1714566896000);
    struct Case {
        const char* name;
        std::chrono::milliseconds age;
        bool stale;
    };
    const Case cases[] = {
        {"justCollected", 0ms, false},
        {"oneHour", 1h, false},
        {"exactlyTwoHours", 7200s, false},
        {"oneMillisecondOver", 7200s + 1ms, true},
        {"halfASecondOver", 7200s + 500ms, true},
        {"oneSecondOver", 7201s, true},
        {"aDay", 24h, true},
        {"collectedInTheFuture", -1h, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Models::FixtureMeta meta;
        // A negative age places collectedAt after now, and such a time must not count as stale.
        meta.collectedAt = now - c.age;
        EXPECT_EQ(meta.isStale(now), c.stale);
    }
}

// dataTier is kept as any text; "staging" is accepted as it stands. Unknown keys such as build are
// dropped.
TEST(FixtureMeta, KeepsAnyTierTextAndIgnoresOtherKeys) {
    const Models::FixtureMeta meta = ModelDecoding::decode<Models::FixtureMeta>(
        R"({"dataTier":"staging","collectedAt":"2024-05-01T12:34:56Z","dataVersion":"v7","build":"x"})");
    EXPECT_EQ(meta.dataTier, "staging");
    EXPECT_EQ(meta.collectedAt, Time::instantFromMilliseconds(1714566896000));
    EXPECT_EQ(meta.dataVersion, "v7");
}

TEST(FixtureMeta, RequiresItsThreeKeys) {
    const std::string complete[] = {R"("dataTier":"sandbox")", R"("collectedAt":"2024-05-01T12:34:56Z")",
                                    R"("dataVersion":"v7")"};
    // Each pass builds the object with one of the three keys left out. A comma is added only when
    // something already follows the opening brace. For example, left = 0 gives
    // {"collectedAt":…,"dataVersion":"v7"}.
    for (std::size_t left = 0; left < 3; ++left) {
        std::string json = "{";
        for (std::size_t i = 0; i < 3; ++i) {
            if (i != left) {
                json += (json.size() > 1 ? "," : "") + complete[i];
            }
        }
        json += "}";
        SCOPED_TRACE(json);
        const auto error = ModelDecoding::decodingFailure<Models::FixtureMeta>(json);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::keyNotFound);
    }
}

}  // namespace

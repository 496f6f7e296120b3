#include "client/contract/Components.hpp"
#include "platform/json/StructuralEquality.hpp"

#include "tests/support/RecordingHasher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Components::Schemas::Meta;
using Components::Schemas::Problem;

TEST(CodingKeys, AreMadeOnlyFromTheRecordsOwnKeyTexts) {
    using MetaKey = Json::CodingKey<Meta>;
    ASSERT_TRUE(MetaKey::fromText("dataTier").has_value());
    EXPECT_EQ(MetaKey::fromText("dataTier")->text(), "dataTier");
    for (const char* text : {"datatier", "dataTier ", "", "0", "type"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(MetaKey::fromText(text).has_value());
    }
    // The escaped member name is not a key; its JSON key is.
    EXPECT_TRUE(Json::CodingKey<Problem>::fromText("type").has_value());
    EXPECT_FALSE(Json::CodingKey<Problem>::fromText("_type").has_value());

    const auto all = MetaKey::allKeys();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].text(), "dataVersion");
    EXPECT_EQ(all[2], *MetaKey::fromText("dataTier"));
    EXPECT_NE(all[0], all[1]);

    TestSupport::RecordingHasher hasher;
    Json::feedValue(hasher, all[1]);
    EXPECT_THAT(hasher.feeds, testing::ElementsAre(TestSupport::Feed::text_("collectedAt")));
}

}  // namespace

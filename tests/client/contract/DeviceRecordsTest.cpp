#include "client/contract/DeviceRecords.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Components::Schemas;
using Kind = Json::DecodingError::Kind;

const ContractDateTranscoder dates;
const std::string meta = R"("meta":{"dataVersion":"v","collectedAt":"2025-03-01T08:30:00Z","dataTier":"sandbox"})";

std::string sessionResponse(const std::string& tokenType, const std::string& expiresIn, const std::string& extra = "") {
    return "{" + meta + R"(,"accessToken":"a","refreshToken":"r","tokenType":)" + tokenType + R"(,"expiresIn":)" +
           expiresIn + extra + "}";
}

TEST(SessionResponse, DecodesOnlyWithItsConstants) {
    const auto response = Json::decode<SessionResponse>(Json::parse(sessionResponse(R"("DPoP")", "600")), &dates);
    EXPECT_EQ(response.accessToken, "a");
    EXPECT_EQ(response.refreshToken, "r");
    EXPECT_EQ(Json::write(Json::encode(response, &dates), Json::WriteOptions::sortedKeys),
              R"({"accessToken":"a","expiresIn":600,"meta":{"collectedAt":"2025-03-01T08:30:00.000Z",)"
              R"("dataTier":"sandbox","dataVersion":"v"},"refreshToken":"r","tokenType":"DPoP"})");
}

struct Refusal {
    const char* name;
    std::string json;
    Kind kind;
    Json::CodingPath path;
};

class SessionResponseRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(SessionResponseRefuses, WithKindAndPath) {
    try {
        (void)Json::decode<SessionResponse>(Json::parse(GetParam().json), &dates);
        FAIL() << "decoded";
    } catch (const Json::DecodingError& error) {
        EXPECT_EQ(error.kind(), GetParam().kind) << error.what();
        EXPECT_EQ(error.codingPath(), GetParam().path) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionResponseRefuses,
    testing::Values(
        Refusal{"lifetime599", sessionResponse(R"("DPoP")", "599"), Kind::dataCorrupted, {"expiresIn"}},
        Refusal{"lifetime3600", sessionResponse(R"("DPoP")", "3600"), Kind::dataCorrupted, {"expiresIn"}},
        Refusal{"lifetimeAsText", sessionResponse(R"("DPoP")", R"("600")"), Kind::typeMismatch, {"expiresIn"}},
        Refusal{"lifetimeFraction", sessionResponse(R"("DPoP")", "600.5"), Kind::dataCorrupted, {"expiresIn"}},
        Refusal{"tokenTypeCase", sessionResponse(R"("dpop")", "600"), Kind::dataCorrupted, {"tokenType"}},
        Refusal{"tokenTypeNull", sessionResponse("null", "600"), Kind::valueNotFound, {"tokenType"}},
        Refusal{
            "oauthScope", sessionResponse(R"("DPoP")", "600", R"(,"scope":"read")"), Kind::dataCorrupted, {"scope"}},
        Refusal{"unknownKeyInMeta",
                R"({"meta":{"dataVersion":"v","collectedAt":"2025-03-01T08:30:00Z","dataTier":"sandbox","x":1},)"
                R"("accessToken":"a","refreshToken":"r","tokenType":"DPoP","expiresIn":600})",
                Kind::dataCorrupted,
                {"meta", "x"}}),
    TestSupport::CaseName{});

TEST(PublicKey, AcceptsAnyCoordinatesButOnlyItsKeyTypeAndCurve) {
    const auto key = Json::decode<PublicKey>(Json::parse(R"({"kty":"EC","crv":"P-256","x":"","y":""})"));
    EXPECT_EQ(key.x, "");
    for (const char* json :
         {R"({"kty":"ec","crv":"P-256","x":"a","y":"b"})", R"({"kty":"EC","crv":"P-384","x":"a","y":"b"})",
          R"({"kty":"EC","crv":"P-256","x":"a","y":"b","d":"secret"})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW((void)Json::decode<PublicKey>(Json::parse(json)), Json::DecodingError);
    }
    try {
        (void)Json::decode<EnrolRequest>(Json::parse(
            R"({"code":"c","password":"p","publicKey":{"kty":"EC","crv":"P-256","x":"a","y":"b","kid":"1"}})"));
        FAIL();
    } catch (const Json::DecodingError& error) {
        EXPECT_EQ(error.codingPath(), (Json::CodingPath{"publicKey", "kid"}));
        // The failure names the key, never a credential held in the body.
        EXPECT_EQ(std::string(error.what()).find("\"p\""), std::string::npos);
    }
}

TEST(RequestRecords, WriteExactlyTheirKeys) {
    const EnrolRequest enrol{"code/1", "pass",
                             PublicKey{PublicKey::ktyPayload::EC, PublicKey::crvPayload::P_hyphen_256, "X", "Y"}};
    EXPECT_EQ(Json::write(Json::encode(enrol), Json::WriteOptions::sortedKeys),
              R"({"code":"code\/1","password":"pass","publicKey":{"crv":"P-256","kty":"EC","x":"X","y":"Y"}})");
    EXPECT_EQ(Json::write(Json::encode(SessionRequest{"u", "", "d"})), R"({"user":"u","password":"","deviceId":"d"})");
    EXPECT_EQ(Json::write(Json::encode(RefreshRequest{"r"})), R"({"refreshToken":"r"})");
    EXPECT_EQ(Json::decode<SessionRequest>(Json::encode(SessionRequest{"u", "", "d"})).password, "");
}

TEST(EnrolResponse, NeedsACompleteMeta) {
    try {
        (void)Json::decode<EnrolResponse>(Json::parse(R"({"deviceId":"d"})"), &dates);
        FAIL();
    } catch (const Json::DecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::keyNotFound);
        EXPECT_EQ(error.codingPath(), Json::CodingPath{"meta"});
    }
    EXPECT_THROW((void)Json::decode<EnrolResponse>(
                     Json::parse(R"({"meta":{"dataVersion":"v","dataTier":"sandbox"},"deviceId":"d"})"), &dates),
                 Json::DecodingError);
}

}  // namespace

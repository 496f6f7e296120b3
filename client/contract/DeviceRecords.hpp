/*
 * Declares the bodies of enrolment, sign-in and refresh, each with a jsonShape that lists its keys
 * in member order. Enumerations with a single case pin fixed values: key type, curve, token type
 * and expiry, the last as a number rather than a text. EnrolResponse and SessionRequest both carry
 * a deviceId key.
 */
#pragma once

#include "client/contract/Meta.hpp"
#include "platform/json/Enumeration.hpp"
#include "platform/json/RecordShape.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Enrolment, sign-in and refresh. The texts these records carry at run time (enrolment code,
// passwords, tokens) are credentials: nothing here prints or describes a member's value.
namespace Components::Schemas {

// The device's public key as an EC P-256 JSON Web Key; also the "jwk" of every proof header.
struct PublicKey {
    enum class ktyPayload { EC };
    friend constexpr auto enumerationCases(ktyPayload) {
        return std::to_array<Json::EnumCase<ktyPayload, std::string_view>>({{ktyPayload::EC, "EC"}});
    }
    // The enumerator name spells out the hyphen, while the JSON text is P-256.
    enum class crvPayload { P_hyphen_256 };
    friend constexpr auto enumerationCases(crvPayload) {
        return std::to_array<Json::EnumCase<crvPayload, std::string_view>>({{crvPayload::P_hyphen_256, "P-256"}});
    }

    // Both are value-initialised to the first enumerator, which is the only case, so a default
    // PublicKey already holds EC and P-256.
    ktyPayload kty{};
    crvPayload crv{};
    std::string x;  // base64url coordinates, unpadded
    std::string y;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&PublicKey::kty, "kty"), Json::field(&PublicKey::crv, "crv"),
                           Json::field(&PublicKey::x, "x"), Json::field(&PublicKey::y, "y"));
    }
};
JSON_DECLARE_RECORD(PublicKey);

// Carries the credentials plus the device's public key, which nests as a full PublicKey object
// under publicKey.
struct EnrolRequest {
    std::string code;
    std::string password;
    PublicKey publicKey;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&EnrolRequest::code, "code"), Json::field(&EnrolRequest::password, "password"),
                           Json::field(&EnrolRequest::publicKey, "publicKey"));
    }
};
JSON_DECLARE_RECORD(EnrolRequest);

// The answer to enrolment: meta plus the deviceId text.
struct EnrolResponse {
    Meta meta;
    std::string deviceId;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&EnrolResponse::meta, "meta"),
                           Json::field(&EnrolResponse::deviceId, "deviceId"));
    }
};
JSON_DECLARE_RECORD(EnrolResponse);

struct SessionRequest {
    std::string user;
    std::string password;
    std::string deviceId;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&SessionRequest::user, "user"),
                           Json::field(&SessionRequest::password, "password"),
                           Json::field(&SessionRequest::deviceId, "deviceId"));
    }
};
JSON_DECLARE_RECORD(SessionRequest);

// Carries only the refresh token, with no meta and no device id.
struct RefreshRequest {
    std::string refreshToken;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&RefreshRequest::refreshToken, "refreshToken"));
    }
};
JSON_DECLARE_RECORD(RefreshRequest);

struct SessionResponse {
    enum class tokenTypePayload { DPoP };
    friend constexpr auto enumerationCases(tokenTypePayload) {
        return std::to_array<Json::EnumCase<tokenTypePayload, std::string_view>>({{tokenTypePayload::DPoP, "DPoP"}});
    }
    // The single case maps to the integer 600 rather than a string, so expiresIn is coded as a
    // JSON number.
    enum class expiresInPayload { _600 };
    friend constexpr auto enumerationCases(expiresInPayload) {
        return std::to_array<Json::EnumCase<expiresInPayload, std::int64_t>>({{expiresInPayload::_600, 600}});
    }

    Meta meta;
    std::string accessToken;
    std::string refreshToken;
    // Both default to their sole case, as in PublicKey.
    tokenTypePayload tokenType{};
    expiresInPayload expiresIn{};

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&SessionResponse::meta, "meta"),
                           Json::field(&SessionResponse::accessToken, "accessToken"),
                           Json::field(&SessionResponse::refreshToken, "refreshToken"),
                           Json::field(&SessionResponse::tokenType, "tokenType"),
                           Json::field(&SessionResponse::expiresIn, "expiresIn"));
    }
};
JSON_DECLARE_RECORD(SessionResponse);

}  // namespace Components::Schemas

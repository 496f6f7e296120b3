/*
 * Tests DPoP proofs built as compact three-part JWS strings signed by a device key. The checks
 * cover the fixed header carrying the public JWK, compact sorted claims, an htu cut from the
 * target URL, iat in whole seconds, refusal of relative targets, and signing errors being passed
 * on. Two tests write batches of proofs as JSON to a Python script that uses jwcrypto and require
 * it to exit with 0. The last of them makes its proofs on eight threads through one shared Signer.
 */
#include "client/session/ClientFailure.hpp"
#include "client/session/DPoPProof.hpp"
#include "client/session/EnclaveSigningKey.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/enclave/KeyError.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include "tests/client/session/ProofParts.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>

#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One key, generated once with compact representation requested, signs every proof except those of
// the concurrency test. This keeps the JWK and header identical across these tests.
const EnclaveSigningKey key(Enclave::P256SigningKey::generate(true));
// 1'700'000'000'000 ms is the instant whose iat claim reads 1700000000.
const Time::Instant someTime{1'700'000'000'000ms};

// A parse failure becomes an exception, so a bad URL literal fails its test instead of
// dereferencing an empty result.
Url::URL url(std::string_view text) {
    auto parsed = Url::URL::parse(text);
    if (!parsed) {
        throw std::invalid_argument("not a URL");
    }
    return *parsed;
}

// The claims are the second of the proof's three parts, index 1.
std::string claimsOf(const std::string& proof) { return base64urlDecoded(proofParts(proof).at(1)); }

// The JWK is written with sorted keys, the same order the expected header text uses.
std::string jwkText() { return Json::write(Json::encode(DPoPProof::publicJWK(key)), Json::WriteOptions::sortedKeys); }

TEST(DPoPProof, HeaderIsTheFixedCompactJWS) {
    const auto jwk = DPoPProof::publicJWK(key);
    // 43 characters is a 32-byte coordinate in unpadded base64url: 32 × 4 / 3 rounds up to 43.
    EXPECT_EQ(jwk.x.size(), 43U);
    EXPECT_EQ(jwk.y.size(), 43U);
    const std::string first = DPoPProof::makeProof(key, "GET", url("https://h.example/a"), std::nullopt, someTime, "A");
    const std::string second =
        DPoPProof::makeProof(key, "POST", url("https://h.example/b?c"), std::string("token"), someTime + 5s, "B");
    const std::string header = base64urlDecoded(proofParts(first)[0]);
    EXPECT_EQ(header, R"({"alg":"ES256","jwk":)" + jwkText() + R"(,"typ":"dpop+jwt"})");
    EXPECT_EQ(header.size(), 165U);
    // A 165-byte header encodes to exactly 220 characters, because 165 × 4 / 3 is 220 with no
    // remainder.
    EXPECT_EQ(proofParts(first)[0].size(), 220U);
    // The header does not depend on method, URL, token, time or jti, but the claims do.
    EXPECT_EQ(proofParts(first)[0], proofParts(second)[0]);
    EXPECT_NE(proofParts(first)[1], proofParts(second)[1]);
}

// Keys come out in sorted order, so ath leads whenever a token is given. Without a token, ath is
// left out entirely.
TEST(DPoPProof, ClaimsAreCompactWithSortedKeysAndTheTokenHashFirst) {
    const auto target = url("https://h.example/app/v1/portfolios");
    EXPECT_EQ(claimsOf(DPoPProof::makeProof(key, "GET", target, std::nullopt, someTime, "J-1")),
              R"({"htm":"GET","htu":"https://h.example/app/v1/portfolios","iat":1700000000,"jti":"J-1"})");
    // RFC 9449's example token and its hash.
    EXPECT_EQ(claimsOf(DPoPProof::makeProof(
                  key, "GET", target, std::string("Kz~8mXK1EalYznwH-LC-1fBAo.4Ljp~zsPE_NeO.gxU"), someTime, "J-2")),
              R"({"ath":"fUHyO2r2Z3DZ53EsNrWBb0xWXoaNy59IiKCAqksmQEo","htm":"GET",)"
              R"("htu":"https://h.example/app/v1/portfolios","iat":1700000000,"jti":"J-2"})");
}

TEST(DPoPProof, PartsAreUnpaddedURLSafeBase64) {
    // Token and jti lengths from 0 to 19 move the claims length through every base64 remainder.
    // None of the resulting proofs may contain '+', '/' or '='.
    for (int i = 0; i < 20; ++i) {
        const std::string proof =
            DPoPProof::makeProof(key, "GET", url("https://h/p"), std::string(i, 'x'), someTime, std::string(i, 'j'));
        EXPECT_EQ(proof.find_first_of("+/="), std::string::npos) << proof;
        const auto split = proofParts(proof);
        ASSERT_EQ(split.size(), 3U);
        // 86 characters is a 64-byte signature in unpadded base64url: 64 × 4 / 3 = 85.33, rounded
        // up.
        EXPECT_EQ(split[2].size(), 86U);
    }
}

struct Target {
    const char* name;
    std::string url;
    std::string htu;
};

class ProofTarget : public testing::TestWithParam<Target> {};

TEST_P(ProofTarget, DropsOnlyQueryAndFragment) {
    const std::string claims =
        claimsOf(DPoPProof::makeProof(key, "GET", url(GetParam().url), std::nullopt, someTime, "J"));
    const Json::Value parsed = Json::parse(claims);
    EXPECT_EQ(*parsed.ifObject()->find("htu")->ifString(), GetParam().htu);
    // The raw claims text must contain htu literally. A writer that escaped '/' as "\/" would pass
    // the parsed comparison but fail here.
    EXPECT_NE(claims.find(GetParam().htu), std::string::npos) << "\"/\" escaped: " << claims;
}

// htu keeps userinfo, port, letter case, percent escapes and IPv6 brackets exactly as given. Only
// the query and fragment go, including empty ones.
INSTANTIATE_TEST_SUITE_P(
    Table, ProofTarget,
    testing::Values(
        Target{"cursorQueryAndFragment", "https://h.example/app/v1/portfolios/p1/trades?cursor=c%2F1&x=y#part",
               "https://h.example/app/v1/portfolios/p1/trades"},
        Target{"plain", "https://h.example/app/v1/portfolios", "https://h.example/app/v1/portfolios"},
        Target{"emptyQuery", "https://h.example/app/v1/data-status?", "https://h.example/app/v1/data-status"},
        Target{"emptyFragment", "https://h.example/app/v1/data-status#", "https://h.example/app/v1/data-status"},
        Target{"userPortCaseAndEscapes", "HTTPS://u:p@H.Example:8443/app/v1/portfolios/a%20b%2Fc?q",
               "HTTPS://u:p@H.Example:8443/app/v1/portfolios/a%20b%2Fc"},
        Target{"ipv6", "http://[::1]:8080/app/v1/portfolios?x#y", "http://[::1]:8080/app/v1/portfolios"}),
    TestSupport::CaseName{});

struct IssuedAt {
    const char* name;
    std::chrono::milliseconds sinceEpoch;
    std::int64_t iat;
};

class ProofIssuedAt : public testing::TestWithParam<IssuedAt> {};

TEST_P(ProofIssuedAt, CutsTheFractionOff) {
    const std::string claims = claimsOf(
        DPoPProof::makeProof(key, "GET", url("https://h/"), std::nullopt, Time::Instant{GetParam().sinceEpoch}, "J"));
    EXPECT_EQ(*Json::parse(claims).ifObject()->find("iat")->ifInteger(), GetParam().iat);
}

// iat is cut toward zero: 90750 ms gives 90, 999 ms gives 0, and -1500 ms gives -1 rather than -2.
INSTANTIATE_TEST_SUITE_P(Table, ProofIssuedAt,
                         testing::Values(IssuedAt{"ninetyAndThreeQuarters", 90'750ms, 90},
                                         IssuedAt{"justBelowOne", 999ms, 0}, IssuedAt{"wholeSecond", 1'000ms, 1},
                                         IssuedAt{"beforeEpochTowardZero", -1'500ms, -1}),
                         TestSupport::CaseName{});

// url() parses a relative reference here, and makeProof must refuse it with invalidServer.
TEST(DPoPProof, RefusesATargetThatIsNotAbsolute) {
    try {
        (void)DPoPProof::makeProof(key, "GET", url("/app/v1/portfolios?x"), std::nullopt, someTime, "J");
        FAIL() << "made a proof";
    } catch (const ClientFailure& failure) {
        EXPECT_EQ(failure, ClientFailure::invalidServer);
    }
}

// BrokenKey reports the real public key but throws on every signature. This lets the test see that
// makeProof passes the key facility's error on unchanged rather than turning it into a
// ClientFailure.
struct BrokenKey final : DeviceSigningKey {
    [[nodiscard]] Enclave::P256PublicKey publicKey() const override { return key.publicKey(); }
    [[nodiscard]] std::array<std::uint8_t, 64> signature(std::span<const std::uint8_t>) const override {
        throw Enclave::KeyError(Enclave::KeyError::Kind::signingFailed);
    }
};

TEST(DPoPProof, PassesASigningFailureOn) {
    EXPECT_THROW((void)DPoPProof::makeProof(BrokenKey{}, "GET", url("https://h/"), std::nullopt, someTime, "J"),
                 Enclave::KeyError);
}

// ---- Checked by jwcrypto ----

struct Request {
    std::string method;
    std::string url;
    // The htu claim each proof is expected to carry for url.
    std::string htu;
    std::optional<std::string> accessToken;
};

// The checker script is found next to this source file through __FILE__, and the JSON is written
// to its standard input. A pipe that cannot be opened, or a script that does not exit normally,
// gives -1, so both fail the comparison with 0.
int verifyWithJwcrypto(const std::string& input) {
    const auto script = std::filesystem::path(__FILE__).parent_path() / "verify_dpop_proof.py";
    // Debian's interpreter, which has python3-jwcrypto; the first python3 on PATH may be another.
    const std::string command = "/usr/bin/python3 '" + script.string() + "'";
    FILE* pipe = popen(command.c_str(), "w");
    if (pipe == nullptr) {
        return -1;
    }
    std::fwrite(input.data(), 1, input.size(), pipe);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The requests cover both token-less session calls, the RFC example token, a token with '/', '+'
// and '=', and a two-byte UTF-8 token. They also cover a port, a percent escape, a query with a
// fragment, and plain http to an address.
const std::vector<Request> requests{
    {"POST", "https://h.example/app/v1/auth/session", "https://h.example/app/v1/auth/session", std::nullopt},
    {"POST", "https://h.example/app/v1/auth/refresh", "https://h.example/app/v1/auth/refresh", std::nullopt},
    {"GET", "https://h.example/app/v1/portfolios", "https://h.example/app/v1/portfolios",
     std::string("Kz~8mXK1EalYznwH-LC-1fBAo.4Ljp~zsPE_NeO.gxU")},
    {"GET", "https://h.example:8443/app/v1/portfolios/p%201/trades?cursor=abc&holdingId=h1#x",
     "https://h.example:8443/app/v1/portfolios/p%201/trades", std::string("an/access+token==")},
    {"GET", "http://192.168.1.20/app/v1/data-status", "http://192.168.1.20/app/v1/data-status",
     std::string("t\xC3\xA9")},
};

// What the checker needs to know of one proof made for the request.
Json::Value verificationCase(const std::string& proof, const Request& request, Time::Instant when,
                             const std::string& jti, const Json::Value& jwk) {
    // iat is whole seconds cut from when, matching what the proof carries.
    Json::Object entry{{"proof", proof},
                       {"method", request.method},
                       {"htu", request.htu},
                       {"iat", std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count()},
                       {"jti", jti},
                       {"jwk", jwk}};
    // A request without a token sends JSON null, so the checker can tell that no ath is expected.
    entry.set("accessToken", request.accessToken ? Json::Value(*request.accessToken) : Json::Value(nullptr));
    return entry;
}

TEST(DPoPProof, VerifiesWithJwcrypto) {
    Json::Array cases;
    const Json::Value jwk = Json::encode(DPoPProof::publicJWK(key));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        // Each request gets its own time, i × 1234 ms after someTime, so no two cases share an
        // iat.
        const Time::Instant when = someTime + std::chrono::milliseconds(1'234 * static_cast<int>(i));
        const std::string jti = Crypto::randomUUIDString();
        cases.push_back(verificationCase(
            DPoPProof::makeProof(key, request.method, url(request.url), request.accessToken, when, jti), request, when,
            jti, jwk));
    }
    EXPECT_EQ(verifyWithJwcrypto(Json::write(Json::Object{{"cases", std::move(cases)}})), 0);
}

// One signer shared by threads that all sign at once, as a session's reads do.
TEST(DPoPProofSigner, ProofsMadeOnManyThreadsAtOnceAllVerifyWithJwcrypto) {
    // A fresh key, separate from the file-wide one, owned through a shared pointer that the Signer
    // is built from.
    const auto deviceKey = std::make_shared<const EnclaveSigningKey>(Enclave::P256SigningKey::generate(true));
    const DPoPProof::Signer signer(deviceKey);
    const Json::Value jwk = Json::encode(DPoPProof::publicJWK(*deviceKey));
    constexpr int threads = 8;
    constexpr int proofsEach = 20;
    // Each thread appends only to its own array, so the arrays need no lock. The signer is the one
    // object the threads share.
    std::vector<Json::Array> made(threads);
    {
        // The jthreads join when this block ends, so every proof exists before the arrays are
        // merged below.
        std::vector<std::jthread> workers;
        for (int thread = 0; thread < threads; ++thread) {
            workers.emplace_back([&, thread] {
                for (int i = 0; i < proofsEach; ++i) {
                    // Indexing by (thread + i) % 5 rotates through the requests, so every thread
                    // signs for every request.
                    const Request& request = requests[static_cast<std::size_t>(thread + i) % requests.size()];
                    const Time::Instant when = someTime + std::chrono::seconds(i);
                    // jti is unique per thread and index, for example J3-7.
                    const std::string jti = "J" + std::to_string(thread) + "-" + std::to_string(i);
                    made[static_cast<std::size_t>(thread)].push_back(
                        verificationCase(signer.proof(request.method, url(request.url), request.accessToken, when, jti),
                                         request, when, jti, jwk));
                }
            });
        }
    }
    Json::Array cases;
    for (auto& part : made) {
        for (auto& entry : part) {
            cases.push_back(std::move(entry));
        }
    }
    // 8 threads × 20 proofs gives 160 cases, so a lost append shows here before the checker runs.
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(threads * proofsEach));
    EXPECT_EQ(verifyWithJwcrypto(Json::write(Json::Object{{"cases", std::move(cases)}})), 0);
}

}  // namespace

/*
 * Tests RequestBoundary, the middleware that stamps each request and vets each answer. The cases
 * cover which headers each kind of operation gets: only gateway headers for enrolment, a proof
 * without "ath" for session creation, and a token plus a token-bound proof for reads. They also
 * cover the URL written into the proof's "htu" and the refusal to send header values that contain
 * line breaks or NUL. Finally they check how answers are judged by status, size, JSON shape and
 * the meta.dataTier matching the configured tier. Each run goes through intercept with a stub next
 * step that records the outgoing request and returns the canned status and body.
 */
#include "client/session/ClientFailure.hpp"
#include "client/session/EnclaveSigningKey.hpp"
#include "client/session/MapFailure.hpp"
#include "client/session/RequestBoundary.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Sha256.hpp"
#include "platform/json/Parse.hpp"
#include "platform/openapi/RuntimeError.hpp"

#include "tests/client/session/ProofParts.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPRequest;
using OpenAPIRuntime::HTTPResponse;
using OpenAPIRuntime::ResponseWithBody;

// The fixed instant makes "iat" predictable: 1'714'566'896'789 ms truncates to 1'714'566'896 s.
class FixedClock final : public Time::Clock {
public:
    [[nodiscard]] Time::Instant now() const override { return Time::instantFromMilliseconds(1'714'566'896'789); }
};

// 8-4-4-4-12 upper-case hexadecimal digits, version 4, RFC 4122 variant.
bool isUpperCaseUuidV4(std::string_view text) {
    // Index 14 is the version digit and index 19 the variant digit, so both are checked after the
    // layout.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (hyphen != (c == '-')) return false;
        if (!hyphen && !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) return false;
    }
    return text[14] == '4' && std::string_view("89AB").find(text[19]) != std::string_view::npos;
}

// rest is inserted after the meta object and before the closing brace, so callers can add
// top-level fields such as ",\"items\":[]".
std::string metaBody(const std::string& tier, const std::string& rest = "") {
    return R"({"meta":{"dataVersion":"v","collectedAt":"2025-03-01T08:30:00.000Z","dataTier":")" + tier + R"("})" +
           rest + "}";
}

struct Exchange {
    std::optional<HTTPRequest> sent;
    int calls = 0;
};

class RequestBoundaryTest : public testing::Test {
protected:
    // A null token gives a boundary with no access token, the state used for enrolment and session
    // creation.
    RequestBoundary boundary(std::optional<std::string> token, std::string secret = "s3cret",
                             DataTier tier = DataTier::sandbox) {
        return RequestBoundary(ClientConfiguration(*Url::URL::parse("https://svc.example/"), tier), proofs, "client-1",
                               std::move(secret), std::move(token), std::make_shared<FixedClock>());
    }

    // Runs one exchange whose answer is `status` and `body`; records what was sent.
    ResponseWithBody run(RequestBoundary& middleware, std::string_view operationId, int status,
                         std::optional<std::string> body, HTTPRequest request = defaultRequest(),
                         std::string_view baseURL = "https://svc.example") {
        // The next step captures status and body by reference, returns a response with no body
        // when body is nullopt, and counts its calls so tests can prove that nothing was sent.
        return middleware.intercept(std::move(request), std::nullopt, *Url::URL::parse(baseURL), operationId, {},
                                    [&](HTTPRequest sent, const std::optional<HTTPBody>&, const Url::URL&) {
                                        exchange.sent = std::move(sent);
                                        ++exchange.calls;
                                        ResponseWithBody answer{HTTPResponse{status, {}}, std::nullopt};
                                        if (body) answer.body = HTTPBody(*body);
                                        return answer;
                                    });
    }

    static HTTPRequest defaultRequest() {
        HTTPRequest request;
        request.method = OpenAPIRuntime::HTTPMethod::GET;
        // The query carries an encoded '+' so that the tests can show the query is dropped from
        // "htu".
        request.path = "/app/v1/portfolios/p1/trades?cursor=c%2B1";
        return request;
    }

    std::shared_ptr<const DeviceSigningKey> key =
        std::make_shared<EnclaveSigningKey>(Enclave::P256SigningKey::generate(false));
    std::shared_ptr<const DPoPProof::Signer> proofs = std::make_shared<const DPoPProof::Signer>(key);
    Exchange exchange;
};

TEST_F(RequestBoundaryTest, EnrolmentCarriesOnlyTheGatewayHeaders) {
    auto middleware = boundary(std::nullopt);
    HTTPRequest request = defaultRequest();
    request.method = OpenAPIRuntime::HTTPMethod::POST;
    request.path = "/app/v1/auth/enrol";
    // The header is set in lower case. The check below reads it in mixed case and expects the
    // configured secret, which shows that names match without regard to case and that the old
    // value is overwritten.
    request.headerFields.set("cf-access-client-secret", "stale");
    (void)run(middleware, "enrolDevice", 200, metaBody("sandbox"), request);
    ASSERT_TRUE(exchange.sent);
    const auto& fields = exchange.sent->headerFields;
    EXPECT_EQ(fields.value("CF-Access-Client-Id"), "client-1");
    EXPECT_EQ(fields.value("CF-Access-Client-Secret"), "s3cret");  // replaced, not added
    EXPECT_FALSE(fields.value("DPoP").has_value());
    EXPECT_FALSE(fields.value("Authorization").has_value());
}

TEST_F(RequestBoundaryTest, SessionCallsCarryAProofWithoutTokenHash) {
    auto middleware = boundary(std::nullopt);
    HTTPRequest request = defaultRequest();
    request.method = OpenAPIRuntime::HTTPMethod::POST;
    request.path = "/app/v1/auth/session";
    (void)run(middleware, "createSession", 200, metaBody("sandbox"), request);
    const auto proof = exchange.sent->headerFields.value("DPoP");
    ASSERT_TRUE(proof);
    const Json::Object claims = proofClaims(*proof);
    EXPECT_EQ(*claims.find("htm"), Json::Value("POST"));
    EXPECT_EQ(*claims.find("htu"), Json::Value("https://svc.example/app/v1/auth/session"));
    // "iat" is in whole seconds, taken from FixedClock.
    EXPECT_EQ(*claims.find("iat"), Json::Value(std::int64_t{1'714'566'896}));
    EXPECT_FALSE(claims.contains("ath"));
    EXPECT_FALSE(exchange.sent->headerFields.value("Authorization").has_value());
}

TEST_F(RequestBoundaryTest, ReadsCarryAllFourAndTheProofBindsTheToken) {
    auto middleware = boundary("tok-1");
    (void)run(middleware, "listTrades", 200, metaBody("sandbox"));
    const auto& fields = exchange.sent->headerFields;
    EXPECT_EQ(fields.value("Authorization"), "DPoP tok-1");
    const Json::Object claims = proofClaims(*fields.value("DPoP"));
    // The base's "/" is not doubled and the query does not reach the proof.
    EXPECT_EQ(*claims.find("htu"), Json::Value("https://svc.example/app/v1/portfolios/p1/trades"));
    const std::string token = "tok-1";
    const auto digest = Crypto::sha256({reinterpret_cast<const std::uint8_t*>(token.data()), token.size()});
    // "ath" must be the unpadded base64url SHA-256 of the exact token text.
    EXPECT_EQ(*claims.find("ath"), Json::Value(Crypto::base64url(digest)));
    const Json::Text* jti = claims.find("jti")->ifString();
    ASSERT_NE(jti, nullptr);
    EXPECT_TRUE(isUpperCaseUuidV4(*jti)) << *jti;

    (void)run(middleware, "listTrades", 200, metaBody("sandbox"));
    // A second exchange through the same boundary must get a fresh "jti".
    EXPECT_NE(*proofClaims(*exchange.sent->headerFields.value("DPoP")).find("jti"), Json::Value(*jti));
}

struct ProofTarget {
    const char* name;
    const char* baseURL;
    const char* htu;
};

// Gives gtest a short, readable name for each parameter instead of a byte dump.
void PrintTo(const ProofTarget& target, std::ostream* out) { *out << target.name; }

class RequestBoundaryProofTargets : public RequestBoundaryTest, public testing::WithParamInterface<ProofTarget> {};

// A server that compares the proof's URL with its own finds the host as the user wrote it.
TEST_P(RequestBoundaryProofTargets, NameTheServerAsConfigured) {
    auto middleware = boundary("tok-1");
    (void)run(middleware, "listTrades", 200, metaBody("sandbox"), defaultRequest(), GetParam().baseURL);
    // The host keeps its case, trailing dot, IPv6 brackets and port exactly as configured, and a
    // trailing "/" on the base is not doubled.
    EXPECT_EQ(proofURL(*exchange.sent->headerFields.value("DPoP")), GetParam().htu);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestBoundaryProofTargets,
    testing::Values(
        ProofTarget{"ipv6", "https://[2001:db8::1]", "https://[2001:db8::1]/app/v1/portfolios/p1/trades"},
        ProofTarget{"ipv6LoopbackWithPort", "http://[::1]:8443/", "http://[::1]:8443/app/v1/portfolios/p1/trades"},
        ProofTarget{"ipv4", "https://192.0.2.1:8443", "https://192.0.2.1:8443/app/v1/portfolios/p1/trades"},
        ProofTarget{"nameWithUpperCaseAndTrailingDot", "https://Svc.Example.",
                    "https://Svc.Example./app/v1/portfolios/p1/trades"}),
    TestSupport::CaseName{});

TEST_F(RequestBoundaryTest, AHeaderValueWithALineBreakSendsNothing) {
    for (auto [token, secret] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {std::nullopt, "a\r\nX-Injected: 1"}, {"tok\nX: 1", "s"}, {std::string("t\0k", 3), "s"}}) {
        auto middleware = boundary(token, secret);
        EXPECT_ANY_THROW((void)run(middleware, "listTrades", 200, metaBody("sandbox")));
        // exchange is shared across iterations, so a count of zero after each one shows that none
        // of the three reached the next step.
        EXPECT_EQ(exchange.calls, 0);
    }
}

struct Answer {
    const char* name;
    int status;
    std::optional<std::string> body;
    ClientFailure expected;
};

class RequestBoundaryAnswers : public RequestBoundaryTest, public testing::WithParamInterface<Answer> {};

TEST_P(RequestBoundaryAnswers, AreRefusedAsTheRulesSay) {
    auto middleware = boundary("tok");
    // Every refusal must surface as a thrown exception that mapFailure can classify, so anything
    // caught is mapped.
    try {
        (void)run(middleware, "listPortfolios", GetParam().status, GetParam().body);
        FAIL() << "passed";
    } catch (...) {
        EXPECT_EQ(mapFailure(std::current_exception()), GetParam().expected);
    }
}

// The meta object is left open without a dataTier so that rows can append their own tier field. In
// the table, any non-2xx status is reported as http(status) even when the body is valid. Non-JSON
// or a scalar top level gives invalidResponse. JSON without a usable, exactly matching tier gives
// wrongTier. A correct tier with a body that breaks listPortfolios' contract gives
// invalidResponse.
const std::string meta = R"("meta":{"dataVersion":"v","collectedAt":"2025-03-01T08:30:00.000Z")";

INSTANTIATE_TEST_SUITE_P(
    Table, RequestBoundaryAnswers,
    testing::Values(
        Answer{"notModified", 304, metaBody("sandbox"), ClientFailure::http(304)},
        Answer{"unauthorized", 401, std::nullopt, ClientFailure::http(401)},
        Answer{"unavailable", 503, "not json", ClientFailure::http(503)},
        Answer{"redirect", 302, std::nullopt, ClientFailure::http(302)},
        Answer{"noBody", 200, std::nullopt, ClientFailure::invalidResponse},
        Answer{"notJson", 200, "not json", ClientFailure::invalidResponse},
        Answer{"bareNumber", 200, "5", ClientFailure::invalidResponse},
        Answer{"bareString", 200, R"("x")", ClientFailure::invalidResponse},
        Answer{"array", 200, "[]", ClientFailure::wrongTier},
        Answer{"emptyObject", 200, "{}", ClientFailure::wrongTier},
        Answer{"metaText", 200, R"({"meta":"sandbox"})", ClientFailure::wrongTier},
        Answer{"metaNull", 200, R"({"meta":null})", ClientFailure::wrongTier},
        Answer{"tierMissing", 200, "{" + meta + "}}", ClientFailure::wrongTier},
        Answer{"tierNull", 200, "{" + meta + R"(,"dataTier":null}})", ClientFailure::wrongTier},
        Answer{"tierNumber", 200, "{" + meta + R"(,"dataTier":1}})", ClientFailure::wrongTier},
        Answer{"tierCase", 200, metaBody("Sandbox"), ClientFailure::wrongTier},
        Answer{"otherTier", 200, metaBody("synthetic"), ClientFailure::wrongTier},
        Answer{"contractBroken", 200,
               metaBody(
                   "sandbox",
                   R"(,"totalValue":{"value":"1","state":"fresh","stateReason":"ok","observedAt":null,"source":null})"),
               ClientFailure::invalidResponse}),
    TestSupport::CaseName{});

TEST_F(RequestBoundaryTest, PassesTheCheckedBytesAndTheirParsedTreeOn) {
    auto middleware = boundary("tok");
    const std::string body = metaBody("sandbox", R"(,"items":[])");
    // The answer passed on must hold the same bytes and also their parsed tree, so later stages
    // need not parse again.
    const ResponseWithBody passed = run(middleware, "listPortfolios", 200, body);
    ASSERT_TRUE(passed.body);
    EXPECT_EQ(passed.body->collect(body.size()), body);
    ASSERT_TRUE(passed.body->parsedDocument());
    EXPECT_EQ(*passed.body->parsedDocument(), Json::parse(body));
}

TEST_F(RequestBoundaryTest, ReadsABodyOfExactlyTheLimitAndRefusesOneByteMore) {
    auto middleware = boundary("tok");
    const std::string head = metaBody("sandbox", R"(,"pad":")");
    // head, then n 'x', then "\"}" (two characters) adds up to exactly maximumBodyBytes. The
    // over-limit body uses one more 'x'.
    const std::string atLimit = head + std::string(RequestBoundary::maximumBodyBytes - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(atLimit.size(), RequestBoundary::maximumBodyBytes);
    EXPECT_NO_THROW((void)run(middleware, "listPortfolios", 200, atLimit));

    const std::string overLimit = head + std::string(RequestBoundary::maximumBodyBytes - head.size() - 1, 'x') + "\"}";
    try {
        (void)run(middleware, "listPortfolios", 200, overLimit);
        FAIL();
    } catch (...) {
        EXPECT_EQ(mapFailure(std::current_exception()), ClientFailure::invalidResponse);
    }
}

TEST_F(RequestBoundaryTest, TheConfiguredTierIsTheOneThatCounts) {
    // The configured tier here is synthetic, so a synthetic answer passes and a sandbox answer
    // throws ClientFailure.
    auto middleware =
        RequestBoundary(ClientConfiguration(*Url::URL::parse("http://127.0.0.1:8080"), DataTier::synthetic), proofs,
                        "c", "s", std::nullopt, std::make_shared<FixedClock>());
    EXPECT_NO_THROW((void)run(middleware, "getDataStatus", 200, metaBody("synthetic")));
    EXPECT_THROW((void)run(middleware, "getDataStatus", 200, metaBody("sandbox")), ClientFailure);
}

}  // namespace

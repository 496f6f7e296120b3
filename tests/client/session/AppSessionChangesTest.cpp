/*
 * Tests how AppSession's changes (enrolment, sign-in, refresh and sign-out) talk to the service
 * and what they leave in the keychain backend. Each test scripts per-operation answers on the
 * holding transport, runs one change, and then checks the request that went out and the items that
 * were stored. A portfolio read afterwards shows, through its Authorization header and the
 * operations that come before it, whether an access token is still held in memory. Failure cases
 * are parameterised tables whose rows are named by CaseName.
 */
#include "client/session/DPoPProof.hpp"
#include "platform/json/Parse.hpp"
#include "platform/urlsession/URLError.hpp"

#include "tests/client/session/FakeBiometrics.hpp"
#include "tests/client/session/SessionFixture.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Keychain::MemoryBackend;
using ServiceAnswers::Answer;

// The request body of the only request of the operation, parsed.
Json::Value sentBody(const TestSupport::HoldingTransport& transport, const std::string& operationId) {
    // Takes the first exchange with that operationId, and parses a missing body as an empty
    // string.
    for (const auto& exchange : transport.exchanges()) {
        if (exchange.operationId == operationId) {
            return Json::parse(exchange.body.value_or(""));
        }
    }
    // ADD_FAILURE is non-fatal, so the test goes on and compares against the returned default
    // value.
    ADD_FAILURE() << "no " << operationId << " request";
    return Json::Value();
}

// Builds a JSON object from name/value pairs in the given order, so that an expected request body
// compares as one whole value.
Json::Value object(std::initializer_list<std::pair<std::string, Json::Value>> members) {
    Json::Object result;
    for (const auto& [name, value] : members) {
        result.set(name, value);
    }
    return Json::Value(std::move(result));
}

// The one request so far: a POST to `path` with the gateway headers, a proof unless it is the
// enrolment, and never a token.
void expectSessionRequest(const TestSupport::HoldingTransport& transport, const std::string& path,
                          const std::string& clientID, const std::string& secret, bool proof) {
    const auto exchanges = transport.exchanges();
    // A fatal check that exactly one exchange was made, so the reads at index 0 below stay in
    // range.
    ASSERT_EQ(exchanges.size(), 1U);
    EXPECT_EQ(exchanges[0].request.method, OpenAPIRuntime::HTTPMethod::POST);
    EXPECT_EQ(exchanges[0].request.path, path);
    const auto& fields = exchanges[0].request.headerFields;
    EXPECT_EQ(fields.value("CF-Access-Client-Id"), clientID);
    EXPECT_EQ(fields.value("CF-Access-Client-Secret"), secret);
    // The DPoP header must be present exactly when `proof` is true; for example, it is false for
    // the enrolment at /app/v1/auth/enrol.
    EXPECT_EQ(fields.contains("DPoP"), proof);
    EXPECT_FALSE(fields.contains("Authorization"));
}

class Changes : public SessionFixture {
protected:
    // Throws away the portfolios. Tests use the call only to see which requests come before it and
    // which Authorization it carries.
    void readPortfolios() { (void)session->portfolios({}); }
};

// ---- Enrolment ----

TEST_F(Changes, EnrolmentRegistersTheKeyAndStoresTheRecord) {
    transport->answer("enrolDevice", ServiceAnswers::enrolled("device-9"));
    session->enrol("code-1", "enrol password", "client-7", "secret-7");

    expectSessionRequest(*transport, "/app/v1/auth/enrol", "client-7", "secret-7", false);
    // The expected publicKey is the P-256 JWK of the fixture's own key, so x and y come from
    // DPoPProof and are not fixed in the test.
    const auto jwk = DPoPProof::publicJWK(*key);
    EXPECT_EQ(sentBody(*transport, "enrolDevice"), object({{"code", Json::Value("code-1")},
                                                           {"password", Json::Value("enrol password")},
                                                           {"publicKey", object({{"crv", Json::Value("P-256")},
                                                                                 {"kty", Json::Value("EC")},
                                                                                 {"x", Json::Value(jwk.x)},
                                                                                 {"y", Json::Value(jwk.y)}})}}));

    // The stored record decodes to the device ID from the answer plus the client ID and secret
    // that were passed in, and it is kept outside Face ID.
    const auto stored = storedText("enrolment");
    ASSERT_TRUE(stored);
    EXPECT_EQ(EnrolmentRecord::decodedJSON(std::vector<std::uint8_t>(stored->begin(), stored->end())),
              (EnrolmentRecord{"device-9", "client-7", "secret-7"}));
    EXPECT_FALSE(storedBehindFaceID("enrolment"));
}

// One enrolment row: the service's answer, the gateway credentials given to enrol, and the failure
// the call must end with.
struct EnrolmentFailure {
    const char* name;
    Answer answer;
    std::string clientID;
    std::string secret;
    ClientFailure expected;
};

class EnrolmentFailures : public Changes, public testing::WithParamInterface<EnrolmentFailure> {};

TEST_P(EnrolmentFailures, StoreNothingAndKeepAHeldToken) {
    // A sign-in first gives the session an access token that must survive, and a stored record to
    // compare against.
    signInWith("acc-1", "ref-1");
    // Captured before the call, so every row can show that a failed enrolment leaves this record
    // unchanged.
    const std::optional<std::string> recordBefore = storedText("enrolment");
    transport->answer("enrolDevice", GetParam().answer);

    EXPECT_EQ(failureOf([&] { session->enrol("code-1", "pw", GetParam().clientID, GetParam().secret); }),
              GetParam().expected);
    // Every row sends exactly one enrolDevice request, including the rows with an empty client ID
    // or secret. Those inputs are therefore rejected only after the answer arrives, never before
    // sending.
    EXPECT_EQ(transport->arrivals("enrolDevice"), 1U);
    EXPECT_EQ(storedText("enrolment"), recordBefore);

    // An enrolment, failed or not, leaves the access token in place.
    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    readPortfolios();
    // The read still carries acc-1 and no refreshSession was made, which shows the held token
    // survived the enrolment.
    EXPECT_EQ(authorisations("listPortfolios"), std::vector<std::optional<std::string>>{"DPoP acc-1"});
    EXPECT_EQ(transport->arrivals("refreshSession"), 0U);
}

// An empty device ID, client ID or secret gives enrolmentRequired, and a 401 gives http(401). A
// meta that carries a device ID under "synthetic" gives wrongTier. A meta with no device ID gives
// invalidResponse.
INSTANTIATE_TEST_SUITE_P(
    Table, EnrolmentFailures,
    testing::Values(
        EnrolmentFailure{"emptyDeviceID", ServiceAnswers::enrolled(""), "client-7", "s",
                         ClientFailure::enrolmentRequired},
        EnrolmentFailure{"emptyClientID", ServiceAnswers::enrolled("device-9"), "", "s",
                         ClientFailure::enrolmentRequired},
        EnrolmentFailure{"emptySecret", ServiceAnswers::enrolled("device-9"), "client-7", "",
                         ClientFailure::enrolmentRequired},
        EnrolmentFailure{"refused", ServiceAnswers::refused(401), "client-7", "s", ClientFailure::http(401)},
        EnrolmentFailure{"otherTier",
                         ServiceAnswers::authentication(ServiceAnswers::withMeta(R"(,"deviceId":"d")", "synthetic")),
                         "client-7", "s", ClientFailure::wrongTier},
        EnrolmentFailure{"noDeviceID", ServiceAnswers::authentication(ServiceAnswers::withMeta("")), "client-7", "s",
                         ClientFailure::invalidResponse}),
    TestSupport::CaseName{});

// ---- Sign-in ----

struct FaceIDChoice {
    const char* name;
    bool useFaceID;
    // The exact text expected under the faceID item: "no" or "yes".
    const char* stored;
};

class SignIn : public Changes, public testing::WithParamInterface<FaceIDChoice> {};

TEST_P(SignIn, SendsTheEnrolledDeviceAndKeepsTheChoice) {
    signInWith("acc-1", "ref-1", GetParam().useFaceID);

    // The sign-in uses the fixture's enrolment, so it carries client-1 and gateway-secret and,
    // unlike enrolment, a DPoP proof.
    expectSessionRequest(*transport, "/app/v1/auth/session", "client-1", "gateway-secret", true);
    EXPECT_EQ(sentBody(*transport, "createSession"), object({{"deviceId", Json::Value("device-1")},
                                                             {"password", Json::Value("correct horse")},
                                                             {"user", Json::Value("ada")}}));

    // The choice itself is stored in the clear, and only the refresh token is placed behind Face
    // ID, and only when Face ID was chosen.
    EXPECT_EQ(storedText("faceID"), GetParam().stored);
    EXPECT_FALSE(storedBehindFaceID("faceID"));
    EXPECT_EQ(storedText("refreshToken"), "ref-1");
    EXPECT_EQ(storedBehindFaceID("refreshToken"), GetParam().useFaceID);

    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    readPortfolios();
    // No refreshSession comes before the read, because the sign-in left acc-1 in memory.
    EXPECT_EQ(operations(), (std::vector<std::string>{"createSession", "listPortfolios"}));
    EXPECT_EQ(authorisations("listPortfolios"), std::vector<std::optional<std::string>>{"DPoP acc-1"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignIn, testing::Values(FaceIDChoice{"withoutFaceID", false, "no"}, FaceIDChoice{"withFaceID", true, "yes"}),
    TestSupport::CaseName{});

TEST_F(Changes, ASignInRefusedByTheServiceDropsTheHeldTokenAndKeepsTheStoredOnes) {
    signInWith("acc-1", "ref-1");
    transport->answer("createSession", ServiceAnswers::refused(401));
    // A second sign-in refused with 401 fails with http(401) and leaves both items stored by the
    // first sign-in untouched.
    EXPECT_EQ(failureOf([&] { session->signIn("ada", "wrong", true); }), ClientFailure::http(401));
    EXPECT_EQ(storedText("faceID"), "no");
    EXPECT_EQ(storedText("refreshToken"), "ref-1");

    // Without its token the next read refreshes first.
    transport->answer("refreshSession", ServiceAnswers::tokens("acc-2", "ref-2"));
    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    readPortfolios();
    // The held token was dropped, so the read first spent ref-1 and then went out with acc-2.
    EXPECT_EQ(operations(),
              (std::vector<std::string>{"createSession", "createSession", "refreshSession", "listPortfolios"}));
    EXPECT_EQ(authorisations("listPortfolios"), std::vector<std::optional<std::string>>{"DPoP acc-2"});
}

TEST_F(Changes, ASignInWithoutEnrolmentSendsNothing) {
    // A record with an empty device ID counts as no enrolment. Sign-in then fails before any
    // request and stores no Face ID choice.
    storeItem("enrolment", R"({"deviceID":"","serviceClientID":"c","serviceSecret":"s"})");
    EXPECT_EQ(failureOf([&] { session->signIn("ada", "pw", false); }), ClientFailure::enrolmentRequired);
    EXPECT_TRUE(transport->exchanges().empty());
    EXPECT_EQ(storedText("faceID"), std::nullopt);
}

struct Device {
    const char* name;
    // Both rows lack a usable Face ID: one because evaluation fails, the other because the
    // biometry is Touch ID.
    bool canEvaluate;
    LocalAuth::BiometryType type;
};

class WithoutFaceID : public Changes, public testing::WithParamInterface<Device> {};

TEST_P(WithoutFaceID, AFaceIDSignInSendsNothingAndTheSavedSessionStillResumes) {
    useDevice(std::make_shared<TestSupport::FakeBiometrics>(GetParam().canEvaluate, GetParam().type));
    signInWith("acc-1", "ref-1", false);

    // Asking for Face ID on such a device fails faceIDUnavailable before anything is sent, so only
    // the first createSession exists and the stored "no" and ref-1 stay.
    EXPECT_EQ(failureOf([&] { session->signIn("ada", "correct horse", true); }), ClientFailure::faceIDUnavailable);
    EXPECT_EQ(operations(), std::vector<std::string>{"createSession"});
    EXPECT_EQ(storedText("faceID"), "no");
    EXPECT_EQ(storedText("refreshToken"), "ref-1");

    transport->answer("refreshSession", ServiceAnswers::tokens("acc-2", "ref-2"));
    // The earlier session still resumes: the refresh spends ref-1 and stores ref-2 in the clear,
    // as the stored choice demands.
    session->refresh();
    EXPECT_EQ(sentBody(*transport, "refreshSession"), object({{"refreshToken", Json::Value("ref-1")}}));
    EXPECT_EQ(storedText("refreshToken"), "ref-2");
    EXPECT_FALSE(storedBehindFaceID("refreshToken"));
}

INSTANTIATE_TEST_SUITE_P(Table, WithoutFaceID,
                         testing::Values(Device{"notEvaluable", false, LocalAuth::BiometryType::faceID},
                                         Device{"touchID", true, LocalAuth::BiometryType::touchID}),
                         TestSupport::CaseName{});

// ---- The refresh round trip ----

struct StoredChoice {
    const char* name;
    // The text stored under faceID, or none if nothing is stored; behindFaceID says where the new
    // refresh token must land.
    std::optional<std::string> faceID;
    bool behindFaceID;
};

class RefreshChoice : public Changes, public testing::WithParamInterface<StoredChoice> {};

TEST_P(RefreshChoice, SpendsTheStoredTokenAndStoresTheNewOneAsChosen) {
    storeEnrolment();
    storeItem("refreshToken", "ref-1");
    if (GetParam().faceID) {
        storeItem("faceID", *GetParam().faceID);
    }
    transport->answer("refreshSession", ServiceAnswers::tokens("acc-2", "ref-2"));
    session->refresh();

    // Like a sign-in, a refresh carries the stored enrolment's gateway credentials and a DPoP
    // proof, and no Authorization header.
    expectSessionRequest(*transport, "/app/v1/auth/refresh", "client-1", "gateway-secret", true);
    EXPECT_EQ(sentBody(*transport, "refreshSession"), object({{"refreshToken", Json::Value("ref-1")}}));
    EXPECT_EQ(storedText("refreshToken"), "ref-2");
    EXPECT_EQ(storedBehindFaceID("refreshToken"), GetParam().behindFaceID);

    transport->answer("listPortfolios", ServiceAnswers::read(ServiceAnswers::portfoliosBody()));
    readPortfolios();
    // The read carries acc-2, the access token from the refresh answer.
    EXPECT_EQ(authorisations("listPortfolios"), std::vector<std::optional<std::string>>{"DPoP acc-2"});
}

// Only the exact text "yes" puts the new token behind Face ID. A missing item, "no" and "Yes" all
// store it in the clear.
INSTANTIATE_TEST_SUITE_P(Table, RefreshChoice,
                         testing::Values(StoredChoice{"noChoiceStored", std::nullopt, false},
                                         StoredChoice{"no", "no", false}, StoredChoice{"yes", "yes", true},
                                         StoredChoice{"otherCase", "Yes", false}),
                         TestSupport::CaseName{});

struct EarlyRefreshFailure {
    const char* name;
    bool enrolled;
    std::optional<std::string> refreshToken;
    // When set, that keychain operation fails with Keychain::Status::failed.
    std::optional<std::pair<MemoryBackend::Operation, std::string>> failing;  // on that account
    ClientFailure expected;
};

class EarlyRefreshFailures : public Changes, public testing::WithParamInterface<EarlyRefreshFailure> {};

TEST_P(EarlyRefreshFailures, SendNothingAndKeepTheStoredToken) {
    const EarlyRefreshFailure& failure = GetParam();
    if (failure.enrolled) {
        storeEnrolment();
    }
    if (failure.refreshToken) {
        storeItem("refreshToken", *failure.refreshToken);
    }
    if (failure.failing) {
        backend->failOperation(failure.failing->first, failure.failing->second, Keychain::Status::failed);
    }
    // Every row fails before the transport sees a request, and the stored token stays as it was
    // (absent, empty or ref-1).
    EXPECT_EQ(failureOf([&] { session->refresh(); }), failure.expected);
    EXPECT_TRUE(transport->exchanges().empty());
    EXPECT_EQ(storedText("refreshToken"), failure.refreshToken);
}

// With no enrolment, refresh gives enrolmentRequired even when a token is stored. A missing or
// empty token gives signInRequired. The deleteFails row shows the spent token is removed before
// sending, because a failed removal means nothing goes out.
INSTANTIATE_TEST_SUITE_P(
    Table, EarlyRefreshFailures,
    testing::Values(
        EarlyRefreshFailure{"noEnrolment", false, "ref-1", std::nullopt, ClientFailure::enrolmentRequired},
        EarlyRefreshFailure{"noRefreshToken", true, std::nullopt, std::nullopt, ClientFailure::signInRequired},
        EarlyRefreshFailure{"emptyRefreshToken", true, "", std::nullopt, ClientFailure::signInRequired},
        EarlyRefreshFailure{"faceIDUnreadable", true, "ref-1",
                            std::pair(MemoryBackend::Operation::copyMatching, std::string("faceID")),
                            ClientFailure::credentialStore},
        EarlyRefreshFailure{"deleteFails", true, "ref-1",
                            std::pair(MemoryBackend::Operation::remove, std::string("refreshToken")),
                            ClientFailure::credentialStore}),
    TestSupport::CaseName{});

struct LateRefreshFailure {
    const char* name;
    Answer answer;
    bool adoptionWriteFails;
    ClientFailure expected;
};

class LateRefreshFailures : public Changes, public testing::WithParamInterface<LateRefreshFailure> {};

// Failures after the request was sent still leave no stored refresh token. The spent ref-1 is
// gone, and if writing ref-2 fails the new token is lost as well.
TEST_P(LateRefreshFailures, LeaveNoTokenSoTheNextRefreshSendsNothing) {
    storeEnrolment();
    storeItem("refreshToken", "ref-1");
    transport->answer("refreshSession", GetParam().answer);
    if (GetParam().adoptionWriteFails) {
        // The answer arrives, but writing its new refresh token fails, so the tokens cannot be
        // adopted.
        backend->failOperation(MemoryBackend::Operation::add, "refreshToken", Keychain::Status::failed);
    }
    EXPECT_EQ(failureOf([&] { session->refresh(); }), GetParam().expected);
    // Clears the injected failure, so the read of the stored item below shows its real state.
    backend->clearInjections();
    EXPECT_EQ(storedText("refreshToken"), std::nullopt);

    // With no token held or stored, the read fails signInRequired without any request. The one
    // refreshSession is the only request ever sent.
    EXPECT_EQ(failureOf([&] { readPortfolios(); }), ClientFailure::signInRequired);
    EXPECT_EQ(operations(), std::vector<std::string>{"refreshSession"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateRefreshFailures,
    testing::Values(LateRefreshFailure{"refused", ServiceAnswers::refused(401), false, ClientFailure::http(401)},
                    LateRefreshFailure{"adoptionWriteFails", ServiceAnswers::tokens("acc-2", "ref-2"), true,
                                       ClientFailure::credentialStore}),
    TestSupport::CaseName{});

// ---- A lost connection ----

struct LostChange {
    const char* name;
    std::string operationId;
    Answer answer;  // what a second send would have got
    // The AppSession call that sends operationId.
    std::function<void(AppSession&)> change;
};

class LostConnection : public Changes, public testing::WithParamInterface<LostChange> {};

TEST_P(LostConnection, FailsTheChangeOfflineAfterOneSend) {
    storeEnrolment();
    storeItem("refreshToken", "ref-1");
    transport->answer(GetParam().operationId, GetParam().answer);
    // The first send fails with a lost connection, so the scripted answer would reach only a
    // second send.
    transport->failNext(GetParam().operationId, std::make_exception_ptr(UrlSession::URLError(
                                                    UrlSession::URLError::Code::networkConnectionLost)));
    EXPECT_EQ(failureOf([&] { GetParam().change(*session); }), ClientFailure::offline);
    // The change fails offline and its operation appears exactly once, which shows no retry was
    // made.
    EXPECT_EQ(operations(), std::vector<std::string>{GetParam().operationId});
}

// The service may have acted on the first: an enrolment, a sign-in or a spent refresh token is
// never sent again.
INSTANTIATE_TEST_SUITE_P(
    Table, LostConnection,
    testing::Values(LostChange{"enrol", "enrolDevice", ServiceAnswers::enrolled("device-2"),
                               [](AppSession& s) { s.enrol("code-1", "pw", "client-1", "secret-1"); }},
                    LostChange{"signIn", "createSession", ServiceAnswers::tokens("acc-1", "ref-2"),
                               [](AppSession& s) { s.signIn("ada", "pw", false); }},
                    LostChange{"refresh", "refreshSession", ServiceAnswers::tokens("acc-1", "ref-2"),
                               [](AppSession& s) { s.refresh(); }}),
    TestSupport::CaseName{});

// ---- Sign-out ----

TEST_F(Changes, SignOutForgetsTheTokenAndDeletesTheStoredOne) {
    signInWith("acc-1", "ref-1");
    // Sign-out deletes the stored refresh token but keeps the enrolment. The next read then fails
    // signInRequired with no refresh and no request after createSession.
    session->signOut();
    EXPECT_EQ(storedText("refreshToken"), std::nullopt);
    EXPECT_EQ(storedText("enrolment").has_value(), true);
    EXPECT_EQ(failureOf([&] { readPortfolios(); }), ClientFailure::signInRequired);
    EXPECT_EQ(operations(), std::vector<std::string>{"createSession"});
}

}  // namespace

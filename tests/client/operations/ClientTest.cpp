/*
 * Tests the generated Client in two ways. First, a minimal Probe operation is handed to send, to
 * check that the client passes the operation id, server URL, rendered path and its own converter
 * to the transport, and that a middleware failure comes back as a ClientError. Second, the
 * ServiceCall fixture builds the client as the session does and checks a table of exact requests
 * per operation. It also checks that the direct, protocol and convenience entry points agree, and
 * how deserialiser and encoding failures are reported. Each test gets a fresh recording transport,
 * so its sent list starts empty.
 */
#include "client/operations/Client.hpp"

#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Errors.hpp"
#include "platform/openapi/ClientError.hpp"
#include "platform/openapi/RuntimeError.hpp"
#include "tests/client/operations/Exchanges.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/RecordingMiddleware.hpp"
#include "tests/support/RecordingTransport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using OpenAPIRuntime::ClientError;
using OpenAPIRuntime::Converter;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPResponse;
using OpenAPIRuntime::RequestWithBody;

// Date transcoder that writes every instant as an empty string and reads every string as a default
// instant. The Probe requests carry no dates; this object only gives the client's converter a
// known pointer to compare against.
class NoDates final : public Json::DateTranscoder {
public:
    std::string encode(Time::Instant) const override { return {}; }
    Time::Instant decode(std::string_view) const override { return {}; }
};

// Marker exception for the middleware to throw; rethrowing the ClientError's underlying error
// checks that this exact type survives the wrapping.
struct Unauthorized : std::exception {};

// A stand-in operation, plugged in the way the service operations are.
struct Probe {
    struct Input {
        std::string id;
    };
    struct Output {
        int status;
    };

    // The path template is filled through the converter, so percent-encoding is the converter's
    // job: for id "p 1" the space becomes %20, giving /app/v1/portfolios/p%201. No method, headers
    // or body are set.
    static RequestWithBody serialize(const Input& input, const Converter& converter) {
        RequestWithBody request;
        request.request.path = converter.renderedPath("/app/v1/portfolios/{}", {input.id});
        return request;
    }
    // Ignores body and converter and echoes the status, so the test sees exactly the status the
    // transport answered.
    static Output deserialize(const HTTPResponse& response, const std::optional<HTTPBody>&, const Converter&) {
        return Output{response.status};
    }
};

class ClientCall : public testing::Test {
protected:
    // One journal shared by the transport and any RecordingMiddleware, so both record into the
    // same list.
    TestSupport::Journal journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<TestSupport::RecordingTransport> transport =
        std::make_shared<TestSupport::RecordingTransport>(journal);
    std::shared_ptr<const Json::DateTranscoder> dates = std::make_shared<NoDates>();
    // The parse result is dereferenced without a check; this literal is expected to parse.
    Url::URL serverURL = *Url::URL::parse("https://service.example/");

    // Builds a new Client on each call with the fixture's converter settings and transport, so
    // each test picks its own middleware chain (none by default).
    Client client(std::vector<std::shared_ptr<OpenAPIRuntime::Middleware>> middlewares = {}) {
        return Client(serverURL, {dates, Json::WriteOptions::sortedKeys}, transport, std::move(middlewares));
    }
};

TEST_F(ClientCall, HandsTheCoreTheOperationWithTheClientsConverter) {
    // Answer 204 with no headers and no body; Probe::deserialize never looks at the body.
    transport->answer = {{204, {}}, std::nullopt};
    const Client built = client();

    const Probe::Output output =
        built.send("getPortfolio", Probe::Input{"p 1"}, &Probe::serialize, &Probe::deserialize);

    EXPECT_EQ(output.status, 204);
    ASSERT_EQ(transport->sent.size(), 1U);
    EXPECT_EQ(transport->sent[0].operationId, "getPortfolio");
    EXPECT_EQ(transport->sent[0].baseURL, serverURL);
    // The space in "p 1" arrives percent-encoded, which shows the path went through the client's
    // converter.
    EXPECT_EQ(transport->sent[0].request.path, "/app/v1/portfolios/p%201");
    // Pointer comparison: the client's converter holds the very transcoder object the fixture
    // created.
    EXPECT_EQ(built.client().converter().dateTranscoder(), dates.get());
    EXPECT_EQ(built.client().converter().jsonEncodingOptions(), Json::WriteOptions::sortedKeys);
}

TEST_F(ClientCall, LetsTheCoresFailureRecordThroughUnchanged) {
    // This name is what the cause description below quotes.
    auto boundary = std::make_shared<TestSupport::RecordingMiddleware>("RequestBoundary", journal);
    // The middleware is set to throw Unauthorized; the last check expects this to stop the call
    // before the transport.
    boundary->failure = std::make_exception_ptr(Unauthorized{});

    try {
        (void)client({boundary}).send("listTrades", Probe::Input{"p1"}, &Probe::serialize, &Probe::deserialize);
        // Reached only if send returned normally, which would mean the failure was swallowed.
        ADD_FAILURE() << "the call succeeded";
    } catch (const ClientError& error) {
        // The core wraps the middleware's exception in a ClientError that names the operation and
        // the middleware type, and keeps the original exception as underlyingError.
        EXPECT_EQ(error.operationId(), "listTrades");
        EXPECT_EQ(error.causeDescription(), "Middleware of type 'RequestBoundary' threw an error.");
        EXPECT_THROW(std::rethrow_exception(error.underlyingError()), Unauthorized);
    }
    // The middleware failure kept the request from ever reaching the transport.
    EXPECT_TRUE(transport->sent.empty());
}

}  // namespace

namespace {

using namespace Operations;
using OpenAPIRuntime::HTTPFields;
using OpenAPIRuntime::HTTPMethod;
namespace Schemas = Components::Schemas;

// A client configured as the session configures it, over a transport that records every request.
class ServiceCall : public testing::Test {
protected:
    // No journal here; this transport only records the requests it receives.
    std::shared_ptr<TestSupport::RecordingTransport> transport = std::make_shared<TestSupport::RecordingTransport>();
    // Same settings as Exchanges::sessionConverter, so request bodies are pretty-printed with
    // sorted keys and dates use the contract transcoder.
    Client client{*Url::URL::parse("https://service.example"),
                  {std::make_shared<ContractDateTranscoder>(),
                   Json::WriteOptions::prettyPrinted | Json::WriteOptions::sortedKeys},
                  transport,
                  {}};

    // 599 is the default answer, with no body; the table tests ignore the result and check only
    // the request that was sent.
    void SetUp() override { transport->answer = {{599, {}}, std::nullopt}; }
};

// Flattens header fields into "Name: value" strings in their stored order, so a comparison catches
// both wrong values and wrong ordering.
std::vector<std::string> lines(const HTTPFields& fields) {
    std::vector<std::string> result;
    for (const auto& field : fields) {
        result.push_back(field.name + ": " + field.value);
    }
    return result;
}

// The Accept line expected when the input lists no acceptable types, for operations that answer
// JSON or problem JSON; getHealth expects only application/json.
const std::string defaultAccept = "Accept: application/json, application/problem+json";

// One table row: the call to make and the request it must produce. headerLines holds only the
// operation's own headers, in order; the test appends Content-Type and Content-Length itself
// whenever body is set.
struct SentCase {
    const char* name;
    std::function<void(const Client&)> call;
    std::string operationId;
    HTTPMethod method;
    std::string path;
    std::vector<std::string> headerLines;
    std::optional<std::string> body;
};

// Lets gtest name a failing row by its name instead of dumping the struct.
void PrintTo(const SentCase& entry, std::ostream* out) { *out << entry.name; }

class SentRequest : public ServiceCall, public testing::WithParamInterface<SentCase> {};

TEST_P(SentRequest, HasExactlyTheOperationsBytes) {
    const SentCase& entry = GetParam();
    entry.call(client);

    ASSERT_EQ(transport->sent.size(), 1U);
    const auto& sent = transport->sent[0];
    EXPECT_EQ(sent.operationId, entry.operationId);
    EXPECT_EQ(sent.request.method, entry.method);
    EXPECT_EQ(sent.request.path, entry.path);
    // Body headers are expected after all the operation's headers, with Content-Length equal to
    // the expected body's byte count.
    std::vector<std::string> expectedLines = entry.headerLines;
    if (entry.body) {
        expectedLines.push_back("Content-Type: application/json; charset=utf-8");
        expectedLines.push_back("Content-Length: " + std::to_string(entry.body->size()));
    }
    EXPECT_EQ(lines(sent.request.headerFields), expectedLines);
    // ASSERT rather than EXPECT, so the body is never dereferenced when one side has none.
    ASSERT_EQ(sent.body.has_value(), entry.body.has_value());
    if (entry.body) {
        // Collects up to 1 MiB of the body, far more than any expected body here.
        EXPECT_EQ(sent.body->collect(1 << 20), *entry.body);
    }
}

// The rows pin down the encodings. In paths, '/' becomes %2F and a space %20, and an empty id
// leaves an empty segment. Query parameters keep their declared order, and an empty cursor still
// appears as "cursor=". In queries, '+' becomes %2B. If-None-Match is percent-encoded and comes
// before Accept. A quality of 500 prints as q=0.500, 0 as q=0.000, and 1000 is left off. An empty
// Accept list sends an empty Accept header. JSON bodies have sorted keys and escape '/' as \/.
INSTANTIATE_TEST_SUITE_P(
    Table, SentRequest,
    testing::Values(
        SentCase{"portfolio",
                 [](const Client& c) {
                     (void)c.getPortfolio(getPortfolio::Input{{"p1"}, {}});
                 },
                 "getPortfolio",
                 HTTPMethod::GET,
                 "/app/v1/portfolios/p1",
                 {defaultAccept},
                 std::nullopt},
        SentCase{"ifNoneMatchEncodedBeforeAccept",
                 [](const Client& c) {
                     (void)c.getPortfolio(getPortfolio::Input{{"p1"}, {"\"v1\""}});
                 },
                 "getPortfolio",
                 HTTPMethod::GET,
                 "/app/v1/portfolios/p1",
                 {"If-None-Match: %22v1%22", defaultAccept},
                 std::nullopt},
        SentCase{"portfolios",
                 [](const Client& c) { (void)c.listPortfolios(listPortfolios::Input{}); },
                 "listPortfolios",
                 HTTPMethod::GET,
                 "/app/v1/portfolios",
                 {defaultAccept},
                 std::nullopt},
        SentCase{"holding",
                 [](const Client& c) {
                     (void)c.getHolding(getHolding::Input{{"p1", "h/2"}, {}});
                 },
                 "getHolding",
                 HTTPMethod::GET,
                 "/app/v1/portfolios/p1/holdings/h%2F2",
                 {defaultAccept},
                 std::nullopt},
        SentCase{"holdingOfAnEmptyPortfolioId",
                 [](const Client& c) {
                     (void)c.getHolding(getHolding::Input{{"", "h/2"}, {}});
                 },
                 "getHolding",
                 HTTPMethod::GET,
                 "/app/v1/portfolios//holdings/h%2F2",
                 {defaultAccept},
                 std::nullopt},
        SentCase{"tradesOfAHolding",
                 [](const Client& c) {
                     (void)c.listTrades(listTrades::Input{{"p1"}, {std::nullopt, "h1"}, {}});
                 },
                 "listTrades",
                 HTTPMethod::GET,
                 "/app/v1/portfolios/p1/trades?holdingId=h1",
                 {defaultAccept},
                 std::nullopt},
        SentCase{"cursorThenHoldingWithAnEmptyCursor",
                 [](const Client& c) {
                     (void)c.listTrades(listTrades::Input{{"p1"}, {"", "h 1"}, {}});
                 },
                 "listTrades",
                 HTTPMethod::GET,
                 "/app/v1/portfolios/p1/trades?cursor=&holdingId=h%201",
                 {defaultAccept},
                 std::nullopt},
        SentCase{"encodingSet",
                 [](const Client& c) {
                     (void)c.listPayouts(listPayouts::Input{{"P 1/\xC3\xA4"}, {"a+b c", std::nullopt}, {}});
                 },
                 "listPayouts",
                 HTTPMethod::GET,
                 "/app/v1/portfolios/P%201%2F%C3%A4/payouts?cursor=a%2Bb%20c",
                 {defaultAccept},
                 std::nullopt},
        SentCase{"firstPageOfAPortfolio",
                 [](const Client& c) {
                     (void)c.listPayouts(listPayouts::Input{{"p1"}, {}, {}});
                 },
                 "listPayouts",
                 HTTPMethod::GET,
                 "/app/v1/portfolios/p1/payouts",
                 {defaultAccept},
                 std::nullopt},
        SentCase{"qualities",
                 [](const Client& c) {
                     using Type = getDataStatus::AcceptableContentType;
                     (void)c.getDataStatus(getDataStatus::Input{{std::nullopt,
                                                                 {{Type::json, 500},
                                                                  {Type::other("text/plain"), 1000},
                                                                  {Type::application_problem_plus_json, 0}}}});
                 },
                 "getDataStatus",
                 HTTPMethod::GET,
                 "/app/v1/data-status",
                 {"Accept: application/json; q=0.500, text/plain, application/problem+json; q=0.000"},
                 std::nullopt},
        SentCase{"emptyAcceptList",
                 [](const Client& c) {
                     (void)c.getDataStatus(getDataStatus::Input{{std::nullopt, {}}});
                 },
                 "getDataStatus",
                 HTTPMethod::GET,
                 "/app/v1/data-status",
                 {"Accept: "},
                 std::nullopt},
        SentCase{"enrolment",
                 [](const Client& c) {
                     (void)c.enrolDevice(
                         enrolDevice::Input{{}, {Schemas::EnrolRequest{"123-456", "p/w", {{}, {}, "xx", "yy"}}}});
                 },
                 "enrolDevice",
                 HTTPMethod::POST,
                 "/app/v1/auth/enrol",
                 {defaultAccept},
                 "{\n  \"code\" : \"123-456\",\n  \"password\" : \"p\\/w\",\n  \"publicKey\" : {\n    \"crv\" : "
                 "\"P-256\",\n    \"kty\" : \"EC\",\n    \"x\" : \"xx\",\n    \"y\" : \"yy\"\n  }\n}"},
        SentCase{"signIn",
                 [](const Client& c) {
                     (void)c.createSession(createSession::Input{{}, {Schemas::SessionRequest{"ana", "a/b", "d-1"}}});
                 },
                 "createSession",
                 HTTPMethod::POST,
                 "/app/v1/auth/session",
                 {defaultAccept},
                 "{\n  \"deviceId\" : \"d-1\",\n  \"password\" : \"a\\/b\",\n  \"user\" : \"ana\"\n}"},
        SentCase{"refreshWithAQuality",
                 [](const Client& c) {
                     (void)c.refreshSession(refreshSession::Input{
                         {{{refreshSession::AcceptableContentType::json, 500}}}, {Schemas::RefreshRequest{"r/1+2="}}});
                 },
                 "refreshSession",
                 HTTPMethod::POST,
                 "/app/v1/auth/refresh",
                 {"Accept: application/json; q=0.500"},
                 "{\n  \"refreshToken\" : \"r\\/1+2=\"\n}"},
        SentCase{"health",
                 [](const Client& c) { (void)c.getHealth(getHealth::Input{}); },
                 "getHealth",
                 HTTPMethod::GET,
                 "/health",
                 {"Accept: application/json"},
                 std::nullopt}),
    TestSupport::CaseName{});

// Sends the same createSession three ways: the Client method, the same method through an
// APIProtocol reference, and the convenience overload that takes headers and body separately. It
// expects equal outputs and byte-identical requests.
TEST_F(ServiceCall, ThroughTheProtocolAndItsConvenienceCallsSendsTheSameAndReturnsTheSame) {
    // A 200 answer with no-store headers and a written session response; the same answer serves
    // all three calls.
    transport->answer = {{200, Exchanges::noStoreHeaders()},
                         HTTPBody(Exchanges::wireText(Schemas::SessionResponse{Exchanges::meta(), "a", "r", {}, {}}))};
    const createSession::Input::Headers headers;
    const createSession::Input::Body body{Schemas::SessionRequest{"ana", "pw", "d-1"}};

    const createSession::Output direct = client.createSession(createSession::Input{headers, body});
    const APIProtocol& api = client;
    const createSession::Output throughProtocol = api.createSession(createSession::Input{headers, body});
    const createSession::Output convenience = client.createSession(headers, body);

    EXPECT_EQ(direct, throughProtocol);
    EXPECT_EQ(direct, convenience);
    // "a" is the access token written into the answer above, so the body was really decoded.
    EXPECT_EQ(direct.ok().body.json().accessToken, "a");
    ASSERT_EQ(transport->sent.size(), 3U);
    // Compares each request with the first one, which includes the first compared with itself.
    for (const auto& sent : transport->sent) {
        EXPECT_EQ(sent.request.path, transport->sent[0].request.path);
        EXPECT_EQ(lines(sent.request.headerFields), lines(transport->sent[0].request.headerFields));
        // The body is dereferenced without a check because each of these createSession requests
        // carries one.
        EXPECT_EQ(sent.body->collect(1 << 20), transport->sent[0].body->collect(1 << 20));
    }

    // Back to the undocumented 599 before the convenience listTrades call, whose result is
    // ignored; the query {"c", nullopt} should produce only cursor=c.
    transport->answer = {{599, {}}, std::nullopt};
    (void)api.listTrades(listTrades::Input::Path{"p1"}, listTrades::Input::Query{"c", std::nullopt},
                         listTrades::Input::Headers{});
    EXPECT_EQ(transport->sent.back().request.path, "/app/v1/portfolios/p1/trades?cursor=c");
    EXPECT_EQ(transport->sent.back().operationId, "listTrades");
}

// A 401 problem answer with no Cache-Control header. The deserialiser fails on the missing header,
// not on the truncated "{" body. The failure reaches the caller as a ClientError that still holds
// the response.
TEST_F(ServiceCall, ADeserialiserFailureReachesTheCallerInTheFailureRecord) {
    transport->answer = {{401, {{"Content-Type", "application/problem+json"}}}, HTTPBody("{")};
    // Runs one call and checks its failure; it is used for both entry points, so both must report
    // the failure alike.
    const auto expectMissingHeader = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "the call succeeded";
        } catch (const ClientError& error) {
            EXPECT_EQ(error.operationId(), "refreshSession");
            EXPECT_EQ(error.causeDescription(), "The required header field named 'Cache-Control' is missing.");
            EXPECT_THROW(std::rethrow_exception(error.underlyingError()), OpenAPIRuntime::RuntimeError);
            EXPECT_TRUE(error.response().has_value());
        }
    };
    const refreshSession::Input::Body body{Schemas::RefreshRequest{"r"}};
    expectMissingHeader([&] { (void)client.refreshSession(refreshSession::Input{{}, body}); });
    expectMissingHeader([&] { (void)client.refreshSession(refreshSession::Input::Headers{}, body); });
}

// The password byte cannot be written as JSON, so the failure happens while the request is being
// serialised.
TEST_F(ServiceCall, ARecordThatCannotBeWrittenFailsBeforeAnythingIsSent) {
    try {
        (void)client.createSession(createSession::Input{{}, {Schemas::SessionRequest{"ana", "\xFF", "d-1"}}});
        ADD_FAILURE() << "the call succeeded";
    } catch (const ClientError& error) {
        // A JSON encoding error gets the generic cause "Unknown", and the error holds no request
        // because none was built.
        EXPECT_EQ(error.causeDescription(), "Unknown");
        EXPECT_THROW(std::rethrow_exception(error.underlyingError()), Json::EncodingError);
        EXPECT_FALSE(error.request().has_value());
    }
    // Nothing reached the transport.
    EXPECT_TRUE(transport->sent.empty());
}

}  // namespace

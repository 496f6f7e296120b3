/*
 * Tests how ClientCore::send runs a call: the serializer, then each middleware around the
 * transport, then the deserializer, with every fake writing to one shared journal so that their
 * interleaving can be checked. CallFixture bundles those fakes with a serializer and deserializer
 * that tests may replace, or it arms a failure on the transport or a middleware before calling.
 * The failure table then checks the ClientError built for each step that can fail: its cause text,
 * the wrapped exception, the saved input, and whether the request, base URL and response were
 * recorded. Further tests cover a transport failure passed on through middlewares, an existing
 * ClientError passing through unchanged, and malformed headers being refused before anything is
 * sent.
 */
#include "platform/openapi/ClientCore.hpp"

#include "platform/json/Errors.hpp"
#include "platform/openapi/ClientError.hpp"
#include "platform/openapi/RuntimeError.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/RecordingMiddleware.hpp"
#include "tests/support/RecordingTransport.hpp"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using OpenAPIRuntime::ClientCore;
using OpenAPIRuntime::ClientError;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPRequest;
using OpenAPIRuntime::HTTPResponse;
using OpenAPIRuntime::RequestWithBody;
using OpenAPIRuntime::RuntimeError;
using TestSupport::RecordingMiddleware;
using TestSupport::RecordingTransport;

// A failure raised at some step, told apart by its tag.
struct StepFailure : std::exception {
    // what() is not overridden, so tagOf reads the tag rather than the message to tell which step
    // failed.
    explicit StepFailure(std::string givenTag) : tag(std::move(givenTag)) {}
    std::string tag;
};

struct Input {
    std::string secret;
};

struct Output {
    int status = 0;
    std::optional<HTTPBody> body;
};

// One call's fakes, serialiser and deserialiser; each test changes what it needs.
struct CallFixture {
    // The one journal is shared by the transport, the middlewares and both lambdas, so a single
    // vector shows the order in which they ran.
    TestSupport::Journal journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>(journal);
    Url::URL serverURL = *Url::URL::parse("https://service.example/base");
    // Kept as a member so that tests can compare both the sent body and the failure record's body
    // against it.
    const HTTPBody requestBody{"{\"secret\":\"hunter2\"}"};

    std::function<RequestWithBody(const Input&)> serializer = [this](const Input& input) {
        journal->push_back("serializer");
        // The input's secret travels in an X-Input header, which shows the serializer received the
        // input.
        return RequestWithBody{{OpenAPIRuntime::HTTPMethod::POST, "/app/v1/auth/session", {{"X-Input", input.secret}}},
                               requestBody};
    };
    std::function<Output(const HTTPResponse&, const std::optional<HTTPBody>&)> deserializer =
        [this](const HTTPResponse& response, const std::optional<HTTPBody>& body) {
            journal->push_back("deserializer");
            // Passes the response body through untouched, so tests can check that the transport's
            // body reached the caller.
            return Output{response.status, body};
        };

    std::shared_ptr<RecordingMiddleware> middleware(std::string name) {
        return std::make_shared<RecordingMiddleware>(std::move(name), journal);
    }

    // Each call builds a fresh client with the default configuration ({}) and the fixture's shared
    // transport.
    ClientCore core(std::vector<std::shared_ptr<OpenAPIRuntime::Middleware>> middlewares = {}) {
        return ClientCore(serverURL, {}, transport, std::move(middlewares));
    }

    Output call(const ClientCore& client, std::stop_token stop = {}) {
        // Every test expects the operation id "createSession" and the input secret "hunter2" to
        // reach the fakes and the failure record.
        return client.send(Input{"hunter2"}, "createSession", serializer, deserializer, stop);
    }

    // Returns the caught record by value. When the call does not fail, it reports that failure and
    // returns an empty record so that the caller's checks still run.
    ClientError failedCall(const ClientCore& client) {
        try {
            (void)call(client);
        } catch (const ClientError& error) {
            return error;
        }
        ADD_FAILURE() << "the call did not fail with a failure record";
        return ClientError("", "", nullptr);
    }
};

class ClientCoreCall : public testing::Test, public CallFixture {};

std::string tagOf(const std::exception_ptr& error) {
    // The exception is rethrown to find its type. A StepFailure gives its tag, and any other
    // std::exception gives "other: " plus its message, e.g. "other: Missing required response
    // body".
    try {
        std::rethrow_exception(error);
    } catch (const StepFailure& failure) {
        return failure.tag;
    } catch (const std::exception& other) {
        return std::string("other: ") + other.what();
    }
}

TEST_F(ClientCoreCall, WithoutMiddlewaresRunsSerializerTransportDeserializer) {
    const HTTPBody responseBody("{}");
    transport->answer = {{200, {{"Content-Type", "application/json"}}}, responseBody};

    // With no middlewares, the journal must show exactly three steps.
    const Output output = call(core());

    EXPECT_EQ(*journal, (std::vector<std::string>{"serializer", "transport", "deserializer"}));
    ASSERT_EQ(transport->sent.size(), 1U);
    const auto& sent = transport->sent.front();
    EXPECT_EQ(sent.baseURL, serverURL);
    EXPECT_EQ(sent.operationId, "createSession");
    EXPECT_EQ(sent.request.path, "/app/v1/auth/session");
    EXPECT_EQ(sent.body, requestBody);
    EXPECT_EQ(output.status, 200);
    EXPECT_EQ(output.body, responseBody);  // the very body the transport returned
}

TEST_F(ClientCoreCall, MiddlewaresRunInListOrderAroundTheTransport) {
    auto first = middleware("A");
    auto second = middleware("B");
    // The first middleware's request change must be visible to the second and to the transport.
    // The second's response change must be visible to the first and to the caller.
    first->changeRequest = [](HTTPRequest& request) { request.headerFields.set("DPoP", "proof"); };
    second->changeResponse = [](HTTPResponse& response) { response.status = 299; };
    std::stop_source stop;

    const Output output = call(core({first, second}), stop.get_token());

    EXPECT_EQ(*journal, (std::vector<std::string>{"serializer", "A request", "B request", "transport", "B response",
                                                  "A response", "deserializer"}));
    ASSERT_EQ(second->seenRequests.size(), 1U);
    // The header is looked up in lower case, so field names compare without regard to case.
    EXPECT_EQ(second->seenRequests[0].headerFields.value("dpop"), "proof");
    EXPECT_EQ(transport->sent.at(0).request.headerFields.value("DPoP"), "proof");
    EXPECT_EQ(first->seenResponses.at(0).status, 299);  // the first sees the response last
    EXPECT_EQ(output.status, 299);
    EXPECT_EQ(first->seenOperationIds, std::vector<std::string>{"createSession"});
    EXPECT_EQ(second->seenOperationIds, std::vector<std::string>{"createSession"});
    // Stop is requested only after the call. Because the stored tokens then report it, the
    // caller's own token, not a fresh one, was passed to the transport and the middlewares.
    stop.request_stop();
    EXPECT_TRUE(transport->sent.at(0).stop.stop_requested());
    EXPECT_TRUE(first->seenStops.at(0).stop_requested());
}

// Where a call fails, and what its record must then say and hold.
struct FailureCase {
    // cause is both causeDescription and the end of what(). underlyingTag is what tagOf gives for
    // the wrapped exception. reachesTheChain means the serializer succeeded, so a request and base
    // URL were recorded. hasResponse means a response reached the deserializer.
    const char* name;
    std::function<void(CallFixture&, RecordingMiddleware&)> arrange;
    std::string cause;
    std::string underlyingTag;
    bool reachesTheChain;
    bool hasResponse;

    // gtest prints the parameter with this, so a failing case shows its name.
    friend void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }
};

class ClientCoreFailureRecord : public testing::TestWithParam<FailureCase>, public CallFixture {};

TEST_P(ClientCoreFailureRecord, WrapsTheFailureWithItsCauseAndTheExchangeSoFar) {
    const auto& given = GetParam();
    auto boundary = middleware("RequestBoundary");
    // Arranging happens before the client is built, so replaced lambdas and armed failures are in
    // place for the call.
    given.arrange(*this, *boundary);

    const ClientError error = failedCall(core({boundary}));

    EXPECT_EQ(error.operationId(), "createSession");
    EXPECT_EQ(error.causeDescription(), given.cause);
    EXPECT_EQ(tagOf(error.underlyingError()), given.underlyingTag);
    EXPECT_EQ(std::any_cast<Input>(error.operationInput()).secret, "hunter2");
    EXPECT_STREQ(error.what(), ("Client error - operationID: createSession, cause: " + given.cause).c_str());
    // Whether the request and base URL are recorded depends only on whether serialization
    // succeeded, so both are checked against the same flag.
    EXPECT_EQ(error.request().has_value(), given.reachesTheChain);
    EXPECT_EQ(error.baseURL().has_value(), given.reachesTheChain);
    EXPECT_EQ(error.response().has_value(), given.hasResponse);
    if (given.reachesTheChain) {
        EXPECT_EQ(error.baseURL(), serverURL);
        EXPECT_EQ(error.requestBody(), requestBody);
        // The serialiser's request, without what the middleware added on the way.
        EXPECT_FALSE(error.request()->headerFields.contains("CF-Access-Client-Secret"));
    } else {
        // When the serializer fails, neither the middleware nor the transport may be reached.
        EXPECT_TRUE(boundary->seenRequests.empty());
        EXPECT_TRUE(transport->sent.empty());
    }
}

void failSerializerWith(CallFixture& call, std::exception_ptr failure) {
    // The same captured exception is rethrown on every call, so the exact object a test armed is
    // the one the record must wrap.
    call.serializer = [failure](const Input&) -> RequestWithBody { std::rethrow_exception(failure); };
}

void failDeserializerWith(CallFixture& call, std::exception_ptr failure) {
    call.deserializer = [failure](const HTTPResponse&, const std::optional<HTTPBody>&) -> Output {
        std::rethrow_exception(failure);
    };
}

void addSecretHeader(RecordingMiddleware& boundary) {
    // Used in the transport and deserializer cases to show that the record keeps the request as
    // serialized, not as the middleware changed it.
    boundary.changeRequest = [](HTTPRequest& request) {
        request.headerFields.set("CF-Access-Client-Secret", "s3cret");
    };
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClientCoreFailureRecord,
    testing::Values(FailureCase{"SerializerConverterFailure",
                                [](CallFixture& call, RecordingMiddleware&) {
                                    failSerializerWith(call,
                                                       std::make_exception_ptr(RuntimeError::invalidHeaderFieldName()));
                                },
                                "A header field name must be a non-empty HTTP token.",
                                "other: A header field name must be a non-empty HTTP token.", false, false},
                    FailureCase{"SerializerEncodingFailure",
                                [](CallFixture& call, RecordingMiddleware&) {
                                    failSerializerWith(call, std::make_exception_ptr(StepFailure("encoder")));
                                },
                                "Unknown", "encoder", false, false},
                    FailureCase{"Transport",
                                [](CallFixture& call, RecordingMiddleware& boundary) {
                                    addSecretHeader(boundary);
                                    call.transport->failure = std::make_exception_ptr(StepFailure("offline"));
                                },
                                "Transport threw an error.", "offline", true, false},
                    FailureCase{"Middleware",
                                [](CallFixture&, RecordingMiddleware& boundary) {
                                    boundary.failure = std::make_exception_ptr(StepFailure("http 401"));
                                },
                                "Middleware of type 'RequestBoundary' threw an error.", "http 401", true, false},
                    FailureCase{"MiddlewareReplacingTheTransportFailure",
                                [](CallFixture& call, RecordingMiddleware& boundary) {
                                    call.transport->answer = {{401, {}}, std::nullopt};
                                    boundary.changeResponse = [](HTTPResponse&) { throw StepFailure("http 401"); };
                                },
                                "Middleware of type 'RequestBoundary' threw an error.", "http 401", true, false},
                    FailureCase{"DeserializerConverterFailure",
                                [](CallFixture& call, RecordingMiddleware& boundary) {
                                    addSecretHeader(boundary);
                                    failDeserializerWith(
                                        call, std::make_exception_ptr(RuntimeError::missingRequiredResponseBody()));
                                },
                                "Missing required response body", "other: Missing required response body", true, true},
                    FailureCase{"DeserializerDecodingFailure",
                                [](CallFixture& call, RecordingMiddleware&) {
                                    failDeserializerWith(call, std::make_exception_ptr(StepFailure("decoder")));
                                },
                                "Unknown", "decoder", true, true}),
    TestSupport::CaseName{});

TEST_F(ClientCoreCall, ATransportFailurePassedOnByAMiddlewareStaysTheTransportFailure) {
    // The inner middleware passes on the transport's failure and so does "Outer", but the cause
    // must still name the transport rather than either middleware.
    auto boundary = middleware("RequestBoundary");
    transport->failure = std::make_exception_ptr(StepFailure("offline"));

    const ClientError error = failedCall(core({middleware("Outer"), boundary}));

    EXPECT_EQ(error.causeDescription(), "Transport threw an error.");
    EXPECT_EQ(tagOf(error.underlyingError()), "offline");
}

TEST(ClientCore, AnExistingFailureRecordPassesThroughUnwrapped) {
    // A ClientError thrown at any step must come out unchanged, keeping its own operation id
    // "enrolDevice" instead of "createSession".
    const auto existing = std::make_exception_ptr(ClientError("enrolDevice", "earlier", nullptr));
    const struct {
        const char* place;
        std::function<void(CallFixture&)> arrange;
    } places[] = {
        {"serializer", [&](CallFixture& call) { failSerializerWith(call, existing); }},
        {"transport", [&](CallFixture& call) { call.transport->failure = existing; }},
        {"deserializer", [&](CallFixture& call) { failDeserializerWith(call, existing); }},
    };
    for (const auto& given : places) {
        SCOPED_TRACE(given.place);
        // Each place gets a fresh fixture, so fakes and journals do not carry over between
        // iterations.
        CallFixture call;
        given.arrange(call);
        const ClientError error = call.failedCall(call.core({call.middleware("RequestBoundary")}));
        EXPECT_EQ(error.operationId(), "enrolDevice");
        EXPECT_EQ(error.causeDescription(), "earlier");
        // Only a serializer failure stops the request from reaching the transport. The other two
        // places send exactly once.
        EXPECT_EQ(call.transport->sent.size(), std::string_view(given.place) == "serializer" ? 0U : 1U);
    }
}

TEST_F(ClientCoreCall, AHeaderValueWithALineBreakFailsTheCallBeforeAnythingIsSent) {
    auto boundary = middleware("RequestBoundary");
    boundary->changeRequest = [](HTTPRequest& request) {
        // The CR LF would end the header line and begin another, so the value must be refused
        // before the transport sees it.
        request.headerFields.set("CF-Access-Client-Secret", "s3cret\r\nX-Injected: 1");
    };

    const ClientError error = failedCall(core({boundary}));

    EXPECT_EQ(error.causeDescription(), "Middleware of type 'RequestBoundary' threw an error.");
    EXPECT_TRUE(transport->sent.empty());
    // The refused value must not leak into the error text.
    EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos);
    try {
        std::rethrow_exception(error.underlyingError());
    } catch (const RuntimeError& refused) {
        EXPECT_EQ(refused.kind(), RuntimeError::Kind::invalidHeaderFieldValue);
    }
}

TEST_F(ClientCoreCall, AMalformedHeaderNameFromTheSerializerSendsNothing) {
    // A blank space is not allowed in a header field name. The check must happen before the first
    // middleware, with the RuntimeError's message as the cause.
    serializer = [](const Input&) {
        RequestWithBody serialized;
        serialized.request.headerFields.append("Bad Name", "x");
        return serialized;
    };
    auto boundary = middleware("RequestBoundary");

    const ClientError error = failedCall(core({boundary}));

    EXPECT_EQ(error.causeDescription(), "A header field name must be a non-empty HTTP token.");
    EXPECT_TRUE(boundary->seenRequests.empty());
    EXPECT_TRUE(transport->sent.empty());
}

}  // namespace

#include "client/operations/Client.hpp"

#include "platform/openapi/ClientError.hpp"
#include "tests/support/RecordingMiddleware.hpp"
#include "tests/support/RecordingTransport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using OpenAPIRuntime::ClientError;
using OpenAPIRuntime::Converter;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPResponse;
using OpenAPIRuntime::RequestWithBody;

class NoDates final : public Json::DateTranscoder {
public:
    std::string encode(Time::Instant) const override { return {}; }
    Time::Instant decode(std::string_view) const override { return {}; }
};

struct Unauthorized : std::exception {};

// A stand-in operation, plugged in the way the service operations are.
struct Probe {
    struct Input {
        std::string id;
    };
    struct Output {
        int status;
    };

    static RequestWithBody serialize(const Input& input, const Converter& converter) {
        RequestWithBody request;
        request.request.path = converter.renderedPath("/app/v1/portfolios/{}", {input.id});
        return request;
    }
    static Output deserialize(const HTTPResponse& response, const std::optional<HTTPBody>&, const Converter&) {
        return Output{response.status};
    }
};

class ClientCall : public testing::Test {
protected:
    TestSupport::Journal journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<TestSupport::RecordingTransport> transport =
        std::make_shared<TestSupport::RecordingTransport>(journal);
    std::shared_ptr<const Json::DateTranscoder> dates = std::make_shared<NoDates>();
    Url::URL serverURL = *Url::URL::parse("https://service.example/");

    Client client(std::vector<std::shared_ptr<OpenAPIRuntime::Middleware>> middlewares = {}) {
        return Client(serverURL, {dates, Json::WriteOptions::sortedKeys}, transport, std::move(middlewares));
    }
};

TEST_F(ClientCall, HandsTheCoreTheOperationWithTheClientsConverter) {
    transport->answer = {{204, {}}, std::nullopt};
    const Client built = client();

    const Probe::Output output = built.send("getPortfolio", Probe::Input{"p 1"}, &Probe::serialize, &Probe::deserialize);

    EXPECT_EQ(output.status, 204);
    ASSERT_EQ(transport->sent.size(), 1U);
    EXPECT_EQ(transport->sent[0].operationId, "getPortfolio");
    EXPECT_EQ(transport->sent[0].baseURL, serverURL);
    EXPECT_EQ(transport->sent[0].request.path, "/app/v1/portfolios/p%201");
    EXPECT_EQ(built.client().converter().dateTranscoder(), dates.get());
    EXPECT_EQ(built.client().converter().jsonEncodingOptions(), Json::WriteOptions::sortedKeys);
}

TEST_F(ClientCall, LetsTheCoresFailureRecordThroughUnchanged) {
    auto boundary = std::make_shared<TestSupport::RecordingMiddleware>("RequestBoundary", journal);
    boundary->failure = std::make_exception_ptr(Unauthorized{});

    try {
        (void)client({boundary}).send("listTrades", Probe::Input{"p1"}, &Probe::serialize, &Probe::deserialize);
        ADD_FAILURE() << "the call succeeded";
    } catch (const ClientError& error) {
        EXPECT_EQ(error.operationId(), "listTrades");
        EXPECT_EQ(error.causeDescription(), "Middleware of type 'RequestBoundary' threw an error.");
        EXPECT_THROW(std::rethrow_exception(error.underlyingError()), Unauthorized);
    }
    EXPECT_TRUE(transport->sent.empty());
}

}  // namespace

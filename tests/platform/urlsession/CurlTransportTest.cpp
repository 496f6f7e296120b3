/*
 * Runs CurlTransport against one local HTTPS server shared by every test. The server logs each
 * request's method, path, headers, body and connection id, and the fixture clears that log in
 * SetUp. The tests check what goes on the wire and which responses come back as they are:
 * redirects, 304 and errors. They map body limits, cancellation, deadlines and TLS failures to
 * URLError or RuntimeError, and check that a dropped answer is never resent. They also cover how
 * connections are kept and given back per caller across threads, and how trust stores and extra
 * authority files are loaded or refused.
 */
#include "platform/urlsession/CurlTransport.hpp"

#include "platform/openapi/RuntimeError.hpp"
#include "platform/urlsession/TransportSetupFailure.hpp"
#include "platform/urlsession/URLError.hpp"
#include "tests/platform/urlsession/LocalHttpsServer.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPFields;
using OpenAPIRuntime::HTTPMethod;
using OpenAPIRuntime::HTTPRequest;
using OpenAPIRuntime::ResponseWithBody;
using TestSupport::LocalHttpsServer;
using UrlSession::CurlTransport;
using UrlSession::TransferDeadlines;
using UrlSession::TransportOptions;
using UrlSession::URLError;
using Headers = std::vector<std::pair<std::string, std::string>>;

// The limit the BodyLimit rows call the default: 8 × 1024 × 1024 bytes.
constexpr std::size_t defaultLimit = 8'388'608;

// One server for the whole program; it is started on first use.
LocalHttpsServer& server() {
    // A function-local static is built once, thread-safely, on the first call, and lives until the
    // program exits.
    static LocalHttpsServer instance;
    return instance;
}

std::unique_ptr<CurlTransport> trustingTransport(TransportOptions options = {}) {
    // Adds the test server's authority file so the transport accepts its certificate; the caller's
    // other options are kept.
    options.extraCertificateAuthorities = server().certificateAuthority();
    return std::make_unique<CurlTransport>(std::move(options));
}

ResponseWithBody get(CurlTransport& transport, const std::string& path, std::stop_token stop = {}) {
    // A GET with no fields and no body against the server's base URL. The default stop token has
    // no stop state, so such a call cannot be stopped.
    return transport.send(HTTPRequest{HTTPMethod::GET, path, {}}, std::nullopt, server().baseURL(), "listPortfolios",
                          std::move(stop));
}

std::string bodyText(const ResponseWithBody& answer) {
    // Reads the whole body by passing its own length as the limit. A missing body prints <absent>,
    // so tests can tell it from an empty one.
    return answer.body ? answer.body->collect(answer.body->length()) : std::string("<absent>");
}

// Returns the code of the URLError the action throws. Any other exception escapes and fails the
// test; no exception records a failure and returns unknown.
URLError::Code failureCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const URLError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no URLError";
    return URLError::Code::unknown;
}

// Each test starts with the server's request log empty.
class CurlTransportTest : public testing::Test {
protected:
    void SetUp() override { server().forgetRequests(); }
};

// Combines the log-clearing fixture with a parameter type, so table tests get both.
template <class Case>
class CurlTransportTable : public CurlTransportTest, public testing::WithParamInterface<Case> {};

struct SentRequestCase {
    const char* name;
    HTTPMethod method;
    HTTPFields fields;
    std::optional<std::string> body;
    // What the server must see besides "Host", in order.
    Headers expectedHeaders;
};

using SentRequest = CurlTransportTable<SentRequestCase>;

TEST_P(SentRequest, CarriesExactlyTheRequestsFieldsAndBody) {
    const auto& sample = GetParam();
    const auto transport = trustingTransport();
    // An empty optional means no body at all, which differs from an empty body.
    const std::optional<HTTPBody> body = sample.body ? std::optional<HTTPBody>(HTTPBody(*sample.body)) : std::nullopt;

    const auto answer = transport->send(HTTPRequest{sample.method, "/echo/sent", sample.fields}, body,
                                        server().baseURL(), "createSession", {});

    EXPECT_EQ(answer.response.status, 200);
    const auto seen = server().requests();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].method, OpenAPIRuntime::methodName(sample.method));
    // Host comes first and holds the loopback address and the server's port. Only the listed
    // fields may follow, in that order, so the transport adds nothing of its own beyond Host and a
    // Content-Length.
    Headers expected{{"Host", "127.0.0.1:" + server().baseURL().components().port.value()}};
    expected.insert(expected.end(), sample.expectedHeaders.begin(), sample.expectedHeaders.end());
    EXPECT_EQ(seen[0].headers, expected);
    EXPECT_EQ(seen[0].body, sample.body.value_or(""));
}

// Comma-separated counting numbers until the text passes 1,500,000 bytes.
const std::string largeBody = [] {
    std::string text;
    for (int index = 0; text.size() < 1'500'000; ++index) {
        text += std::to_string(index) + ",";
    }
    return text;
}();

// The rows show that fields pass in the caller's spelling, empty values included. A body gets a
// Content-Length but no Content-Type unless the caller sets one, and a caller's own Content-Length
// is not doubled. A POST without a body still sends Content-Length: 0, while a GET sends none.
INSTANTIATE_TEST_SUITE_P(
    Table, SentRequest,
    testing::ValuesIn(std::vector<SentRequestCase>{
        {"GetWithEmptyAndMixedCaseFields",
         HTTPMethod::GET,
         {{"Accept", "application/json, application/problem+json"}, {"X-Empty", ""}, {"x-lower", "Mixed Case"}},
         std::nullopt,
         {{"Accept", "application/json, application/problem+json"}, {"X-Empty", ""}, {"x-lower", "Mixed Case"}}},
        {"GetWithoutFields", HTTPMethod::GET, {}, std::nullopt, {}},
        {"LargePostWithoutTypeOrLength",
         HTTPMethod::POST,
         {{"DPoP", "proof"}},
         largeBody,
         {{"DPoP", "proof"}, {"Content-Length", std::to_string(largeBody.size())}}},
        {"PostWithItsOwnTypeAndLength",
         HTTPMethod::POST,
         {{"Content-Type", "application/json; charset=utf-8"}, {"Content-Length", "2"}},
         "{}",
         {{"Content-Type", "application/json; charset=utf-8"}, {"Content-Length", "2"}}},
        {"PostWithoutBody", HTTPMethod::POST, {}, std::nullopt, {{"Content-Length", "0"}}},
        {"PutWithBody", HTTPMethod::PUT, {}, "x", {{"Content-Length", "1"}}},
    }),
    TestSupport::CaseName{});

TEST_F(CurlTransportTest, ResolvesThePathAgainstTheBaseURL) {
    const auto transport = trustingTransport();
    // A base with no path, with a root path, and with a path of its own must all give the same
    // request path, because the request path is absolute and replaces the base's.
    for (const auto* suffix : {"", "/", "/ignored/base"}) {
        SCOPED_TRACE(suffix);
        server().forgetRequests();
        const auto answer =
            transport->send(HTTPRequest{HTTPMethod::GET, "/app/v1/portfolios/p%201/trades?cursor=c1", {}}, std::nullopt,
                            server().baseURL(suffix), "listTrades", {});

        EXPECT_EQ(answer.response.status, 200);
        const auto seen = server().requests();
        ASSERT_EQ(seen.size(), 1U);
        EXPECT_EQ(seen[0].path, "/app/v1/portfolios/p%201/trades?cursor=c1");
    }
}

struct StatusCase {
    const char* name;
    int status;
    std::string expectedBody;
    const char* expectedField;
};

using PassedStatus = CurlTransportTable<StatusCase>;

TEST_P(PassedStatus, ComesBackAsTheResponseAfterOneRequest) {
    const auto& sample = GetParam();
    const auto transport = trustingTransport();

    // The path names the status the test expects back.
    const auto answer = get(*transport, "/status/" + std::to_string(sample.status));

    EXPECT_EQ(answer.response.status, sample.status);
    EXPECT_EQ(bodyText(answer), sample.expectedBody);
    EXPECT_TRUE(answer.response.headerFields.contains(sample.expectedField));
    // A single logged request shows that no redirect was followed and nothing was retried.
    EXPECT_EQ(server().requests().size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Table, PassedStatus,
                         testing::ValuesIn(std::vector<StatusCase>{
                             {"FoundIsNotFollowed", 302, "moved", "Location"},
                             {"PermanentRedirectIsNotFollowed", 308, "moved", "Location"},
                             {"NotModified", 304, "<absent>", "ETag"},
                             {"Unauthorized", 401, R"({"title":"refused"})", "Content-Type"},
                             {"Unavailable", 503, R"({"title":"refused"})", "Content-Type"},
                         }),
                         TestSupport::CaseName{});

TEST_F(CurlTransportTest, KeepsTheHeaderFieldsOfTheFinalResponseOnly) {
    const auto transport = trustingTransport();

    // Fields sent before the final response, such as Link here, must not reach the result.
    const auto answer = get(*transport, "/early-hints");

    EXPECT_EQ(answer.response.status, 200);
    EXPECT_EQ(answer.response.headerFields.value("X-Final"), "yes");
    EXPECT_FALSE(answer.response.headerFields.contains("Link"));
}

TEST_F(CurlTransportTest, SkipsAMalformedHeaderLineAndKeepsTheOthers) {
    const auto transport = trustingTransport();

    const auto answer = get(*transport, "/malformed-header");

    EXPECT_EQ(answer.response.status, 200);
    EXPECT_EQ(answer.response.headerFields.value("X-Before"), "1");
    EXPECT_EQ(answer.response.headerFields.value("X-After"), "3");
    // The malformed line's name contains "Bad", so no stored name may include it.
    for (const auto& field : answer.response.headerFields) {
        EXPECT_EQ(field.name.find("Bad"), std::string::npos) << field.name;
    }
}

struct BodyLimitCase {
    const char* name;
    std::size_t limit;
    std::size_t served;
    std::size_t kept;
};

using BodyLimit = CurlTransportTable<BodyLimitCase>;

TEST_P(BodyLimit, KeepsAtMostOneBytePastTheLimitAndCollectingRefusesMore) {
    const auto& sample = GetParam();
    TransportOptions options;
    options.bodyLimit = sample.limit;
    const auto transport = trustingTransport(std::move(options));

    const auto answer = get(*transport, "/bytes/" + std::to_string(sample.served));

    EXPECT_EQ(answer.response.status, 200);
    ASSERT_TRUE(answer.body.has_value());
    EXPECT_EQ(answer.body->length(), sample.kept);
    // A body that fits is collected whole with the limit; one that kept a byte past the limit must
    // fail to collect.
    if (sample.kept <= sample.limit) {
        EXPECT_EQ(answer.body->collect(sample.limit), std::string(sample.kept, 'a'));
    } else {
        try {
            static_cast<void>(answer.body->collect(sample.limit));
            ADD_FAILURE() << "collected an over-long body";
        } catch (const OpenAPIRuntime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), OpenAPIRuntime::RuntimeError::Kind::tooManyBytesInBody);
        }
    }
}

// Example: a limit of 1000 against 100,000 served bytes keeps 1001, one byte past the limit. That
// is enough to prove the body too long without holding the rest.
INSTANTIATE_TEST_SUITE_P(Table, BodyLimit,
                         testing::ValuesIn(std::vector<BodyLimitCase>{
                             {"ExactlyTheDefaultLimit", defaultLimit, defaultLimit, defaultLimit},
                             {"OneByteOverTheDefaultLimit", defaultLimit, defaultLimit + 1, defaultLimit + 1},
                             {"FarOverASmallLimit", 1000, 100'000, 1001},
                         }),
                         TestSupport::CaseName{});

TEST_F(CurlTransportTest, GivesNoBodyForAnEmptyOne) {
    const auto transport = trustingTransport();

    const auto answer = get(*transport, "/bytes/0");

    EXPECT_EQ(answer.response.status, 200);
    // An empty answer gives no body rather than an empty body.
    EXPECT_FALSE(answer.body.has_value());
}

TEST_F(CurlTransportTest, AStopRequestMidBodyCancelsTheLoad) {
    const auto transport = trustingTransport();
    std::stop_source stop;
    // Waits up to 5 s for the request to reach the server, then 100 ms more so the transfer is
    // mid-body, and only then stops.
    std::jthread canceller([&stop] {
        // Once the server is holding the rest of the body back.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server().requests().empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();

    EXPECT_EQ(failureCode([&] { static_cast<void>(get(*transport, "/stall", stop.get_token())); }),
              URLError::Code::cancelled);
    // Ending in under 4 s shows the stop cut the transfer short rather than some later timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

TEST_F(CurlTransportTest, AStopRequestedBeforehandSendsNothing) {
    const auto transport = trustingTransport();
    std::stop_source stop;
    // Stopped before send, so the transport must fail without connecting, and the log stays empty.
    stop.request_stop();

    EXPECT_EQ(failureCode([&] { static_cast<void>(get(*transport, "/echo", stop.get_token())); }),
              URLError::Code::cancelled);
    EXPECT_TRUE(server().requests().empty());
}

// A port of 127.0.0.1 that nothing listens on.
std::string closedPort() {
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads it back. The
    // socket is then closed so that nothing listens there.
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                       getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(socketFd);
    if (!bound) {
        throw std::runtime_error("no free loopback port");
    }
    return std::to_string(ntohs(address.sin_port));
}

struct LoadFailureCase {
    const char* name;
    // A function rather than a URL, so the closed port is found, and the server started, only when
    // the row runs.
    std::function<Url::URL()> baseURL;
    bool trustTestAuthority;
    TransferDeadlines deadlines;
    const char* path;
    URLError::Code expected;
    bool requestArrives;
};

using LoadFailure = CurlTransportTable<LoadFailureCase>;

TEST_P(LoadFailure, EndsInTheMatchingURLError) {
    const auto& sample = GetParam();
    TransportOptions options;
    options.deadlines = sample.deadlines;
    // Rows that test an untrusted certificate build the transport without the server's authority
    // file.
    const auto transport = sample.trustTestAuthority ? trustingTransport(std::move(options))
                                                     : std::make_unique<CurlTransport>(std::move(options));

    EXPECT_EQ(failureCode([&] {
                  static_cast<void>(transport->send(HTTPRequest{HTTPMethod::GET, sample.path, {}}, std::nullopt,
                                                    sample.baseURL(), "getDataStatus", {}));
              }),
              sample.expected);
    // Connect, name and TLS failures must not reach the server's log; timeouts happen after the
    // request arrived.
    EXPECT_EQ(server().requests().size(), sample.requestArrives ? 1U : 0U);
}

// The answer trickles in at 20 bytes a second for 30 s, faster than nothing and slower than
// any page needs. The request deadline below leaves the connection set-up time to spare on a
// loaded machine and passes long before the trickle ends.
const std::string tricklingAnswer = "/trickle/20/600";

// The .invalid top-level domain is reserved and never resolves. NoAnswer relies on the low-speed
// check of the default 1024 B/s held for 1 s. Of the trickle rows, the first is ended by the 3 s
// request deadline under a 1 B/s floor, the second by a 1000 B/s floor held for 1 s.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadFailure,
    testing::ValuesIn(std::vector<LoadFailureCase>{
        {"ClosedPort",
         [] { return *Url::URL::parse("https://127.0.0.1:" + closedPort()); },
         true,
         {},
         "/echo",
         URLError::Code::cannotConnectToHost,
         false},
        {"UnknownHost",
         [] { return *Url::URL::parse("https://service.invalid"); },
         true,
         {},
         "/echo",
         URLError::Code::cannotFindHost,
         false},
        {"UntrustedCertificate",
         [] { return server().baseURL(); },
         false,
         {},
         "/echo",
         URLError::Code::secureConnectionFailed,
         false},
        {"HostOnlyInTheCommonName",
         [] { return server().misnamedBaseURL("common-name-only"); },
         true,
         {},
         "/echo",
         URLError::Code::secureConnectionFailed,
         false},
        {"HostInTheCommonNameButNotTheAltName",
         [] { return server().misnamedBaseURL("other-alt-name"); },
         true,
         {},
         "/echo",
         URLError::Code::secureConnectionFailed,
         false},
        {"NoAnswer",
         [] { return server().baseURL(); },
         true,
         {.lowSpeedTime = std::chrono::seconds(1)},
         "/silent",
         URLError::Code::timedOut,
         true},
        {"TricklePastTheRequestDeadline",
         [] { return server().baseURL(); },
         true,
         {.request = std::chrono::seconds(3), .lowSpeedBytesPerSecond = 1, .lowSpeedTime = std::chrono::seconds(60)},
         tricklingAnswer.c_str(),
         URLError::Code::timedOut,
         true},
        {"TrickleBelowTheLowSpeed",
         [] { return server().baseURL(); },
         true,
         {.request = std::chrono::seconds(60), .lowSpeedBytesPerSecond = 1000, .lowSpeedTime = std::chrono::seconds(1)},
         tricklingAnswer.c_str(),
         URLError::Code::timedOut,
         true},
    }),
    TestSupport::CaseName{});

// A port of 127.0.0.1 that listens and is never served: the kernel completes the TCP handshake,
// and nobody reads the TLS hello that follows.
class SilentListener {
public:
    // listen lets the kernel accept connections without this process ever calling accept, so a
    // client's TLS hello goes unanswered.
    SilentListener() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(socket_, SOMAXCONN) != 0 ||
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(socket_);
            throw std::runtime_error("no loopback port to listen on");
        }
        // Port 0 was bound, so the port the kernel chose is read back from getsockname.
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(socket_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    [[nodiscard]] Url::URL baseURL() const { return *Url::URL::parse("https://127.0.0.1:" + std::to_string(port_)); }

private:
    int socket_;
    int port_ = 0;
};

TEST_F(CurlTransportTest, ATlsHandshakeNeverAnsweredTimesOutAtTheConnectDeadline) {
    const SilentListener listener;
    TransportOptions options;
    const std::chrono::milliseconds connectDeadline(300);
    // A 300 ms connect deadline against a 30 s request deadline keeps the two apart. A timeout
    // near 300 ms shows the unanswered TLS handshake counts as connecting.
    options.deadlines = {.connect = connectDeadline, .request = std::chrono::seconds(30)};
    CurlTransport transport(std::move(options));
    const auto started = std::chrono::steady_clock::now();

    EXPECT_EQ(failureCode([&] {
                  static_cast<void>(transport.send(HTTPRequest{HTTPMethod::GET, "/echo", {}}, std::nullopt,
                                                   listener.baseURL(), "getDataStatus", {}));
              }),
              URLError::Code::timedOut);
    // At the connect deadline, as libcurl times it to a millisecond or so, and long before any other.
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // 10 ms of slack below the deadline allows for timer rounding.
    EXPECT_GT(elapsed, connectDeadline - std::chrono::milliseconds(10));
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

// The product runs with these (the transport's options hold them unless the code that builds it
// shortens them): 15 s to connect, 90 s for the whole request, and a timeout once fewer than
// 1,024 bytes a second have moved for 30 s.
TEST(TransferDeadlines, DefaultToTheProductsOwn) {
    for (const auto& [holder, deadlines] : {std::pair{"TransferDeadlines", TransferDeadlines{}},
                                            std::pair{"TransportOptions", TransportOptions{}.deadlines}}) {
        SCOPED_TRACE(holder);
        EXPECT_EQ(deadlines.connect, std::chrono::seconds(15));
        EXPECT_EQ(deadlines.request, std::chrono::seconds(90));
        EXPECT_EQ(deadlines.lowSpeedBytesPerSecond, 1024);
        EXPECT_EQ(deadlines.lowSpeedTime, std::chrono::seconds(30));
    }
}

struct DroppedAnswerCase {
    const char* name;
    HTTPMethod method;
    std::optional<std::string> body;
};

using DroppedAnswer = CurlTransportTable<DroppedAnswerCase>;

// The service reads the request on a kept connection and closes it without an answer; sent
// again, the service would refuse its proof as replayed (401).
TEST_P(DroppedAnswer, EndsAsALostConnectionWithoutSendingTheRequestAgain) {
    const auto& sample = GetParam();
    const auto transport = trustingTransport();
    // This first request opens the connection that the dropped request then reuses.
    static_cast<void>(get(*transport, "/echo/first"));
    // The random suffix keeps each run's path distinct.
    const auto path = "/drop/" + std::string(sample.name) + std::to_string(std::random_device{}());
    const std::optional<HTTPBody> body = sample.body ? std::optional<HTTPBody>(HTTPBody(*sample.body)) : std::nullopt;

    EXPECT_EQ(failureCode([&] {
                  static_cast<void>(transport->send(HTTPRequest{sample.method, path, {{"DPoP", "proof"}}}, body,
                                                    server().baseURL(), "refreshSession", {}));
              }),
              URLError::Code::networkConnectionLost);

    const auto seen = server().requests();
    // Exactly two requests: the first one and a single attempt of the dropped one, with no resend
    // on a new connection.
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[1].path, path);
    // The dropped request arrived on the kept connection of the first.
    EXPECT_EQ(seen[1].connection, seen[0].connection);
    EXPECT_EQ(seen[1].body, sample.body.value_or(""));
    // The transport is still usable after the lost connection.
    EXPECT_EQ(get(*transport, "/echo/after").response.status, 200);
}

INSTANTIATE_TEST_SUITE_P(Table, DroppedAnswer,
                         testing::ValuesIn(std::vector<DroppedAnswerCase>{
                             {"Get", HTTPMethod::GET, std::nullopt},
                             {"PostWithBody", HTTPMethod::POST, R"({"refreshToken":"r1"})"},
                         }),
                         TestSupport::CaseName{});

TEST_F(CurlTransportTest, ReusesOneConnectionForRequestsInTurn) {
    const auto transport = trustingTransport();

    static_cast<void>(get(*transport, "/echo/first"));
    static_cast<void>(get(*transport, "/echo/second"));

    const auto seen = server().requests();
    ASSERT_EQ(seen.size(), 2U);
    // A shared connection id shows the first connection was kept alive and reused.
    EXPECT_EQ(seen[0].connection, seen[1].connection);
}

// Many threads on one transport, each alternating between kept connections and new ones (which
// resume TLS sessions other threads stored), so handles, connections and TLS sessions change
// hands between threads all the time. Under ThreadSanitizer this shows races in what they share.
TEST_F(CurlTransportTest, ServesConcurrentRequestsFromManyThreadsOverKeptAndNewConnections) {
    const auto transport = trustingTransport();
    constexpr int threads = 16;
    constexpr int requestsEach = 12;
    std::atomic<int> wrongAnswers = 0;
    {
        std::vector<std::jthread> workers;
        for (int thread = 0; thread < threads; ++thread) {
            workers.emplace_back([&, thread] {
                for (int round = 0; round < requestsEach; ++round) {
                    // Every third round uses /close/, so the next request needs a new connection;
                    // the other rounds can reuse kept ones.
                    const auto path = std::string(round % 3 == 0 ? "/close/" : "/echo/") + std::to_string(thread) +
                                      "/" + std::to_string(round);
                    const auto answer = get(*transport, path);
                    // The body must echo this thread's own path, so an answer that went to the
                    // wrong thread is caught.
                    if (answer.response.status != 200 || bodyText(answer) != R"({"path": ")" + path + "\"}") {
                        ++wrongAnswers;
                    }
                }
            });
        }
    }

    EXPECT_EQ(wrongAnswers, 0);
    // All 16 × 12 = 192 requests reached the server.
    EXPECT_EQ(server().requests().size(), static_cast<std::size_t>(threads * requestsEach));
}

// Every connection opened for callers at once stays open for later ones: a burst as large as
// any before it, and requests in turn after it, need no new connection, so no new TLS handshake.
TEST_F(CurlTransportTest, KeepsAConnectionForEveryCallerOfTheLargestBurst) {
    const auto transport = trustingTransport();
    constexpr int callers = 8;
    constexpr int bursts = 3;
    constexpr int inTurn = 4;
    // A random key keeps this run's gather groups apart from any other run's.
    const std::string key = std::to_string(std::random_device{}());
    std::atomic<int> wrongAnswers = 0;
    for (int burst = 0; burst < bursts; ++burst) {
        // The vector is declared inside the loop, so its jthreads join at the end of each burst
        // and bursts never overlap.
        std::vector<std::jthread> workers;
        for (int caller = 0; caller < callers; ++caller) {
            workers.emplace_back([&, burst] {
                // Held by the server until all the burst's requests are there together.
                const auto path = "/gather/" + std::to_string(callers) + "/" + key + "-" + std::to_string(burst);
                if (bodyText(get(*transport, path)) != R"({"path": ")" + path + "\"}") {
                    ++wrongAnswers;
                }
            });
        }
    }
    for (int request = 0; request < inTurn; ++request) {
        static_cast<void>(get(*transport, "/echo/in-turn"));
    }

    EXPECT_EQ(wrongAnswers, 0);
    const auto seen = server().requests();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(bursts * callers + inTurn));
    std::set<int> firstBurst;
    std::set<int> later;
    // The first 8 log entries are the first burst. Its 8 distinct connections must cover every
    // later request: 16 more burst requests and 4 in turn.
    for (std::size_t index = 0; index < seen.size(); ++index) {
        (index < callers ? firstBurst : later).insert(seen[index].connection);
    }
    EXPECT_EQ(firstBurst.size(), static_cast<std::size_t>(callers));
    // Both sets are sorted, as std::includes requires.
    EXPECT_TRUE(std::includes(firstBurst.begin(), firstBurst.end(), later.begin(), later.end()))
        << "the later requests went over " << later.size() << " connections, not all of the first burst's";
}

// Callers that take turns after a burst each get back the connection of their own first request,
// not the one the caller before them gave back.
TEST_F(CurlTransportTest, GivesEachCallerBackTheConnectionItUsedLast) {
    const auto transport = trustingTransport();
    constexpr int callers = 3;
    constexpr int turnsEach = 3;
    const std::string key = std::to_string(std::random_device{}());
    std::mutex mutex;
    std::condition_variable turnTaken;
    int turn = 0;
    {
        std::vector<std::jthread> workers;
        for (int caller = 0; caller < callers; ++caller) {
            // Each caller first joins a gather of 3, so all three hold a connection at once. The
            // callers then take turns in order 0, 1, 2, kept in step by turn under the mutex.
            workers.emplace_back([&, caller] {
                static_cast<void>(get(*transport, "/gather/" + std::to_string(callers) + "/" + key + "/" +
                                                      std::to_string(caller) + "/first"));
                for (int round = 0; round < turnsEach; ++round) {
                    std::unique_lock lock(mutex);
                    // Waits until turn modulo 3 equals this caller; the request is sent while the
                    // lock is held, so turns never overlap.
                    turnTaken.wait(lock, [&] { return turn % callers == caller; });
                    static_cast<void>(get(*transport, "/echo/" + key + "/" + std::to_string(caller) + "/turn"));
                    ++turn;
                    turnTaken.notify_all();
                }
            });
        }
    }

    std::map<int, std::set<int>> connectionsOf;
    for (const auto& request : server().requests()) {
        const auto caller = request.path.find(key + "/");
        ASSERT_NE(caller, std::string::npos) << request.path;
        // The character after "key/" is the caller's digit in both path forms; callers are 0 to 2,
        // so one digit is enough.
        connectionsOf[request.path[caller + key.size() + 1] - '0'].insert(request.connection);
    }
    ASSERT_EQ(connectionsOf.size(), static_cast<std::size_t>(callers));
    for (const auto& [caller, connections] : connectionsOf) {
        // Each caller must use one connection across its gather request and all three of its
        // turns.
        EXPECT_EQ(connections.size(), 1U) << "caller " << caller;
    }
}

// The second transport's connection is new and resumes no TLS session of the first's, so it
// verifies the server against the shared store, whose file is gone by then.
TEST_F(CurlTransportTest, TransportsSharingATrustStoreReadItsAuthoritiesOnce) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tallowmar-shared-trust-" + std::to_string(getpid()) + ".pem");
    std::filesystem::copy_file(server().certificateAuthority(), file,
                               std::filesystem::copy_options::overwrite_existing);
    TransportOptions options;
    // A shared store built from the copied file, with its other arguments left unset.
    options.trustStore =
        std::make_shared<UrlSession::TrustStore>(UrlSession::SystemTrustLocations{file, std::nullopt}, std::nullopt);
    CurlTransport first(options);
    EXPECT_EQ(get(first, "/echo/first").response.status, 200);
    // The file is removed before the second transport exists, so a later reread of it would fail.
    std::filesystem::remove(file);

    CurlTransport second(options);
    EXPECT_EQ(get(second, "/echo/second").response.status, 200);
    const auto seen = server().requests();
    ASSERT_EQ(seen.size(), 2U);
    // Different connections show that the second transport really did a handshake checked against
    // the store.
    EXPECT_NE(seen[0].connection, seen[1].connection);
}

TEST(CurlTransport, RefusesExtraAuthoritiesBesideASharedTrustStore) {
    TransportOptions options;
    options.trustStore = UrlSession::systemTrustStore();
    options.extraCertificateAuthorities = server().certificateAuthority();

    // The constructor rejects options that set both a shared trust store and extra authorities.
    EXPECT_THROW(CurlTransport{options}, std::invalid_argument);
}

struct UnusableAuthorityFile {
    const char* name;
    std::filesystem::path file;
    const char* description;
};

class RefusesAnExtraAuthorityFile : public testing::TestWithParam<UnusableAuthorityFile> {};

TEST_P(RefusesAnExtraAuthorityFile, AsASetUpFailureOfTheTransport) {
    TransportOptions options;
    options.extraCertificateAuthorities = GetParam().file;

    try {
        CurlTransport transport{options};
        ADD_FAILURE() << "the transport was set up";
    } catch (const UrlSession::TransportSetupFailure& failure) {
        EXPECT_STREQ(failure.what(), GetParam().description);
    }
}

// TEST_SERVER_SCRIPT is a readable file with no certificate in it; absent.pem beside it does not
// exist.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusesAnExtraAuthorityFile,
    testing::Values(UnusableAuthorityFile{"withoutCertificates", TEST_SERVER_SCRIPT,
                                          "The extra certificate authority file holds no certificate."},
                    UnusableAuthorityFile{"thatCannotBeRead",
                                          std::filesystem::path(TEST_SERVER_SCRIPT).parent_path() / "absent.pem",
                                          "The extra certificate authority file cannot be read."}),
    TestSupport::CaseName{});

}  // namespace

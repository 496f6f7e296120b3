// Authorised reads: over loopback HTTPS against a bare libcurl GET on a reused handle, from one
// thread and from eight at once, and the client's own cost per read with an in-memory answer.

#include "bench/LoopbackTlsServer.hpp"
#include "bench/Rows.hpp"

#include "client/session/AppSession.hpp"
#include "client/session/CredentialAccounts.hpp"
#include "client/session/EnclaveSigningKey.hpp"
#include "client/session/EnrolmentRecord.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "platform/keychain/MemoryBackend.hpp"
#include "platform/localauth/DeviceContext.hpp"
#include "platform/urlsession/CurlTransport.hpp"

#include <curl/curl.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

namespace {

constexpr int callers = 8;

std::string withMeta(const std::string& members) {
    return R"({"meta":{"collectedAt":"2025-03-01T08:30:00.000Z","dataTier":"sandbox","dataVersion":"v1"})" + members +
           "}";
}

const std::string readPath = "/app/v1/data-status";
const std::string readBody = withMeta(R"(,"sources":[],"heldBack":0,"excluded":0,"outsideClaim":[])");
const std::string signInBody = withMeta(
    R"(,"accessToken":"Kz~8mXK1EalYznwH-LC-1fBAo.4Ljp~zsPE_NeO.gxU","refreshToken":"r-1","tokenType":"DPoP","expiresIn":600)");

const std::vector<std::pair<std::string, std::string>> readFields{
    {"ETag", "\"e1\""}, {"Cache-Control", "private"}, {"Content-Type", "application/json"}};
const std::vector<std::pair<std::string, std::string>> signInFields{{"Cache-Control", "private, no-store"},
                                                                    {"Content-Type", "application/json"}};

OpenAPIRuntime::HTTPFields fields(const std::vector<std::pair<std::string, std::string>>& pairs) {
    OpenAPIRuntime::HTTPFields made;
    for (const auto& [name, value] : pairs) {
        made.append(name, value);
    }
    return made;
}

// The read's answer, held in memory: what the client costs without the network.
class InMemoryAnswer final : public OpenAPIRuntime::Transport {
public:
    OpenAPIRuntime::ResponseWithBody send(const OpenAPIRuntime::HTTPRequest&,
                                          const std::optional<OpenAPIRuntime::HTTPBody>&, const Url::URL&,
                                          std::string_view, std::stop_token) override {
        static const OpenAPIRuntime::HTTPFields answerFields = fields(readFields);
        return {{200, answerFields}, OpenAPIRuntime::HTTPBody(readBody)};
    }
};

// A session signed in over the transport, with its credentials in memory.
std::shared_ptr<AppSession> signedInSession(const std::string& baseURL,
                                            std::shared_ptr<OpenAPIRuntime::Transport> transport) {
    auto credentials = std::make_shared<KeychainCredentials>("bench", std::make_shared<Keychain::MemoryBackend>(),
                                                             std::make_shared<LocalAuth::DeviceContextFactory>());
    credentials->write(EnrolmentRecord{"device-1", "client-1", "secret-1"}.encodedJSON(), CredentialAccounts::enrolment,
                       false);
    auto session = AppSession::create(ClientConfiguration(*Url::URL::parse(baseURL), DataTier::sandbox),
                                      std::make_shared<EnclaveSigningKey>(Enclave::P256SigningKey::generate(true)),
                                      std::move(credentials), std::move(transport));
    session->signIn("investor", "password", false);
    return session;
}

struct FreeHandle {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// Everything the rows share, made on first use and kept for the program's life.
class Loopback {
public:
    static Loopback& world() {
        static Loopback instance;
        return instance;
    }

    LoopbackTlsServer server{{{"GET " + readPath, {readFields, readBody}},
                              {"POST /app/v1/auth/session", {signInFields, signInBody}}}};
    std::shared_ptr<UrlSession::CurlTransport> transport = [this] {
        UrlSession::TransportOptions options;
        options.extraCertificateAuthorities = server.certificateAuthority();
        return std::make_shared<UrlSession::CurlTransport>(std::move(options));
    }();
    std::shared_ptr<AppSession> session = signedInSession(server.baseURL(), transport);
    std::shared_ptr<AppSession> offlineSession = [] {
        // Signs in over a transport that answers the sign-in, then reads from memory.
        struct SignInThenRead final : OpenAPIRuntime::Transport {
            OpenAPIRuntime::ResponseWithBody send(const OpenAPIRuntime::HTTPRequest& request,
                                                  const std::optional<OpenAPIRuntime::HTTPBody>& body,
                                                  const Url::URL& base, std::string_view operationId,
                                                  std::stop_token stop) override {
                if (operationId == "createSession") {
                    return {{200, fields(signInFields)}, OpenAPIRuntime::HTTPBody(signInBody)};
                }
                return reads.send(request, body, base, operationId, std::move(stop));
            }
            InMemoryAnswer reads;
        };
        return signedInSession("https://service.example", std::make_shared<SignInThenRead>());
    }();
    Url::URL base = *Url::URL::parse(server.baseURL());

    // The libcurl handle of one caller, connected before any measurement.
    [[nodiscard]] CURL* bareHandle(int caller) const { return bareHandles_.at(static_cast<std::size_t>(caller)).get(); }

private:
    Loopback() {
        const std::string url = server.baseURL() + readPath;
        std::string body;
        for (auto& handle : bareHandles_) {
            handle.reset(curl_easy_init());
            if (!handle || curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str()) != CURLE_OK ||
                curl_easy_setopt(handle.get(), CURLOPT_CAINFO, server.certificateAuthority().c_str()) != CURLE_OK ||
                curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L) != CURLE_OK ||
                curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &keepBody) != CURLE_OK ||
                curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body) != CURLE_OK ||
                curl_easy_perform(handle.get()) != CURLE_OK) {
                throw std::runtime_error("the bare libcurl handle cannot reach the loopback server");
            }
        }
    }

    std::array<std::unique_ptr<CURL, FreeHandle>, callers> bareHandles_;
};

// Counts the TLS handshakes the server completes during the measured calls.
class HandshakeCount {
public:
    explicit HandshakeCount(benchmark::State& state)
        : state_(state), before_(state.thread_index() == 0 ? Loopback::world().server.handshakes() : 0) {}
    void report() {
        if (state_.thread_index() == 0) {
            state_.counters["handshakes"] = static_cast<double>(Loopback::world().server.handshakes() - before_);
        }
    }

private:
    benchmark::State& state_;
    long before_;
};

void bareGet(benchmark::State& state) {
    CURL* handle = Loopback::world().bareHandle(state.thread_index());
    std::string body;
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    HandshakeCount handshakes(state);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(handle) != CURLE_OK || body != readBody) {
            state.SkipWithError("the bare GET failed");
            break;
        }
    }
    handshakes.report();
}

void transportGet(benchmark::State& state) {
    auto& world = Loopback::world();
    const OpenAPIRuntime::HTTPRequest request{OpenAPIRuntime::HTTPMethod::GET, readPath, {}};
    HandshakeCount handshakes(state);
    for (auto _ : state) {
        const auto answer = world.transport->send(request, std::nullopt, world.base, "getDataStatus", {});
        if (answer.response.status != 200) {
            state.SkipWithError("the transport's GET failed");
            break;
        }
    }
    handshakes.report();
}

void sessionRead(benchmark::State& state) {
    auto& session = *Loopback::world().session;
    HandshakeCount handshakes(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.dataStatus({}));
    }
    handshakes.report();
}

void offlineRead(benchmark::State& state) {
    auto& session = *Loopback::world().offlineSession;
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.dataStatus({}));
    }
}

}  // namespace

void registerCallRows(RowReport& report) {
    for (const auto& [name, function] : {std::pair{"bareGet", &bareGet}, std::pair{"transportGet", &transportGet},
                                         std::pair{"sessionRead", &sessionRead}, std::pair{"offlineRead", &offlineRead}}) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark((std::string(name) + "x8").c_str(), function)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Threads(callers);
    }
    using Figure = RowReport::Figure;
    using Goal = RowReport::Goal;
    report.addRow({"P3 one authorised read, warm connection", Figure::latency, {"sessionRead"},
                   {"bareGet", "rawSign"}, Goal::atMost, 1.3});
    report.addRow({"P3 8 callers, the transport alone", Figure::throughput, {"transportGetx8"}, {"bareGetx8"},
                   Goal::atLeast, 0.8});
    report.addRow({"P3 8 callers, one session", Figure::throughput, {"sessionReadx8"}, {"bareGetx8"}, Goal::atLeast,
                   0.6});
    report.addRow({"P3 8 callers, new handshakes once warm (bare libcurl)", Figure::count, {"bareGetx8"},
                   {"handshakes"}, Goal::atMost, 0});
    report.addRow({"P3 8 callers, new handshakes once warm (transport)", Figure::count, {"transportGetx8"},
                   {"handshakes"}, Goal::atMost, 0});
    report.addRow({"P3 8 callers, new handshakes once warm (session)", Figure::count, {"sessionReadx8"},
                   {"handshakes"}, Goal::atMost, 0});
    report.addRow({"P3 client cost per read without network, 8 threads over 1", Figure::latency, {"offlineReadx8"},
                   {"offlineRead"}, Goal::atMost, 1.5});
}

}  // namespace Bench

// P3: authorised reads over loopback HTTPS against a bare libcurl GET on a reused handle, from one
// caller and from eight at once, and the client's own cost per read with the answer in memory.

#include "bench/CallTiming.hpp"
#include "bench/Callers.hpp"
#include "bench/LoopbackTlsServer.hpp"
#include "bench/RawSigner.hpp"
#include "bench/RowGroups.hpp"

#include "client/session/AppSession.hpp"
#include "client/session/CredentialAccounts.hpp"
#include "client/session/DPoPProof.hpp"
#include "client/session/EnclaveSigningKey.hpp"
#include "client/session/EnrolmentRecord.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "platform/keychain/MemoryBackend.hpp"
#include "platform/localauth/DeviceContext.hpp"
#include "platform/time/Clock.hpp"
#include "platform/urlsession/CurlTransport.hpp"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

namespace {

// The number of concurrent callers in every "together" contender, and the multiplier behind
// together = calls * callerCount.
constexpr int callerCount = 8;

using FieldList = std::vector<std::pair<std::string, std::string>>;

// members must start with a comma, because it is appended straight after the meta object;
// withMeta(",\"x\":1") gives {"meta":{...},"x":1}.
std::string withMeta(const std::string& members) {
    return R"({"meta":{"collectedAt":"2025-03-01T08:30:00.000Z","dataTier":"sandbox","dataVersion":"v1"})" + members +
           "}";
}

const std::string readPath = "/app/v1/data-status";
// The read's body doubles as the bare handles' check: get() compares each answer with it byte for
// byte.
const std::string readBody = withMeta(R"(,"sources":[],"heldBack":0,"excluded":0,"outsideClaim":[])");
const FieldList readFields{{"ETag", "\"e1\""}, {"Cache-Control", "private"}, {"Content-Type", "application/json"}};
// The token appears both in the sign-in answer and in the bare handles' Authorization line, so
// both paths send the same bytes.
const std::string accessToken = "Kz~8mXK1EalYznwH-LC-1fBAo.4Ljp~zsPE_NeO.gxU";
const std::string signInBody =
    withMeta(R"(,"accessToken":")" + accessToken + R"(","refreshToken":"r-1","tokenType":"DPoP","expiresIn":600)");
const FieldList signInFields{{"Cache-Control", "private, no-store"}, {"Content-Type", "application/json"}};

OpenAPIRuntime::HTTPFields httpFields(const FieldList& pairs) {
    OpenAPIRuntime::HTTPFields made;
    for (const auto& [name, value] : pairs) {
        made.append(name, value);
    }
    return made;
}

// Answers from memory what the loopback server answers over the network.
class InMemoryService final : public OpenAPIRuntime::Transport {
public:
    // Ignores the request, body and URL. Only the operation id picks the answer, so the sign-in
    // gets signInBody and every other call gets readBody.
    OpenAPIRuntime::ResponseWithBody send(const OpenAPIRuntime::HTTPRequest&,
                                          const std::optional<OpenAPIRuntime::HTTPBody>&, const Url::URL&,
                                          std::string_view operationId, std::stop_token) override {
        if (operationId == "createSession") {
            return {{200, signIn_}, OpenAPIRuntime::HTTPBody(signInBody)};
        }
        return {{200, read_}, OpenAPIRuntime::HTTPBody(readBody)};
    }

private:
    // The field lists are built once per service, so answering does not rebuild them on each call.
    const OpenAPIRuntime::HTTPFields signIn_ = httpFields(signInFields);
    const OpenAPIRuntime::HTTPFields read_ = httpFields(readFields);
};

// A device key whose signatures are all zero, for measuring what a read costs besides its
// signature; the answers in memory check no proof.
class SignaturelessKey final : public DeviceSigningKey {
public:
    [[nodiscard]] Enclave::P256PublicKey publicKey() const override { return key_.publicKey(); }
    // Returns 64 zero bytes without reading its input, which removes the signing cost from the
    // read.
    [[nodiscard]] std::array<std::uint8_t, 64> signature(std::span<const std::uint8_t>) const override { return {}; }

private:
    // A real key still provides the public key that the proof's header carries.
    Enclave::P256SigningKey key_ = Enclave::P256SigningKey::generate(true);
};

// A session signed in over the transport, its credentials in the keyring held in memory.
std::shared_ptr<AppSession> signedInSession(
    const std::string& baseURL, std::shared_ptr<OpenAPIRuntime::Transport> transport,
    std::shared_ptr<Keychain::MemoryBackend> keyring,
    std::shared_ptr<const DeviceSigningKey> key = std::make_shared<EnclaveSigningKey>(
        Enclave::P256SigningKey::generate(true))) {
    auto credentials = std::make_shared<KeychainCredentials>("bench", std::move(keyring),
                                                             std::make_shared<LocalAuth::DeviceContextFactory>());
    // The client id and secret written here are the values that sessionHeaderLines copies for the
    // bare handles.
    credentials->write(EnrolmentRecord{"device-1", "client-1", "secret-1"}.encodedJSON(), CredentialAccounts::enrolment,
                       false);
    // The key, credentials and transport are moved into the session, which uses them for every
    // later read.
    auto session = AppSession::create(ClientConfiguration(*Url::URL::parse(baseURL), DataTier::sandbox), std::move(key),
                                      std::move(credentials), std::move(transport));
    // Against the loopback server this POST is answered by the "POST /app/v1/auth/session" route;
    // against InMemoryService it is answered as createSession.
    session->signIn("investor", "password", false);
    return session;
}

// Returning the full size tells libcurl the data was taken; a smaller return would abort the
// transfer.
std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// A bare libcurl handle of one caller, connected to the read's URL before any measurement; with
// header lines, it sends them on every GET.
class BareHandle {
public:
    // The constructor ends with one get(), so the connection and TLS handshake happen here and the
    // timed calls reuse them.
    BareHandle(const std::string& url, const std::string& certificateAuthority,
               const std::vector<std::string>& headerLines = {}) {
        for (const auto& line : headerLines) {
            curl_slist* extended = curl_slist_append(headers_.get(), line.c_str());
            if (extended == nullptr) {
                throw std::runtime_error("libcurl refused a header line");
            }
            // curl_slist_append returns the same head once the list is non-empty. Releasing first
            // stops reset from freeing the list it is being given.
            static_cast<void>(headers_.release());
            headers_.reset(extended);
        }
        // A null handle means curl_easy_init failed. A null header list is allowed and sends no
        // custom lines.
        if (!handle_ || curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str()) != CURLE_OK ||
            curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, headers_.get()) != CURLE_OK ||
            curl_easy_setopt(handle_.get(), CURLOPT_CAINFO, certificateAuthority.c_str()) != CURLE_OK ||
            curl_easy_setopt(handle_.get(), CURLOPT_NOSIGNAL, 1L) != CURLE_OK ||
            curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, &keepBody) != CURLE_OK ||
            curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &body_) != CURLE_OK) {
            throw std::runtime_error("libcurl refused the bare handle");
        }
        get();
    }

    void get() {
        body_.clear();
        // A failed transfer or an unexpected body throws, so a wrong answer stops the run instead
        // of being timed.
        if (curl_easy_perform(handle_.get()) != CURLE_OK || body_ != readBody) {
            throw std::runtime_error("the bare GET failed");
        }
    }

private:
    struct Free {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };
    struct FreeList {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    // Members are destroyed in reverse order, so the handle is cleaned up before the header list
    // it refers to is freed.
    std::unique_ptr<curl_slist, FreeList> headers_;  // before the handle, which points to it
    std::unique_ptr<CURL, Free> handle_{curl_easy_init()};
    std::string body_;
};

// The reads each contender makes.
struct Readers {
    // Smoke runs make 3 reads per caller and full runs make 300. The constructor body runs after
    // every member is initialised, so the server and sessionHeaderLines already exist.
    explicit Readers(const Settings& settings) : calls(settings.smoke ? 3 : 300) {
        // Each of the 8 callers gets its own plain handle and its own handle with header lines,
        // and each connects on construction.
        for (int caller = 0; caller < callerCount; ++caller) {
            bare.push_back(
                std::make_unique<BareHandle>(server.baseURL() + readPath, server.certificateAuthority().string()));
            bareWithHeaderLines.push_back(std::make_unique<BareHandle>(
                server.baseURL() + readPath, server.certificateAuthority().string(), sessionHeaderLines));
        }
    }

    // Calls the transport directly, with no body and an empty stop token, to time it without the
    // session.
    void transportGet() const {
        if (transport->send(request, std::nullopt, base, "getDataStatus", {}).response.status != 200) {
            throw std::runtime_error("the transport's GET failed");
        }
    }
    // DoNotOptimize keeps the result, so the compiler cannot drop the read.
    void sessionRead() const { benchmark::DoNotOptimize(session->dataStatus({})); }
    void offlineRead() const { benchmark::DoNotOptimize(offlineSession->dataStatus({})); }
    void signaturelessRead() const { benchmark::DoNotOptimize(signaturelessSession->dataStatus({})); }

    // `calls` reads of every caller at once.
    template <class Read>
    [[nodiscard]] Contender together(Read read) {
        // Captures this, so the contender is valid only while the Readers lives. Each caller index
        // runs `calls` reads, and the index selects that caller's handle.
        return {.run = [this, read] {
            callers.run([&](int caller) {
                for (int i = 0; i < calls; ++i) {
                    read(caller);
                }
            });
        }};
    }

    const int calls;
    // Later members depend on declaration order: base, transport and session use server, proof
    // uses base, and raw uses proof.
    LoopbackTlsServer server{
        {{"GET " + readPath, {readFields, readBody}}, {"POST /app/v1/auth/session", {signInFields, signInBody}}}};
    // Dereferences the parse result without a check, so the server's base URL must parse.
    const Url::URL base = *Url::URL::parse(server.baseURL());
    const OpenAPIRuntime::HTTPRequest request{OpenAPIRuntime::HTTPMethod::GET, readPath, {}};
    const std::shared_ptr<UrlSession::CurlTransport> transport = [this] {
        UrlSession::TransportOptions options;
        options.extraCertificateAuthorities = server.certificateAuthority();
        return std::make_shared<UrlSession::CurlTransport>(std::move(options));
    }();
    // The keyring in memory, without the call log that tests read.
    const std::shared_ptr<Keychain::MemoryBackend> keyring =
        std::make_shared<Keychain::MemoryBackend>(Keychain::MemoryBackend::CallLog::none);
    // Signs in over loopback HTTPS through the same transport that transportGet times.
    const std::shared_ptr<AppSession> session = signedInSession(server.baseURL(), transport, keyring);
    // The two offline sessions use a base URL that is never contacted, because InMemoryService
    // answers every call. All three sessions share one keyring.
    const std::shared_ptr<AppSession> offlineSession =
        signedInSession("https://service.example", std::make_shared<InMemoryService>(), keyring);
    const std::shared_ptr<AppSession> signaturelessSession = signedInSession(
        "https://service.example", std::make_shared<InMemoryService>(), keyring, std::make_shared<SignaturelessKey>());
    // A proof as long as the session's for the read.
    const std::string proof = [this] {
        // Uses a fresh key and a fixed last argument, so the proof has the session's length and
        // not its exact bytes.
        const DPoPProof::Signer signer(std::make_shared<EnclaveSigningKey>(Enclave::P256SigningKey::generate(true)));
        return signer.proof("GET", *base.resolving(readPath), accessToken, Time::SystemClock().now(),
                            "6F9619FF-8B86-4011-B42D-00C04FC964FF");
    }();
    // Over as many bytes as the session's proof for the read signs.
    const RawSigner raw{proof.substr(0, proof.rfind('.'))};
    // The lines the session's read sends besides libcurl's own, as long as its: libcurl formats a
    // custom header a byte at a time, so their length is a cost of any client over it.
    const std::vector<std::string> sessionHeaderLines{"Accept: application/json", "CF-Access-Client-Id: client-1",
                                                      "CF-Access-Client-Secret: secret-1", "DPoP: " + proof,
                                                      "Authorization: DPoP " + accessToken};
    std::vector<std::unique_ptr<BareHandle>> bare;
    std::vector<std::unique_ptr<BareHandle>> bareWithHeaderLines;
    // Runs the per-caller functions for `together`, with callerCount callers.
    Callers callers{callerCount};
};

}  // namespace

void callRows(const Settings& settings, Report& report) {
    Readers readers(settings);
    const int calls = readers.calls;
    std::vector<double> bareProcessor;
    std::vector<double> transportProcessor;
    std::vector<double> sessionProcessor;
    std::vector<double> offlineProcessorAlone;
    std::vector<double> offlineProcessorTogether;
    std::vector<double> signaturelessProcessorAlone;
    std::vector<double> signaturelessProcessorTogether;
    std::vector<double> headerLinesProcessor;
    // Each entry's position here is its index into medians below. Adding or reordering entries
    // shifts every reading that follows.
    std::vector<Contender> contenders{
        repeated(calls, [&] { readers.bare[0]->get(); }),
        repeated(calls, [&] { readers.transportGet(); }),
        repeated(calls, [&] { readers.sessionRead(); }),
        repeated(calls, [&] { readers.raw.signWithKeptContext(); }),
        // What any client of a DPoP service does at the least: sign, then send.
        repeated(calls,
                 [&] {
                     readers.raw.signWithKeptContext();
                     readers.bare[0]->get();
                 }),
        recordingProcessorTime(
            readers.together([&](int caller) { readers.bare[static_cast<std::size_t>(caller)]->get(); }),
            bareProcessor),
        recordingProcessorTime(readers.together([&](int) { readers.transportGet(); }), transportProcessor),
        recordingProcessorTime(readers.together([&](int) { readers.sessionRead(); }), sessionProcessor),
        readers.together([&](int caller) {
            readers.raw.signWithKeptContext();
            readers.bare[static_cast<std::size_t>(caller)]->get();
        }),
        recordingProcessorTime(repeated(calls, [&] { readers.offlineRead(); }), offlineProcessorAlone),
        recordingProcessorTime(readers.together([&](int) { readers.offlineRead(); }), offlineProcessorTogether),
        readers.together([&](int) { readers.raw.signWithKeptContext(); }),
        recordingProcessorTime(repeated(calls, [&] { readers.signaturelessRead(); }), signaturelessProcessorAlone),
        recordingProcessorTime(readers.together([&](int) { readers.signaturelessRead(); }),
                               signaturelessProcessorTogether),
        // The least a DPoP client over libcurl does: sign, then send the same lines as the session.
        repeated(calls,
                 [&] {
                     readers.raw.signWithKeptContext();
                     readers.bareWithHeaderLines[0]->get();
                 }),
        recordingProcessorTime(readers.together([&](int caller) {
            readers.raw.signWithKeptContext();
            readers.bareWithHeaderLines[static_cast<std::size_t>(caller)]->get();
        }),
                               headerLinesProcessor),
    };
    // Warm: every caller's handle has its connection, and the transport as many as it had callers.
    for (const auto& contender : contenders) {
        // One untimed run of each contender warms connections and caches. The handshake count is
        // taken after it, so only handshakes during the timed rounds count.
        contender.run();
    }
    const long handshakesBefore = readers.server.handshakes();
    // Runs settings.rounds rounds of all contenders in interleaved order and returns one median
    // per contender, in list order.
    const std::vector<double> medians = interleavedMedians(contenders, settings.rounds);
    const long newHandshakes = readers.server.handshakes() - handshakesBefore;

    const double bareGet = microsecondsPerCall(medians[0], calls);
    const double transportGet = microsecondsPerCall(medians[1], calls);
    const double sessionRead = microsecondsPerCall(medians[2], calls);
    const double rawSign = microsecondsPerCall(medians[3], calls);
    const double signedBareGet = microsecondsPerCall(medians[4], calls);
    // Reads per together round: 300 * 8 = 2400 in a full run, or 3 * 8 = 24 with --smoke.
    const int together = calls * callerCount;
    const double bareThroughput = callsPerSecond(medians[5], together);
    const double transportThroughput = callsPerSecond(medians[6], together);
    const double sessionThroughput = callsPerSecond(medians[7], together);
    // Every caller makes `calls` reads, so the round's time over them is the time one read takes.
    const double signedBareThroughput = callsPerSecond(medians[8], together);
    const double offlineAlone = microsecondsPerCall(medians[9], calls);
    // Divided by calls, not together: each thread made `calls` reads at the same time, so this is
    // one read's time as one thread sees it.
    const double offlineTogether = microsecondsPerCall(medians[10], calls);
    // The same reading as rawSign, named to pair with rawSignTogether in the growth ratios.
    const double rawSignAlone = rawSign;
    const double rawSignTogether = microsecondsPerCall(medians[11], calls);
    const double signaturelessAlone = microsecondsPerCall(medians[12], calls);
    const double signaturelessTogether = microsecondsPerCall(medians[13], calls);
    const double signedHeaderLinesGet = microsecondsPerCall(medians[14], calls);
    const double signedHeaderLinesThroughput = callsPerSecond(medians[15], together);

    report.section("P3 authorised reads of " + readPath + " over loopback HTTPS; medians of " +
                   std::to_string(settings.rounds) + " interleaved rounds of " + std::to_string(calls) +
                   " reads a caller");
    report.measured("bare libcurl GET, reused handle", microseconds(bareGet));
    report.measured("raw SHA-256 + ECDSA P-256 sign", microseconds(rawSign));
    report.measured("the transport's GET", microseconds(transportGet));
    report.measured("raw sign, then bare GET (the anchor)", microseconds(signedBareGet));
    report.measured("raw sign, then bare GET with the session's header lines", microseconds(signedHeaderLinesGet));
    report.measured("session read", microseconds(sessionRead));
    // The anchor is the signed bare GET. A session read of 130 µs against an anchor of 100 µs
    // gives exactly 1.3 and still passes.
    report.goal("P3 session read / (raw sign + bare GET)", times(sessionRead / signedBareGet), "<= 1.3x",
                sessionRead / signedBareGet <= 1.3);
    report.measured("8 callers: bare libcurl, a warm handle each", perSecond(bareThroughput));
    report.measured("8 callers: one transport", perSecond(transportThroughput));
    report.measured("8 callers: one session", perSecond(sessionThroughput));
    report.measured("8 callers: raw sign, then bare GET", perSecond(signedBareThroughput));
    report.measured("8 callers: raw sign, then bare GET with the session's header lines",
                    perSecond(signedHeaderLinesThroughput));
    // What a read costs the machine (client, loopback server and kernel), which bounds the
    // throughput once the processors are busy.
    report.measured("8 callers: processor time a read, bare libcurl",
                    microseconds(microsecondsPerCall(median(bareProcessor), together)));
    report.measured("8 callers: processor time a read, transport",
                    microseconds(microsecondsPerCall(median(transportProcessor), together)));
    report.measured("8 callers: processor time a read, session",
                    microseconds(microsecondsPerCall(median(sessionProcessor), together)));
    report.measured("8 callers: processor time a read, raw sign then bare GET with the header lines",
                    microseconds(microsecondsPerCall(median(headerLinesProcessor), together)));
    // Throughput ratios must reach at least the threshold: a transport at 8000 reads/s against
    // bare libcurl at 10000 gives 0.8x and passes.
    report.goal("P3 8 callers, transport / bare libcurl", times(transportThroughput / bareThroughput), ">= 0.8x",
                transportThroughput / bareThroughput >= 0.8);
    report.goal("P3 8 callers, session / bare libcurl", times(sessionThroughput / bareThroughput), ">= 0.6x",
                sessionThroughput / bareThroughput >= 0.6);
    report.measured("8 callers: session / (raw sign, then bare GET)", times(sessionThroughput / signedBareThroughput));
    report.measured("8 callers: (raw sign, then bare GET) / bare libcurl",
                    times(signedBareThroughput / bareThroughput));
    report.measured("8 callers: (raw sign, then bare GET with the header lines) / bare libcurl",
                    times(signedHeaderLinesThroughput / bareThroughput));
    report.measured("8 callers: session / (raw sign, then bare GET with the header lines)",
                    times(sessionThroughput / signedHeaderLinesThroughput));
    // A warmed transport and warmed handles should reuse their connections, so any new handshake
    // fails this goal.
    report.goal("P3 new TLS handshakes once warm", std::to_string(newHandshakes), "0", newHandshakes == 0);

    report.section("P3 the client's own cost per read, the answer in memory");
    report.measured("one thread", microseconds(offlineAlone));
    report.measured("each of 8 threads at once", microseconds(offlineTogether));
    // Shows how much a signature alone slows down when 8 threads run at once, the baseline for the
    // next ratio.
    report.measured("reference: raw sign, 8 threads at once / one", times(rawSignTogether / rawSignAlone));
    // What the client adds to the growth that the machine and OpenSSL's signing show on their own.
    report.measured("client growth / raw sign growth",
                    times((offlineTogether / offlineAlone) / (rawSignTogether / rawSignAlone)));
    // Processor time leaves out the waits for a processor that a loaded machine adds.
    const double offlineProcessorPerRead = microsecondsPerCall(median(offlineProcessorAlone), calls);
    // The recorded processor time covers all 8 threads' reads, so it is divided by together; the
    // single-thread reading is divided by calls.
    const double offlineProcessorPerReadTogether = microsecondsPerCall(median(offlineProcessorTogether), together);
    report.measured("processor time a read, one thread", microseconds(offlineProcessorPerRead));
    report.measured("processor time a read, 8 threads at once", microseconds(offlineProcessorPerReadTogether));
    report.measured("processor time a read, 8 threads / 1",
                    times(offlineProcessorPerReadTogether / offlineProcessorPerRead));
    // The same read with a key that does not sign: what grows besides the signature.
    report.measured("without its signature: one thread", microseconds(signaturelessAlone));
    report.measured("without its signature: each of 8 threads at once", microseconds(signaturelessTogether));
    report.measured("without its signature, 8 threads / 1", times(signaturelessTogether / signaturelessAlone));
    report.measured("without its signature: processor time a read, 8 threads / 1",
                    times(microsecondsPerCall(median(signaturelessProcessorTogether), together) /
                          microsecondsPerCall(median(signaturelessProcessorAlone), calls)));
    // Passes when a read on each of 8 threads takes at most 1.5 times as long as on one thread.
    report.goal("P3 client cost per read, 8 threads / 1", times(offlineTogether / offlineAlone), "<= 1.5x",
                offlineTogether / offlineAlone <= 1.5);
}

}  // namespace Bench

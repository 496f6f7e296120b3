// One DPoP proof against one raw OpenSSL SHA-256 + ECDSA P-256 signature of as many bytes.

#include "bench/Rows.hpp"

#include "client/session/DPoPProof.hpp"
#include "client/session/EnclaveSigningKey.hpp"

#include <openssl/ec.h>
#include <openssl/evp.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace Bench {

namespace {

const std::string accessToken = "Kz~8mXK1EalYznwH-LC-1fBAo.4Ljp~zsPE_NeO.gxU";
const std::string jti = "6F9619FF-8B86-4011-B42D-00C04FC964FF";

const Url::URL& target() {
    static const Url::URL url = *Url::URL::parse("https://127.0.0.1:8443/app/v1/portfolios/p-1/trades?cursor=c-2");
    return url;
}

Time::Instant now() { return Time::Instant(std::chrono::milliseconds(1'740'000'000'000)); }

// As the session makes them: one signer for the key, the request's URL already resolved.
void proof(benchmark::State& state) {
    const DPoPProof::Signer signer(std::make_shared<EnclaveSigningKey>(Enclave::P256SigningKey::generate(true)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(signer.proof("GET", target(), accessToken, now(), jti));
    }
}

struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeContext {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The bytes a proof signs, as many as one of ours has.
std::string signingInput() {
    const EnclaveSigningKey key(Enclave::P256SigningKey::generate(true));
    const std::string made = DPoPProof::makeProof(key, "GET", target(), accessToken, now(), jti);
    return made.substr(0, made.rfind('.'));
}

// The textbook call: a digest-sign context made for each signature.
void rawSign(benchmark::State& state) {
    const std::unique_ptr<EVP_PKEY, FreeKey> key(EVP_EC_gen("P-256"));
    const std::string input = signingInput();
    unsigned char signature[80];
    for (auto _ : state) {
        const std::unique_ptr<EVP_MD_CTX, FreeContext> context(EVP_MD_CTX_new());
        std::size_t length = sizeof signature;
        if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
            EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(input.data()),
                           input.size()) != 1) {
            state.SkipWithError("OpenSSL refused to sign");
            break;
        }
        benchmark::DoNotOptimize(signature);
    }
}

// The cheapest call OpenSSL offers: a copy of a context initialised once.
void rawSignFromKeptContext(benchmark::State& state) {
    const std::unique_ptr<EVP_PKEY, FreeKey> key(EVP_EC_gen("P-256"));
    const std::string input = signingInput();
    const std::unique_ptr<EVP_MD_CTX, FreeContext> initialised(EVP_MD_CTX_new());
    if (EVP_DigestSignInit(initialised.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        state.SkipWithError("OpenSSL refused the key");
        return;
    }
    unsigned char signature[80];
    for (auto _ : state) {
        const std::unique_ptr<EVP_MD_CTX, FreeContext> context(EVP_MD_CTX_new());
        std::size_t length = sizeof signature;
        if (EVP_MD_CTX_copy_ex(context.get(), initialised.get()) != 1 ||
            EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(input.data()),
                           input.size()) != 1) {
            state.SkipWithError("OpenSSL refused to sign");
            break;
        }
        benchmark::DoNotOptimize(signature);
    }
}

}  // namespace

void registerProofRows(RowReport& report) {
    benchmark::RegisterBenchmark("proof", proof)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("rawSign", rawSign)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("rawSignFromKeptContext", rawSignFromKeptContext)->Unit(benchmark::kMicrosecond);
    // How much one thread's signature slows down with eight signing at once: what the machine and
    // OpenSSL allow any per-call cost to grow by.
    benchmark::RegisterBenchmark("rawSignFromKeptContextx8", rawSignFromKeptContext)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Threads(8);
    report.addRow({"P2 one DPoP proof", RowReport::Figure::latency, {"proof"}, {"rawSign"}, RowReport::Goal::atMost, 1.2});
    report.addRow({"P2 one DPoP proof (over the cheapest raw sign)", RowReport::Figure::latency, {"proof"},
                   {"rawSignFromKeptContext"}, RowReport::Goal::atMost, 1.2});
    report.addRow({"reference: one raw sign, 8 threads over 1", RowReport::Figure::latency,
                   {"rawSignFromKeptContextx8"}, {"rawSignFromKeptContext"}, RowReport::Goal::atMost, 1.5});
}

}  // namespace Bench

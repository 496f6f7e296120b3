// P2: one DPoP proof as the session makes it, against one raw OpenSSL SHA-256 + ECDSA P-256
// signature of as many bytes.

#include "bench/CallTiming.hpp"
#include "bench/RawSigner.hpp"
#include "bench/RowGroups.hpp"

#include "client/session/DPoPProof.hpp"
#include "client/session/EnclaveSigningKey.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace Bench {

namespace {

const std::string accessToken = "Kz~8mXK1EalYznwH-LC-1fBAo.4Ljp~zsPE_NeO.gxU";
const std::string jti = "6F9619FF-8B86-4011-B42D-00C04FC964FF";
const Time::Instant issuedAt{std::chrono::milliseconds(1'740'000'000'000)};

}  // namespace

void proofRows(const Settings& settings, Report& report) {
    // A smoke run times 5 calls per sample instead of 2000, which is enough to show the rows still
    // work.
    const int calls = settings.smoke ? 5 : 2000;
    const Url::URL target = *Url::URL::parse("https://127.0.0.1:8443/app/v1/portfolios/p-1/trades?cursor=c-2");
    const DPoPProof::Signer signer(std::make_shared<EnclaveSigningKey>(Enclave::P256SigningKey::generate(true)));
    // One proof is made up front so its length and its signed part can be used below.
    const std::string proof = signer.proof("GET", target, accessToken, issuedAt, jti);
    // Everything before the last '.' is the JWS signing input (header.payload), so the raw signer
    // signs exactly as many bytes as the proof's own signature covers.
    const RawSigner raw(proof.substr(0, proof.rfind('.')));

    // The order is fixed: medians[0], [1] and [2] below read these three contenders by position.
    const std::vector<Contender> contenders{
        repeated(calls, [&] { raw.signWithNewContext(); }),
        repeated(calls, [&] { raw.signWithKeptContext(); }),
        repeated(calls, [&] { benchmark::DoNotOptimize(signer.proof("GET", target, accessToken, issuedAt, jti)); }),
    };
    // Each contender runs once untimed before the rounds, so first-call costs do not land in any
    // timed sample.
    for (const auto& contender : contenders) {
        contender.run();
    }
    const std::vector<double> medians = interleavedMedians(contenders, settings.rounds);
    // Each median is milliseconds for a sample of `calls` calls and is turned into a per-call
    // figure here.
    const double newContext = microsecondsPerCall(medians[0], calls);
    const double keptContext = microsecondsPerCall(medians[1], calls);
    const double ours = microsecondsPerCall(medians[2], calls);

    report.section("P2 one DPoP proof (" + std::to_string(proof.size()) + " bytes); medians of " +
                   std::to_string(settings.rounds) + " interleaved rounds of " + std::to_string(calls) + " calls");
    report.measured("raw SHA-256 + ECDSA P-256 sign, context made per call", microseconds(newContext));
    report.measured("raw sign, copy of a kept context (the anchor)", microseconds(keptContext));
    report.measured("proof, the session's signer", microseconds(ours));
    report.measured("proof / raw sign with a context made per call", times(ours / newContext));
    // Measured against the kept-context anchor: for example 30 us per proof over 26 us per raw
    // sign is 1.15x, which meets the goal.
    report.goal("P2 proof / raw sign", times(ours / keptContext), "<= 1.2x", ours / keptContext <= 1.2);
}

}  // namespace Bench

// The largest page the request boundary lets through (an 8 MiB trades page): converting the
// decoded record into the screen's model, against one Boost.JSON parse of the same bytes.

#include "app/ScreenData.hpp"
#include "app/TradesFixture.hpp"
#include "client/contract/ActivityRecords.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"

#include <benchmark/benchmark.h>
#include <boost/json.hpp>

#include <string>

namespace {

// This is 8 × 1024 × 1024 bytes, and the built page never exceeds it, closing tail included.
constexpr std::size_t pageLimit = 8'388'608;

// Builds one figure object as a JSON fragment; withCurrency adds a currency field before the state
// field.
std::string figure(const std::string& value, bool withCurrency) {
    return R"({"value":")" + value + R"(",)" + (withCurrency ? R"("currency":"EUR",)" : "") +
           R"("state":"fresh","stateReason":"reported","observedAt":"2024-05-01T12:00:00.000Z",)"
           R"("source":"collectors/broker/trades.json"})";
}

// A trades page as the service sends it, as close to the limit as whole trades allow.
const std::string& largestTradesPage() {
    // The page is built once, on the first call, and shared by every benchmark below, so building
    // it is never part of a timed loop.
    static const std::string page = [] {
        const std::string head =
            R"({"meta":{"dataVersion":"2024-05-01.1","collectedAt":"2024-05-01T12:00:00.000Z","dataTier":"sandbox"},"items":[)";
        const std::string tail = R"(],"nextCursor":"c-2"})";
        std::string body = head;
        for (int i = 0;; ++i) {
            const std::string id = std::to_string(i);
            // Only the first trade goes without a leading comma, and ids count up from T0, so
            // every trade differs.
            std::string trade = std::string(i ? "," : "") + R"({"id":"T)" + id +
                                R"(","transactionDate":"2024-05-01","transactionType":"buy","symbol":"ACME",)"
                                R"("market":"XNAS","quantity":)" + figure("12.5000", false) +
                                R"(,"price":)" + figure("101.25", false) + R"(,"value":)" + figure("1265.63", false) +
                                R"(,"tradeState":"settled"})";
            // The test counts the closing tail, so the first trade that would push the finished
            // page past the limit is dropped and the loop ends.
            if (body.size() + trade.size() + tail.size() > pageLimit) break;
            body += trade;
        }
        return body + tail;
    }();
    return page;
}

void boostParse(benchmark::State& state) {
    const std::string& page = largestTradesPage();
    for (auto _ : state) {
        // DoNotOptimize treats each parsed value as an observed result, so the parse cannot be
        // optimized away.
        benchmark::DoNotOptimize(boost::json::parse(page));
    }
    // Page size times iterations gives the throughput column.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void convertPayload(benchmark::State& state) {
    const ContractDateTranscoder dates;
    // The page is parsed and decoded once, before the timed loop, so only the conversion into the
    // screen model is measured.
    const auto record = Json::decode<Components::Schemas::Trades>(Json::parse(largestTradesPage()), &dates);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScreenData::convertPayload<TradesFixture>(record));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * largestTradesPage().size()));
    // Reports how many trades fit under the limit.
    state.counters["trades"] = static_cast<double>(record.items.size());
}

// What a read costs before conversion, for comparison: our strict parse and the record's decoding.
void parseAndDecodeRecord(benchmark::State& state) {
    const ContractDateTranscoder dates;
    const std::string& page = largestTradesPage();
    for (auto _ : state) {
        // Unlike convertPayload, both parse and decode run inside the timed loop.
        benchmark::DoNotOptimize(Json::decode<Components::Schemas::Trades>(Json::parse(page), &dates));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

// Milliseconds are used because each iteration handles a whole page of several mebibytes.
BENCHMARK(boostParse)->Unit(benchmark::kMillisecond);
BENCHMARK(convertPayload)->Unit(benchmark::kMillisecond);
BENCHMARK(parseAndDecodeRecord)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the three registered benchmarks.
BENCHMARK_MAIN();

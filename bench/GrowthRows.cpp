// Costs a service body can drive, at 1, 2, 4 and 8 MiB: each must grow linearly (a doubling of
// the size doubles the time) or as n log n, never quadratically (four times per doubling).

#include "bench/Measurement.hpp"
#include "bench/RowGroups.hpp"
#include "bench/TradesPage.hpp"
#include "client/contract/FreeFormRecords.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace Bench {

namespace {

constexpr std::size_t mebibyte = 1024 * 1024;

// The same object with its entries in the opposite order, so equality cannot walk both in step.
Json::Value reversed(const Json::Value& value) {
    std::vector<Json::Object::Entry> entries(value.ifObject()->begin(), value.ifObject()->end());
    std::reverse(entries.begin(), entries.end());
    return Json::Object::fromEntries(entries);
}

struct GrowthRow {
    std::string name;
    // Makes the input for a body of the given size and returns what one timed run does with it.
    std::function<std::function<void()>(const std::string& body)> prepare;
};

}  // namespace

void growthRows(const Settings& settings, Report& report) {
    const std::array<std::size_t, 4> sizes =
        settings.smoke ? std::array<std::size_t, 4>{16 * 1024, 32 * 1024, 64 * 1024, 128 * 1024}
                       : std::array<std::size_t, 4>{mebibyte, 2 * mebibyte, 4 * mebibyte, 8 * mebibyte};
    report.section("Growth with the body's size: one JSON object of as many keys as fit; medians, and the factor "
                   "of each doubling (2 is linear, 4 quadratic)");
    report.growthHeader(settings.smoke ? std::vector<std::string>{"16 KiB", "32 KiB", "64 KiB", "128 KiB"}
                                       : std::vector<std::string>{"1 MiB", "2 MiB", "4 MiB", "8 MiB"});

    const std::vector<GrowthRow> rows{
        {"parse",
         [](const std::string& body) -> std::function<void()> {
             return [&body] { benchmark::DoNotOptimize(Json::parse(body)); };
         }},
        {"equality of two free-form objects, entries reordered",
         [](const std::string& body) -> std::function<void()> {
             auto left = std::make_shared<Json::Value>(Json::parse(body));
             auto right = std::make_shared<Json::Value>(reversed(*left));
             return [left, right] { benchmark::DoNotOptimize(*left == *right); };
         }},
        {"encoding a money figure that carries it",
         [](const std::string& body) -> std::function<void()> {
             auto figure = std::make_shared<Components::Schemas::MoneyFigure>(
                 Json::decode<Components::Schemas::MoneyFigure>(Json::parse(body)));
             return [figure] { benchmark::DoNotOptimize(Json::encode(*figure)); };
         }},
    };

    for (const GrowthRow& row : rows) {
        std::vector<double> medians;
        for (const std::size_t size : sizes) {
            std::string body = objectWithManyKeys(size);
            body.reserve(body.size() + Json::parseInPlaceSpareCapacity);
            const std::function<void()> run = row.prepare(body);
            medians.push_back(interleavedMedians({{.run = run}}, settings.rounds)[0]);
        }
        report.growth(row.name, medians);
    }
}

}  // namespace Bench

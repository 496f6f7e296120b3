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
    const std::array<std::size_t, 4> sizes = settings.smoke
                                                 ? std::array<std::size_t, 4>{16 * 1024, 32 * 1024, 64 * 1024, 128 * 1024}
                                                 : std::array<std::size_t, 4>{mebibyte, 2 * mebibyte, 4 * mebibyte, 8 * mebibyte};
    report.section(std::string("Growth with the body's size: one object of many keys, at ") +
                   (settings.smoke ? "16, 32, 64, 128 KiB" : "1, 2, 4, 8 MiB") +
                   "; medians, then the factor per doubling (2 is linear, 4 quadratic)");

    const std::vector<GrowthRow> rows{
        {"parse", [](const std::string& body) -> std::function<void()> {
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
            medians.push_back(interleavedMedians({{.run = run}}, settings.smoke ? 1 : 5)[0]);
        }
        std::string line;
        for (const double median : medians) line += milliseconds(median) + "  ";
        line += "x";
        for (std::size_t i = 1; i < medians.size(); ++i) {
            line += (i > 1 ? " " : "") + times(medians[i] / medians[i - 1]).substr(0, 4);
        }
        report.measured(row.name, "");
        report.note("    " + line);
    }
}

}  // namespace Bench

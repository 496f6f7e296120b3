#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace Bench {

// The console report, followed by one line per row of the performance table: the medians of this
// run's repetitions of our code over those of its anchors, and whether the goal is met.
class RowReport final : public benchmark::ConsoleReporter {
public:
    RowReport() : ConsoleReporter(OO_Tabular) {}

    // What a row compares. `latency`: the time one call takes on its thread, summed over the row's
    // benchmarks, ours over the anchors'; `throughput`: calls per second of every thread together,
    // ours over the anchors' (for a throughput the anchors' times per call are summed too).
    // `count`: the largest value of a counter over the repetitions of `ours`.
    enum class Figure { latency, throughput, count };
    enum class Goal { atMost, atLeast };

    struct Row {
        std::string label;
        Figure figure = Figure::latency;
        std::vector<std::string> ours;
        std::vector<std::string> anchors;  // for `count`: the counter's name
        Goal goal = Goal::atMost;
        double limit = 1;
    };

    void addRow(Row row);
    void ReportRuns(const std::vector<Run>& runs) override;
    void printRows(std::ostream& out) const;

private:
    struct Repetitions {
        std::vector<double> secondsPerCall;   // one thread's time for one call
        std::vector<double> secondsPerResult; // wall time over every thread's calls
        std::map<std::string, std::vector<double>> counters;
    };

    [[nodiscard]] const Repetitions* find(const std::string& name) const;
    [[nodiscard]] bool largest(const std::string& name, const std::string& counter, double& most) const;
    [[nodiscard]] bool summed(const std::vector<std::string>& names, Figure figure, double& total) const;

    std::vector<Row> rows_;
    std::map<std::string, Repetitions> measured_;
};

}  // namespace Bench

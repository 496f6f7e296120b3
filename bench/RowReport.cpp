/*
 * A Google Benchmark reporter that records each benchmark function's repetitions while still
 * handing every run to the console reporter. For each function it keeps seconds per result,
 * seconds per call and every counter's values. Rows are registered with addRow, and after the runs
 * printRows turns them into a pipe-separated table. Each table row sets the summed medians of the
 * "ours" benchmarks against the anchors', or a counter's largest value, beside a goal limit.
 */
#include "bench/RowReport.hpp"

#include <algorithm>
#include <cstdio>

namespace Bench {

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// {"a","b","c"} becomes "a + b + c"; an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : " + ") + name;
    }
    return text;
}

}  // namespace

void RowReport::addRow(Row row) { rows_.push_back(std::move(row)); }

void RowReport::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Skips aggregate rows, failed runs and runs with no iterations, which would divide by
        // zero below.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
        }
        // Google Benchmark gives the wall time averaged over the threads, per call of all of them.
        auto& repetitions = measured_[run.run_name.function_name];
        const double perResult = run.real_accumulated_time / static_cast<double>(run.iterations);
        repetitions.secondsPerResult.push_back(perResult);
        // With 8 threads and 0.5 ms per result, one call takes 0.5 * 8 = 4 ms.
        repetitions.secondsPerCall.push_back(perResult * static_cast<double>(run.threads));
        for (const auto& [name, counter] : run.counters) {
            repetitions.counters[name].push_back(counter.value);
        }
    }
    // Passes the runs on so the usual console output still appears.
    ConsoleReporter::ReportRuns(runs);
}

const RowReport::Repetitions* RowReport::find(const std::string& name) const {
    const auto found = measured_.find(name);
    // A name counts as measured only if it has at least one sample.
    return found == measured_.end() || found->second.secondsPerCall.empty() ? nullptr : &found->second;
}

// Adds the median of each named benchmark; one missing name fails the whole sum, leaving `total`
// partial and unused.
bool RowReport::summed(const std::vector<std::string>& names, Figure figure, double& total) const {
    total = 0;
    for (const auto& name : names) {
        const Repetitions* repetitions = find(name);
        if (repetitions == nullptr) {
            return false;
        }
        total += median(figure == Figure::latency ? repetitions->secondsPerCall : repetitions->secondsPerResult);
    }
    return true;
}

bool RowReport::largest(const std::string& name, const std::string& counter, double& most) const {
    const Repetitions* repetitions = find(name);
    if (repetitions == nullptr) {
        return false;
    }
    const auto values = repetitions->counters.find(counter);
    if (values == repetitions->counters.end()) {
        return false;
    }
    // The largest value over all repetitions is taken, not the median.
    most = *std::max_element(values->second.begin(), values->second.end());
    return true;
}

void RowReport::printRows(std::ostream& out) const {
    out << "\nrow | ours | anchor | ratio | goal | met\n";
    char line[512];
    for (const Row& row : rows_) {
        const char* relation = row.goal == Goal::atMost ? "<=" : ">=";
        // Count rows use only the first "ours" entry as the benchmark name and the first anchor
        // entry as the counter name.
        if (row.figure == Figure::count) {
            double most = 0;
            if (!largest(row.ours.front(), row.anchors.front(), most)) {
                out << row.label << " | not measured\n";
                continue;
            }
            const bool met = row.goal == Goal::atMost ? most <= row.limit : most >= row.limit;
            std::snprintf(line, sizeof line, "%s | %s: %.0f | | | %s %.0f | %s\n", row.label.c_str(),
                          row.anchors.front().c_str(), most, relation, row.limit, met ? "yes" : "NO");
            out << line;
            continue;
        }
        double ours = 0;
        double anchors = 0;
        // A zero time is rejected because the throughput branch divides by `ours`.
        if (!summed(row.ours, row.figure, ours) || !summed(row.anchors, row.figure, anchors) || ours <= 0) {
            out << row.label << " | not measured\n";
            continue;
        }
        const bool throughput = row.figure == Figure::throughput;
        // Throughput is inverted so that higher is better: ours at 0.5 ms and anchors at 1 ms give
        // 2000/s against 1000/s, a ratio of 2.00x.
        const double ratio = throughput ? anchors / ours : ours / anchors;
        const bool met = row.goal == Goal::atMost ? ratio <= row.limit : ratio >= row.limit;
        if (throughput) {
            std::snprintf(line, sizeof line, "%s | %s: %.0f/s | %s: %.0f/s | %.2fx | %s %.2fx | %s\n",
                          row.label.c_str(), joined(row.ours).c_str(), 1 / ours, joined(row.anchors).c_str(),
                          1 / anchors, ratio, relation, row.limit, met ? "yes" : "NO");
        } else {
            std::snprintf(line, sizeof line, "%s | %s: %.1f us | %s: %.1f us | %.2fx | %s %.2fx | %s\n",
                          row.label.c_str(), joined(row.ours).c_str(), ours * 1e6, joined(row.anchors).c_str(),
                          anchors * 1e6, ratio, relation, row.limit, met ? "yes" : "NO");
        }
        out << line;
    }
}

}  // namespace Bench

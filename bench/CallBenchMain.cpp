// The call-path rows of the performance table: proofs, authorised reads over loopback HTTPS, and
// the client's own cost per read, each as a ratio to its anchor measured in the same run.
//
// Without flags every benchmark runs 9 times, interleaved at random, and rows use the medians.

#include "bench/Rows.hpp"

#include <sys/resource.h>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> defaults = {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
                                         "--benchmark_min_time=0.2"};
    std::vector<char*> arguments{argv[0]};
    for (auto& flag : defaults) {
        arguments.push_back(flag.data());
    }
    // Flags given on the command line come later, so they win.
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    Bench::RowReport report;
    Bench::registerProofRows(report);
    Bench::registerCallRows(report);
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printRows(std::cout);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "peak resident memory: " << usage.ru_maxrss / 1024 << " MiB\n";
    benchmark::Shutdown();
    return 0;
}

// The project's one benchmark program: every row of the performance goals as a ratio measured in
// this run (see the README). `--smoke` runs each row once on small inputs, for CI.

#include "bench/Report.hpp"
#include "bench/RowGroups.hpp"

#include <sys/resource.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

namespace {

// One runnable group of benchmark rows, looked up by the name given to --only.
struct RowGroup {
    const char* name;
    void (*run)(const Bench::Settings&, Bench::Report&);
};

// Groups run in this order and write into the same report.
constexpr RowGroup rowGroups[] = {
    {"read-path", Bench::readPathRows},
    {"growth", Bench::growthRows},
    {"proof", Bench::proofRows},
    {"call", Bench::callRows},
};

}  // namespace

int main(int argc, char** argv) {
    Bench::Settings settings;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        // --smoke also sets one round. A later --rounds still overrides it, because arguments are
        // read left to right.
        if (std::strcmp(argv[i], "--smoke") == 0) {
            settings.smoke = true;
            settings.rounds = 1;
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            settings.rounds = std::stoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else {
            // Any unknown argument, or --rounds or --only with no value after it, prints the usage
            // and exits with 2.
            std::cerr << "usage: " << argv[0] << " [--smoke] [--rounds N] [--only read-path|growth|proof|call]\n";
            return 2;
        }
    }
    try {
        Bench::Report report(std::cout, settings);
        for (const RowGroup& group : rowGroups) {
            // An empty --only runs every group. A name matching no group runs none, but the memory
            // section is still reported.
            if (only.empty() || only == group.name) {
                group.run(settings, report);
            }
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        report.section("Memory");
        // Integer division by 1024 truncates, so 204800 is printed as 200.
        report.measured("peak resident memory of the program", std::to_string(usage.ru_maxrss / 1024) + " MiB");
    } catch (const std::exception& failure) {
        // Any standard exception from a group or from the report ends the run with status 1.
        std::cerr << "benchmark failed: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}

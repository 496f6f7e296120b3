#pragma once

#include "bench/RowReport.hpp"

namespace Bench {

// Each registers its benchmarks with Google Benchmark and its rows with the report.
void registerProofRows(RowReport& report);
void registerCallRows(RowReport& report);

}  // namespace Bench

#pragma once

#include <cstddef>
#include <string>

namespace Bench {

// A trades page as the service sends it, in its compact form: the demo portfolio's mix of trades
// (types, markets, missing texts, stale and missing figures, dates with and without fractional
// seconds) repeated with numbered ids, as many whole trades as `byteLimit` allows.
[[nodiscard]] std::string tradesPage(std::size_t byteLimit);

// One JSON object of `byteLimit` bytes at most, with as many distinct keys as fit.
[[nodiscard]] std::string objectWithManyKeys(std::size_t byteLimit);

}  // namespace Bench

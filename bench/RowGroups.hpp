#pragma once

#include "bench/Report.hpp"

// The program's row groups, each in a source file of its own; main runs them in this order.
namespace Bench {

// P1: the 8 MiB trades page through the boundary's response step, decoding and the display
// conversion, against one simdjson and one Boost.JSON parse of the same bytes; its peak memory.
void readPathRows(const Settings& settings, Report& report);

// Costs that must grow linearly (or as n log n) with a body's size, at four sizes.
void growthRows(const Settings& settings, Report& report);

// P2: one DPoP proof against one raw OpenSSL SHA-256 + ECDSA P-256 signature.
void proofRows(const Settings& settings, Report& report);

// P3: authorised reads over loopback HTTPS against bare libcurl, from one caller and from eight at
// once, and the client's own cost per read with the answer in memory, from one thread and eight.
void callRows(const Settings& settings, Report& report);

}  // namespace Bench

#pragma once

#include "bench/Report.hpp"

// The row groups of the call path, each in a source file of its own.
namespace Bench {

// P2: one DPoP proof against one raw OpenSSL SHA-256 + ECDSA P-256 signature.
void proofRows(const Settings& settings, Report& report);

// P3: authorised reads over loopback HTTPS against bare libcurl, from one caller and from eight at
// once, and the client's own cost per read with the answer in memory, from one thread and eight.
void callRows(const Settings& settings, Report& report);

}  // namespace Bench

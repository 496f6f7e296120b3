#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace Fuzz {

// A broken law is a crash to libFuzzer, which then keeps the input as the reproducer. Only the
// law is printed, never a value from the input: an input may hold a credential.
[[noreturn]] inline void lawBroken(std::string_view law) {
    std::fprintf(stderr, "law broken: %.*s\n", static_cast<int>(law.size()), law.data());
    std::abort();
}

inline void requireLaw(bool holds, std::string_view law) {
    if (!holds) {
        lawBroken(law);
    }
}

}  // namespace Fuzz

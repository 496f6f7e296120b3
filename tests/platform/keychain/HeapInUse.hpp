#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count; GCC 12 ships no <sanitizer/allocator_interface.h> to declare it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // NOLINT(bugprone-reserved-identifier)
#else
#include <malloc.h>
#endif

namespace TestSupport {

// The bytes that the process's live allocations hold now. Under AddressSanitizer its own
// allocator serves them, and glibc's count (mallinfo2) sees none of them.
inline std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace TestSupport

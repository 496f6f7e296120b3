#pragma once

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace TestSupport {

// The GLib main contexts alive in this process, counted by the eventfd through which GLib wakes
// each of them.
inline int mainContextsAlive() {
    int count = 0;
    for (const std::filesystem::directory_entry& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code unreadable;  // the iterator's own descriptor may be gone already
        if (std::filesystem::read_symlink(descriptor.path(), unreadable) == "anon_inode:[eventfd]") {
            ++count;
        }
    }
    return count;
}

// Whether no more than `count` main contexts are alive within `patience`. A context that a D-Bus
// connection holds ends with the connection, which GDBus's own thread may hold a moment longer.
inline bool mainContextsFallTo(int count, std::chrono::milliseconds patience = std::chrono::seconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (mainContextsAlive() > count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace TestSupport

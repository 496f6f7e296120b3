#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// Threads for blocking calls off the GUI thread, kept between calls so that a call finds a thread
// whose OpenSSL and allocator state is already set up: starting a thread for every call costs as
// much again as a read. A call never waits for another: when no kept thread is free, one more is
// started. Up to `kept` threads wait for the next call once theirs has ended; the rest end. No
// thread is started before the first call, and none does anything but the calls it is given.
class WorkerThreads {
public:
    explicit WorkerThreads(std::size_t kept = 4);
    // Joins the threads that wait for a call. One still running a call is not waited for: it ends
    // its call, which owns all it uses, and then ends too.
    ~WorkerThreads();

    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs `call` on a kept thread, or on a new one. `call` must not throw. Fails with
    // std::system_error when no thread can be started.
    void run(std::function<void()> call);

    // How many threads wait for a call now.
    [[nodiscard]] std::size_t waiting() const;

private:
    struct Shared;

    std::shared_ptr<Shared> shared_;
};

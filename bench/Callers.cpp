/*
 * Runs one task per round on a fixed pool of threads. run publishes the task under mutex_, bumps
 * round_, sets running_ to the thread count, and waits on finished_ until every worker has run the
 * task and running_ reaches zero. Each worker runs a round once, because it compares round_ with
 * the last round it served.
 */
#include "bench/Callers.hpp"

namespace Bench {

Callers::Callers(int count) {
    for (int caller = 0; caller < count; ++caller) {
        threads_.emplace_back([this, caller] { serve(caller); });
    }
}

Callers::~Callers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

void Callers::run(const std::function<void(int caller)>& task) {
    std::unique_lock lock(mutex_);
    task_ = &task;
    failure_ = nullptr;
    running_ = count();
    ++round_;
    started_.notify_all();
    finished_.wait(lock, [this] { return running_ == 0; });
    task_ = nullptr;
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void Callers::serve(int caller) {
    std::uint64_t served = 0;
    for (;;) {
        const std::function<void(int)>* task = nullptr;
        {
            std::unique_lock lock(mutex_);
            // stopping_ is checked first, so destruction ends the workers without starting another
            // round.
            started_.wait(lock, [&] { return stopping_ || round_ != served; });
            if (stopping_) {
                return;
            }
            served = round_;
            task = task_;
        }
        std::exception_ptr failure;
        try {
            (*task)(caller);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        // Only the first failure is kept; later ones are dropped.
        if (failure && !failure_) {
            failure_ = failure;
        }
        if (--running_ == 0) {
            finished_.notify_all();
        }
    }
}

}  // namespace Bench

#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Bench {

// A fixed group of threads that run one task all at once, so that measuring concurrent callers
// does not measure starting threads.
class Callers {
public:
    explicit Callers(int count);
    ~Callers();

    Callers(const Callers&) = delete;
    Callers& operator=(const Callers&) = delete;

    // Runs task(caller) on every thread, callers numbered from 0, and returns once all have
    // returned; the first failure of any is thrown here.
    void run(const std::function<void(int caller)>& task);

    [[nodiscard]] int count() const { return static_cast<int>(threads_.size()); }

private:
    void serve(int caller);

    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
    const std::function<void(int)>* task_ = nullptr;
    std::uint64_t round_ = 0;
    int running_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace Bench

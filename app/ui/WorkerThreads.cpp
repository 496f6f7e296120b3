#include "app/ui/WorkerThreads.hpp"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// What the threads share with the object that starts them; each thread holds it, so one running
// a call when the object goes still has it.
struct WorkerThreads::Shared {
    struct Worker {
        std::thread thread;
        bool waiting = false;
    };

    explicit Shared(std::size_t keptThreads) : kept(keptThreads) {}

    // The loop of one thread: the calls it takes, then its end.
    static void serve(const std::shared_ptr<Shared>& shared);

    const std::size_t kept;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> calls;
    std::size_t waiting = 0;
    bool closed = false;
    // Until the object goes; a thread leaving before then takes itself out.
    std::map<std::thread::id, Worker> workers;
};

void WorkerThreads::Shared::serve(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        if (!shared->calls.empty()) {
            std::function<void()> call = std::move(shared->calls.front());
            shared->calls.pop_front();
            lock.unlock();
            call();
            call = nullptr;  // what it captured goes here, before the thread waits again
            lock.lock();
            continue;
        }
        if (shared->closed) {
            return;
        }
        const auto mine = shared->workers.find(std::this_thread::get_id());
        if (shared->waiting >= shared->kept) {
            // Enough threads wait already: this one leaves, and nobody joins it.
            mine->second.thread.detach();
            shared->workers.erase(mine);
            return;
        }
        mine->second.waiting = true;
        ++shared->waiting;
        shared->changed.wait(lock, [&] { return !shared->calls.empty() || shared->closed; });
        --shared->waiting;
        if (shared->closed) {
            return;  // the object has taken this thread to join it
        }
        mine->second.waiting = false;
    }
}

WorkerThreads::WorkerThreads(std::size_t kept) : shared_(std::make_shared<Shared>(kept)) {}

WorkerThreads::~WorkerThreads() {
    std::vector<std::thread> waiting;
    std::deque<std::function<void()>> untaken;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        untaken.swap(shared_->calls);
        for (auto& [id, worker] : shared_->workers) {
            if (worker.waiting) {
                waiting.push_back(std::move(worker.thread));
            } else {
                worker.thread.detach();  // it ends its call and then itself
            }
        }
        shared_->workers.clear();
    }
    shared_->changed.notify_all();
    // A call handed over but not yet taken runs to its end as well, on a thread of its own.
    for (auto& call : untaken) {
        try {
            std::thread(call).detach();
        } catch (...) {
            call();
        }
    }
    for (auto& thread : waiting) {
        thread.join();
    }
}

void WorkerThreads::run(std::function<void()> call) {
    const std::lock_guard lock(shared_->mutex);
    shared_->calls.push_back(std::move(call));
    if (shared_->calls.size() <= shared_->waiting) {
        shared_->changed.notify_one();
        return;
    }
    try {
        std::thread thread([shared = shared_] { Shared::serve(shared); });
        const std::thread::id id = thread.get_id();
        shared_->workers.emplace(id, Shared::Worker{std::move(thread)});
    } catch (...) {
        shared_->calls.pop_back();
        throw;
    }
}

std::size_t WorkerThreads::waiting() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->waiting;
}

/*
 * Lends easy handles joined to one share and takes each back when its Lease ends. The idle list
 * and the count of handles made are kept under the mutex, and new handles are made outside it.
 * Only idle handles are cleaned up, so every lease must end before the pool does.
 */
#include "platform/urlsession/EasyHandlePool.hpp"

#include "platform/urlsession/TransportSetupFailure.hpp"

#include <algorithm>
#include <iterator>

namespace UrlSession {

EasyHandlePool::Lease::~Lease() { pool_.giveBack(handle_); }

EasyHandlePool::EasyHandlePool(CURLSH* share) : share_(share) {}

EasyHandlePool::~EasyHandlePool() {
    for (const Idle& idle : idle_) {
        curl_easy_cleanup(idle.handle);
    }
}

EasyHandlePool::Lease EasyHandlePool::acquire() {
    {
        const std::lock_guard guard(mutex_);
        if (!idle_.empty()) {
            // Searching from the back finds the handle this thread gave back most recently;
            // mine.base() points one past it, hence the std::prev.
            const auto mine = std::find_if(idle_.rbegin(), idle_.rend(), [](const Idle& idle) {
                return idle.lastUser == std::this_thread::get_id();
            });
            const auto chosen = mine != idle_.rend() ? std::prev(mine.base()) : std::prev(idle_.end());
            CURL* handle = chosen->handle;
            idle_.erase(chosen);
            return Lease(*this, handle);
        }
        // Room for one more is made before it is counted, so a failed reserve leaves made_ as it
        // was, and giveBack's push_back never has to allocate inside a noexcept function.
        idle_.reserve(made_ + 1);
        ++made_;
    }
    try {
        return Lease(*this, newHandle(share_));
    } catch (...) {
        const std::lock_guard guard(mutex_);
        // The handle was counted but never made.
        --made_;
        throw;
    }
}

CURL* EasyHandlePool::newHandle(CURLSH* share) {
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        throw TransportSetupFailure("No transfer handle could be made.");
    }
    // The share stays through every reset of the handle.
    if (curl_easy_setopt(handle, CURLOPT_SHARE, share) != CURLE_OK) {
        curl_easy_cleanup(handle);
        throw TransportSetupFailure("No transfer handle could be made.");
    }
    return handle;
}

void EasyHandlePool::giveBack(CURL* handle) noexcept {
    // Drops the finished request's options (pointers into its buffers among them) but keeps
    // the open connections.
    curl_easy_reset(handle);
    // The reset runs before the lock is taken, so other threads wait only for the push.
    const std::lock_guard guard(mutex_);
    idle_.push_back({handle, std::this_thread::get_id()});
}

}  // namespace UrlSession

#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <mutex>
#include <vector>

namespace UrlSession {

// The idle easy handles of one transport. A handle keeps the connections it opened, so the next
// request on it reuses them; a handle serves one request at a time, so no connection is ever
// touched by two threads at once. The most recently returned handle is lent first.
class EasyHandlePool {
public:
    // A handle lent for one request; given back, with every option reset, when the lease ends.
    class Lease {
    public:
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();

        [[nodiscard]] CURL* handle() const { return handle_; }

    private:
        friend class EasyHandlePool;
        Lease(EasyHandlePool& pool, CURL* handle) : pool_(pool), handle_(handle) {}

        EasyHandlePool& pool_;
        CURL* handle_;
    };

    // Every handle joins `share`; at most `maxIdle` handles are kept when idle.
    EasyHandlePool(CURLSH* share, std::size_t maxIdle);
    ~EasyHandlePool();

    EasyHandlePool(const EasyHandlePool&) = delete;
    EasyHandlePool& operator=(const EasyHandlePool&) = delete;

    // Fails with std::runtime_error when no new handle can be made.
    [[nodiscard]] Lease acquire();

private:
    void giveBack(CURL* handle) noexcept;

    CURLSH* share_;
    std::size_t maxIdle_;
    std::mutex mutex_;
    std::vector<CURL*> idle_;
};

}  // namespace UrlSession

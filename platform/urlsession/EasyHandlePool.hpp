#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace UrlSession {

// The idle easy handles of one transport. A handle keeps the connections it opened, so the next
// request on it reuses them; a handle serves one request at a time, so no connection is ever
// touched by two threads at once. Every handle made is kept: as many stay idle as callers were
// ever served at once, so a burst of callers as large as any before finds a connection each. A
// thread gets back the handle it gave back last when that one is idle, so the handle's buffers
// and its connection stay with one thread (handles that change threads on every request cost
// the transport about a tenth more processor time with eight callers); otherwise the most
// recently returned handle is lent.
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

    // Every handle joins `share`.
    explicit EasyHandlePool(CURLSH* share);
    ~EasyHandlePool();

    EasyHandlePool(const EasyHandlePool&) = delete;
    EasyHandlePool& operator=(const EasyHandlePool&) = delete;

    // Fails with TransportSetupFailure when no new handle can be made.
    [[nodiscard]] Lease acquire();

private:
    void giveBack(CURL* handle) noexcept;

    [[nodiscard]] static CURL* newHandle(CURLSH* share);

    struct Idle {
        CURL* handle;
        std::thread::id lastUser;
    };

    CURLSH* share_;
    std::mutex mutex_;
    std::size_t made_ = 0;
    std::vector<Idle> idle_;  // with room for all made_, so that giving one back never allocates
};

}  // namespace UrlSession

#pragma once

#include <curl/curl.h>

#include <array>
#include <mutex>

namespace UrlSession {

// What the easy handles of one transport share: DNS answers and TLS sessions, each kind behind a
// mutex of its own. Cookies are never shared. Connections are not shared here either: libcurl
// does not support a connection cache used by concurrent threads (EasyHandlePool keeps them).
class SessionShare {
public:
    // Fails with TransportSetupFailure when libcurl refuses the share or one of its settings.
    SessionShare();
    ~SessionShare();

    SessionShare(const SessionShare&) = delete;
    SessionShare& operator=(const SessionShare&) = delete;

    [[nodiscard]] CURLSH* handle() const { return share_; }

private:
    static void lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
    static void unlock(CURL* handle, curl_lock_data data, void* self);

    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
    CURLSH* share_ = nullptr;
};

}  // namespace UrlSession

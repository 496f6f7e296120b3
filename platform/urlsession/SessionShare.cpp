/*
 * Creates the libcurl share whose DNS answers and TLS sessions the transport's handles use. Its
 * lock callbacks use one mutex per kind of data, found through this object's address passed as
 * user data.
 */
#include "platform/urlsession/SessionShare.hpp"

#include "platform/urlsession/TransportSetupFailure.hpp"

namespace UrlSession {

namespace {

void require(CURLSHcode result) {
    if (result != CURLSHE_OK) {
        throw TransportSetupFailure("The shared connection data could not be set up.");
    }
}

}  // namespace

SessionShare::SessionShare() : share_(curl_share_init()) {
    if (share_ == nullptr) {
        throw TransportSetupFailure("The shared connection data could not be set up.");
    }
    // A constructor that throws runs no destructor, so the share is freed here before the failure
    // goes on.
    try {
        require(curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &SessionShare::lock));
        require(curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SessionShare::unlock));
        require(curl_share_setopt(share_, CURLSHOPT_USERDATA, this));
        require(curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS));
        require(curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION));
    } catch (...) {
        curl_share_cleanup(share_);
        throw;
    }
}

SessionShare::~SessionShare() { curl_share_cleanup(share_); }

void SessionShare::lock(CURL* /*handle*/, curl_lock_data data, curl_lock_access /*access*/, void* self) {
    // Every access, shared or exclusive, takes the mutex exclusively. The curl_lock_data value
    // indexes the array, which has CURL_LOCK_DATA_LAST entries.
    static_cast<SessionShare*>(self)->mutexes_[static_cast<std::size_t>(data)].lock();
}

void SessionShare::unlock(CURL* /*handle*/, curl_lock_data data, void* self) {
    static_cast<SessionShare*>(self)->mutexes_[static_cast<std::size_t>(data)].unlock();
}

}  // namespace UrlSession

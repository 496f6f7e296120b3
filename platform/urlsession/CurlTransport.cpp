/*
 * Implements the libcurl transport. Construction sets libcurl up for the process, settles the
 * trust store and builds shared resources: the TLS setup, a share of connections, DNS answers and
 * TLS sessions, and a pool of easy handles. Each send resolves the request path against the base
 * URL, collects the body, builds the header list, leases a handle, sets every option on it and
 * performs the transfer on the calling thread. The callbacks fill one Exchange record on the
 * stack, and after the transfer a callback's exception is rethrown first, then a failure becomes a
 * URLError, and otherwise the status, header fields and body form the response.
 */
#include "platform/urlsession/CurlTransport.hpp"

#include "platform/urlsession/CurlFailure.hpp"
#include "platform/urlsession/EasyHandlePool.hpp"
#include "platform/urlsession/RequestHeaderLines.hpp"
#include "platform/urlsession/ResponseHeaderCollector.hpp"
#include "platform/urlsession/SessionShare.hpp"
#include "platform/urlsession/TlsContextSetup.hpp"
#include "platform/urlsession/TransportSetupFailure.hpp"
#include "platform/urlsession/URLError.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace UrlSession {

namespace {

using OpenAPIRuntime::HTTPMethod;

// The function-local static runs curl_global_init on the first call only; later calls see the
// stored result, so a failed setup throws on every call and is never retried.
void initialiseLibcurl() {
    // Thread-safe in this libcurl; done once for the process and never undone.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw TransportSetupFailure("libcurl could not be initialised.");
    }
}

// Why one of our callbacks made libcurl abort the transfer.
enum class AbortCause { none, stopRequested, secondSend };

// What one exchange's callbacks fill in.
struct Exchange {
    std::size_t bodyLimit;
    std::stop_token stop;
    ResponseHeaderCollector header;
    std::string body;
    // Set only when receiveBody cut the body, telling a write error caused by the cap apart from
    // any other.
    bool overLimit = false;
    // Counted by allowOnlyTheFirstSend; 1 after the first send.
    int sends = 0;
    AbortCause abortCause = AbortCause::none;
    // An exception from inside a callback, which must not unwind through libcurl's C frames; send
    // rethrows it after the transfer.
    std::exception_ptr callbackFailure;
};

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    const std::size_t length = size * count;
    try {
        // Keep one byte past the limit so the over-long body stays recognisable, then stop.
        const std::size_t room = exchange.bodyLimit + 1 - exchange.body.size();
        // With bodyLimit 10 and 8 bytes kept, room is 3: a 5-byte chunk keeps 3, leaving an
        // 11-byte body, sets overLimit and returns 0, which libcurl reports as CURLE_WRITE_ERROR.
        const std::size_t kept = std::min(length, room);
        exchange.body.append(data, kept);
        if (kept < length) {
            exchange.overLimit = true;
            return 0;
        }
        return length;
    } catch (...) {
        // Returning anything but the full length makes libcurl abort; the exception is kept for
        // send.
        exchange.callbackFailure = std::current_exception();
        return 0;
    }
}

std::size_t receiveHeaderLine(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    const std::size_t length = size * count;
    try {
        exchange.header.addLine(std::string_view(data, length));
        return length;
    } catch (...) {
        exchange.callbackFailure = std::current_exception();
        return 0;
    }
}

int reportProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& exchange = *static_cast<Exchange*>(context);
    // Polled by libcurl while the transfer runs; a nonzero return aborts it with
    // CURLE_ABORTED_BY_CALLBACK, and abortCause records the stop as the reason.
    if (!exchange.stop.stop_requested()) {
        return 0;
    }
    exchange.abortCause = AbortCause::stopRequested;
    return 1;
}

// Called each time the request is about to go out on a connection. libcurl sends it again on a
// new connection when a reused one dies before any answer, but the service may have handled it
// already, and its proof must not be shown twice.
int allowOnlyTheFirstSend(void* context, char*, char*, int, int) {
    auto& exchange = *static_cast<Exchange*>(context);
    // The first call passes; any later one aborts and records the cause, so failureCode reports a
    // lost connection.
    if (++exchange.sends == 1) {
        return CURL_PREREQFUNC_OK;
    }
    exchange.abortCause = AbortCause::secondSend;
    return CURL_PREREQFUNC_ABORT;
}

URLError::Code failureCode(CURLcode result, const Exchange& exchange) {
    // Checked first, so a stop requested during the transfer counts as cancelled whatever error
    // libcurl returned.
    if (exchange.stop.stop_requested()) {
        return URLError::Code::cancelled;
    }
    // Only aborts by this file's callbacks need abortCause; every other result maps through
    // urlErrorCode.
    if (result != CURLE_ABORTED_BY_CALLBACK) {
        return urlErrorCode(result);
    }
    switch (exchange.abortCause) {
        case AbortCause::stopRequested:
            return URLError::Code::cancelled;
        case AbortCause::secondSend:
            return URLError::Code::networkConnectionLost;
        // An abort with no recorded cause falls through to unknown.
        case AbortCause::none:
            break;
    }
    return URLError::Code::unknown;
}

template <class Value>
void setOption(CURL* handle, CURLoption option, Value value) {
    // Any option libcurl rejects fails the exchange as unknown, before anything is sent.
    if (curl_easy_setopt(handle, option, value) != CURLE_OK) {
        throw URLError(URLError::Code::unknown);
    }
}

struct FreeList {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, FreeList>;

HeaderList headerList(const OpenAPIRuntime::HTTPFields& fields) {
    HeaderList list;
    for (const auto& line : requestHeaderLines(fields)) {
        curl_slist* extended = curl_slist_append(list.get(), line.c_str());
        if (extended == nullptr) {
            throw std::bad_alloc();
        }
        // For a non-empty list libcurl returns the same head, so releasing first stops reset from
        // freeing the list it is about to hold; on a null return the old list stays in list and is
        // freed as the throw unwinds.
        static_cast<void>(list.release());
        list.reset(extended);
    }
    return list;
}

// The method and, when there is one, the body. A body-less POST still sends an empty one, so
// libcurl never falls back to reading its default input.
void setMethodAndBody(CURL* handle, HTTPMethod method, const std::optional<std::string>& bytes) {
    // A HEAD request returns here, so any request body is dropped.
    if (method == HTTPMethod::HEAD) {
        setOption(handle, CURLOPT_NOBODY, 1L);
        return;
    }
    if (bytes || method == HTTPMethod::POST) {
        const std::string_view content = bytes ? std::string_view(*bytes) : std::string_view("");
        // The explicit size keeps libcurl from measuring the data with strlen. POSTFIELDS keeps
        // only the pointer, so bytes must outlive the transfer; the empty literal is static.
        setOption(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(content.size()));
        setOption(handle, CURLOPT_POSTFIELDS, content.data());
    }
    // Setting POSTFIELDS makes the handle a POST, so every method but POST, and GET with a body,
    // is named through CUSTOMREQUEST, whose string libcurl copies, so the temporary may end at
    // once.
    if (method == HTTPMethod::GET && !bytes) {
        setOption(handle, CURLOPT_HTTPGET, 1L);
    } else if (method != HTTPMethod::POST) {
        setOption(handle, CURLOPT_CUSTOMREQUEST, std::string(OpenAPIRuntime::methodName(method)).c_str());
    }
}

}  // namespace

// libcurl is set up before the store is built, so a failed setup throws TransportSetupFailure here
// too.
std::shared_ptr<TrustStore> systemTrustStore(const std::optional<std::filesystem::path>& extraCertificateAuthorities) {
    initialiseLibcurl();
    return TlsContextSetup::systemTrustStore(extraCertificateAuthorities);
}

struct CurlTransport::Resources {
    explicit Resources(std::shared_ptr<TrustStore> trustStore)
        : tlsContextSetup(std::move(trustStore)), handles(share.handle()) {}

    // Members are built in declaration order, and the pool takes the share's handle, so the share
    // must come before the pool.
    TlsContextSetup tlsContextSetup;
    SessionShare share;
    EasyHandlePool handles;  // last, so its handles go before the share they use
};

CurlTransport::CurlTransport(TransportOptions options) : options_(std::move(options)) {
    if (options_.trustStore && options_.extraCertificateAuthorities) {
        throw std::invalid_argument("A shared trust store holds the extra certificate authorities itself.");
    }
    initialiseLibcurl();
    // From here on, options_.trustStore is always set, as trustStore() and Resources expect.
    if (!options_.trustStore) {
        options_.trustStore = TlsContextSetup::systemTrustStore(options_.extraCertificateAuthorities);
    }
    resources_ = std::make_unique<Resources>(options_.trustStore);
}

CurlTransport::~CurlTransport() = default;

OpenAPIRuntime::ResponseWithBody CurlTransport::send(
    const OpenAPIRuntime::HTTPRequest& request, const std::optional<OpenAPIRuntime::HTTPBody>& body,
    const Url::URL& baseURL, std::string_view /*operationId*/, std::stop_token stop) {
    // An already stopped call fails before anything is resolved, collected or leased.
    if (stop.stop_requested()) {
        throw URLError(URLError::Code::cancelled);
    }
    const auto url = baseURL.resolving(request.path);
    if (!url) {
        throw URLError(URLError::Code::unknown);
    }
    // Collected whole up front, since libcurl is given one buffer; it lives until send returns.
    const std::optional<std::string> bytes =
        body ? std::optional<std::string>(body->collect(body->length())) : std::nullopt;
    const HeaderList headers = headerList(request.headerFields);
    // libcurl's callbacks reach this record only through the data pointers set below, and only
    // during curl_easy_perform.
    Exchange exchange{options_.bodyLimit, stop, {}, {}, false, 0, AbortCause::none, nullptr};

    // Declared after everything the handle points to, so the lease ends (resetting the handle)
    // before any of it goes.
    const auto lease = resources_->handles.acquire();
    CURL* handle = lease.handle();

    // A lease resets its handle when it ends, so every option is set anew on each send.
    setOption(handle, CURLOPT_URL, url->absoluteString().c_str());
    // A resolved URL of any other scheme fails instead of loading, and ends as unknown.
    setOption(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl follows no redirect: a 3xx answer is itself the response.
    setOption(handle, CURLOPT_FOLLOWLOCATION, 0L);
    setOption(handle, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    // No cookie, HSTS or alt-svc engine is switched on, so nothing is kept or written to disk.
    setOption(handle, CURLOPT_NOSIGNAL, 1L);
    setOption(handle, CURLOPT_VERBOSE, 0L);
    setOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!resources_->tlsContextSetup.installOn(handle)) {
        throw URLError(URLError::Code::unknown);
    }
    const auto& deadlines = options_.deadlines;
    setOption(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(deadlines.connect.count()));
    setOption(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(deadlines.request.count()));
    // LOW_SPEED_TIME is in seconds: staying below lowSpeedBytesPerSecond for that long ends the
    // transfer with CURLE_OPERATION_TIMEDOUT, reported as timedOut.
    setOption(handle, CURLOPT_LOW_SPEED_LIMIT, deadlines.lowSpeedBytesPerSecond);
    setOption(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(deadlines.lowSpeedTime.count()));
    // libcurl keeps only the list pointer, so headers must live until the transfer ends.
    setOption(handle, CURLOPT_HTTPHEADER, headers.get());
    setMethodAndBody(handle, request.method, bytes);
    setOption(handle, CURLOPT_HEADERFUNCTION, &receiveHeaderLine);
    setOption(handle, CURLOPT_HEADERDATA, &exchange);
    setOption(handle, CURLOPT_WRITEFUNCTION, &receiveBody);
    setOption(handle, CURLOPT_WRITEDATA, &exchange);
    // Progress callbacks are off by default; this turns them on so the stop token is polled.
    setOption(handle, CURLOPT_NOPROGRESS, 0L);
    setOption(handle, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    setOption(handle, CURLOPT_XFERINFODATA, &exchange);
    setOption(handle, CURLOPT_PREREQFUNCTION, &allowOnlyTheFirstSend);
    setOption(handle, CURLOPT_PREREQDATA, &exchange);

    const CURLcode result = curl_easy_perform(handle);
    // A callback's own exception wins over the result, which for it is only a write error.
    if (exchange.callbackFailure) {
        std::rethrow_exception(exchange.callbackFailure);
    }
    // A write error after receiveBody cut the body is no failure: the response keeps its status
    // and the cut body.
    const bool cutAtLimit = result == CURLE_WRITE_ERROR && exchange.overLimit;
    if (result != CURLE_OK && !cutAtLimit) {
        throw URLError(failureCode(result, exchange));
    }
    long status = 0;
    // Anything outside 100 to 999, such as 0 when no status line arrived, is not a usable status.
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 100 || status > 999) {
        throw URLError(URLError::Code::badServerResponse);
    }

    OpenAPIRuntime::ResponseWithBody answer{{static_cast<int>(status), exchange.header.fields()}, std::nullopt};
    // An empty body, a HEAD response's included, becomes no body.
    if (!exchange.body.empty()) {
        answer.body.emplace(std::move(exchange.body));
    }
    return answer;
}

}  // namespace UrlSession

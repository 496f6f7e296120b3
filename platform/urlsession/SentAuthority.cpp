#include "platform/urlsession/SentAuthority.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace UrlSession {

namespace {

struct FreeHandle {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct FreeText {
    void operator()(char* text) const { curl_free(text); }
};
using Text = std::unique_ptr<char, FreeText>;

// A part as libcurl reads it; nothing when it is absent (a port of the scheme's default among
// them, which libcurl never writes into the Host line).
std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned int flags) {
    char* raw = nullptr;
    if (curl_url_get(handle, which, &raw, flags) != CURLUE_OK) {
        return std::nullopt;
    }
    const Text text(raw);
    return std::string(text.get());
}

// libcurl sends a name beyond ASCII in its IDNA form, which its URL parser here does not give.
bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The host and port libcurl sends for a URL ("[::1]:8443", "127.0.0.1"); nothing when it refuses
// the URL or the host is no ASCII name.
std::optional<std::string> authoritySent(const std::string& url) {
    const std::unique_ptr<CURLU, FreeHandle> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    // An IPv6 literal comes in its brackets, as the Host line carries it.
    std::optional<std::string> authority = part(handle.get(), CURLUPART_HOST, 0);
    if (!authority || authority->empty() || !std::all_of(authority->begin(), authority->end(), isAscii)) {
        return std::nullopt;
    }
    if (const std::optional<std::string> port = part(handle.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) {
        *authority += ':';
        *authority += *port;
    }
    return authority;
}

}  // namespace

std::optional<Url::URL> withAuthorityAsSent(const Url::URL& url) {
    const Url::Components& parts = url.components();
    const std::string& text = url.absoluteString();
    if (!parts.scheme || !parts.host || parts.user || parts.password ||
        std::string_view(text).substr(parts.scheme->size(), 3) != "://") {
        return std::nullopt;
    }
    const std::optional<std::string> authority = authoritySent(text);
    if (!authority) {
        return std::nullopt;
    }
    // With no user information, the authority runs from past "scheme://" to the path, query or
    // fragment.
    const std::size_t start = parts.scheme->size() + 3;
    const std::size_t end = std::min(text.find_first_of("/?#", start), text.size());
    std::string sent = text.substr(0, start) + *authority;
    sent.append(text, end);
    if (sent == text) {
        return url;
    }
    // A host written back as libcurl decoded it must be read the same way again ("%2525" is sent
    // as "%25", which would next be read as "%").
    if (authoritySent(sent) != authority) {
        return std::nullopt;
    }
    return Url::URL::parse(sent);
}

}  // namespace UrlSession

#include "platform/url/URL.hpp"

#include <uriparser/Uri.h>

#include <algorithm>
#include <memory>

namespace Url {

namespace {

// Owns a parsed uriparser structure, whose ranges point into the parsed text.
struct ParsedUri {
    UriUriA uri{};
    bool parsed = false;
    ParsedUri() = default;
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;
    ~ParsedUri() {
        if (parsed) uriFreeUriMembersA(&uri);
    }
    bool parse(const std::string& text) {
        const char* errorPosition = nullptr;
        parsed = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPosition) == URI_SUCCESS;
        return parsed;
    }
};

std::optional<std::string> rangeText(const UriTextRangeA& range) {
    if (range.first == nullptr) {
        return std::nullopt;
    }
    return std::string(range.first, range.afterLast);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<std::string> decoded(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return percentDecoded(*text);
}

// Where the text after the scheme's ":" begins; 0 without a scheme.
std::size_t afterScheme(std::string_view text, const UriUriA& uri) {
    return uri.scheme.first == nullptr ? 0 : static_cast<std::size_t>(uri.scheme.afterLast - text.data()) + 1;
}

bool hasAuthority(std::string_view text, const UriUriA& uri) {
    return text.substr(afterScheme(text, uri)).starts_with("//");
}

// Where the path begins when the scheme's ":" ends before `start`: past the authority, if any.
std::size_t pathStart(std::string_view text, std::size_t start) {
    if (!text.substr(start).starts_with("//")) return start;
    const std::size_t end = text.find_first_of("/?#", start + 2);
    return end == std::string_view::npos ? text.size() : end;
}

// Where the path begins: past the scheme and the authority, if any.
std::size_t pathStart(std::string_view text, const UriUriA& uri) { return pathStart(text, afterScheme(text, uri)); }

// Whether resolving the reference only puts the base's scheme and authority before it: an
// absolute path ("/a/b", not "//host") without a "." or ".." segment to remove (RFC 3986, 5.2).
bool isPlainAbsolutePath(std::string_view reference) {
    if (!reference.starts_with('/') || reference.starts_with("//")) return false;
    const std::string_view path = reference.substr(0, reference.find_first_of("?#"));
    for (std::size_t start = 1; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

// The path as written: what follows the authority (or the scheme) up to "?" or "#".
std::string pathText(std::string_view text, const UriUriA& uri) {
    const std::string_view rest = text.substr(pathStart(text, uri));
    return std::string(rest.substr(0, rest.find_first_of("?#")));
}

// The scheme and authority that a resolution takes over, in the text that supplies them: the
// reference's when it has its own, otherwise the base's.
std::string writtenPrefix(std::string_view base, const UriUriA& baseUri, std::string_view reference,
                          const UriUriA& referenceUri) {
    if (referenceUri.scheme.first != nullptr) {
        return std::string(reference.substr(0, pathStart(reference, referenceUri)));
    }
    if (hasAuthority(reference, referenceUri)) {
        return std::string(base.substr(0, afterScheme(base, baseUri))) +
               std::string(reference.substr(0, pathStart(reference, referenceUri)));
    }
    return std::string(base.substr(0, pathStart(base, baseUri)));
}

Components componentsOf(std::string_view text, const UriUriA& uri) {
    Components components;
    components.scheme = rangeText(uri.scheme);
    if (const auto userInfo = rangeText(uri.userInfo)) {
        const std::size_t colon = userInfo->find(':');
        components.user = percentDecoded(userInfo->substr(0, colon));
        if (colon != std::string::npos) {
            components.password = percentDecoded(userInfo->substr(colon + 1));
        }
    }
    components.host = decoded(rangeText(uri.hostText));
    components.port = rangeText(uri.portText);
    components.path = pathText(text, uri);
    components.query = rangeText(uri.query);
    components.fragment = rangeText(uri.fragment);
    return components;
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
    std::string owned(text);
    ParsedUri parsed;
    if (!parsed.parse(owned)) {
        return std::nullopt;
    }
    Components components = componentsOf(owned, parsed.uri);
    return URL(std::move(owned), std::move(components));
}

std::optional<URL> URL::resolving(std::string_view reference) const {
    // The request paths of the operations: one parse, of the result, instead of four.
    if (components_.scheme && isPlainAbsolutePath(reference)) {
        const std::size_t prefix = pathStart(text_, components_.scheme->size() + 1);
        return parse(text_.substr(0, prefix).append(reference));
    }
    ParsedUri base;
    ParsedUri relative;
    const std::string referenceText(reference);
    if (!base.parse(text_) || base.uri.scheme.first == nullptr || !relative.parse(referenceText)) {
        return std::nullopt;
    }
    ParsedUri resolved;
    if (uriAddBaseUriExA(&resolved.uri, &relative.uri, &base.uri, URI_RESOLVE_STRICTLY) != URI_SUCCESS) {
        return std::nullopt;
    }
    resolved.parsed = true;
    int length = 0;
    if (uriToStringCharsRequiredA(&resolved.uri, &length) != URI_SUCCESS) {
        return std::nullopt;
    }
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    if (uriToStringA(buffer.data(), &resolved.uri, length + 1, nullptr) != URI_SUCCESS) {
        return std::nullopt;
    }
    buffer.resize(static_cast<std::size_t>(length));
    // uriparser prints an IP literal from its parsed address, an IPv6 one in full, so the scheme
    // and authority are copied as written and only the resolved path, query and fragment are its.
    ParsedUri printed;
    if (!printed.parse(buffer)) {
        return std::nullopt;
    }
    return parse(writtenPrefix(text_, base.uri, referenceText, relative.uri) +
                 buffer.substr(pathStart(buffer, printed.uri)));
}

std::string URL::withoutQueryAndFragment() const { return text_.substr(0, text_.find_first_of("?#")); }

}  // namespace Url

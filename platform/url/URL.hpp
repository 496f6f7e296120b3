#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Url {

// The components of a URL as written. A component that is absent is nothing; one that is present
// but empty (the query of "https://h?") is an empty text.
struct Components {
    std::optional<std::string> scheme;    // as written, letter case kept
    std::optional<std::string> user;      // percent-decoded
    std::optional<std::string> password;  // percent-decoded
    std::optional<std::string> host;      // percent-decoded; an IPv6 literal without its brackets
    std::optional<std::string> port;
    std::string path;                     // as written, percent escapes kept
    std::optional<std::string> query;     // as written
    std::optional<std::string> fragment;  // as written
};

// An RFC 3986 URI reference, kept exactly as it was given.
class URL {
public:
    // Nothing when the text is not a URI reference.
    [[nodiscard]] static std::optional<URL> parse(std::string_view text);

    // The text exactly as it was parsed.
    [[nodiscard]] const std::string& absoluteString() const { return text_; }
    [[nodiscard]] const Components& components() const { return components_; }

    // RFC 3986 reference resolution with this URL as the base: "/app/v1/x?y=1" against
    // "https://h" and against "https://h/" alike gives "https://h/app/v1/x?y=1". The scheme and
    // authority are kept byte for byte as written ("https://[::1]" stays so). Nothing when this
    // URL has no scheme or the reference is not a URI reference.
    [[nodiscard]] std::optional<URL> resolving(std::string_view reference) const;

    // The text up to its query or fragment: "https://h/a?b#c" gives "https://h/a".
    [[nodiscard]] std::string withoutQueryAndFragment() const;

    friend bool operator==(const URL& left, const URL& right) { return left.text_ == right.text_; }

private:
    URL(std::string text, Components components) : text_(std::move(text)), components_(std::move(components)) {}

    std::string text_;
    Components components_;
};

}  // namespace Url

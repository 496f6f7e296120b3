#include "platform/urlsession/ResponseHeaderCollector.hpp"

#include "platform/openapi/RuntimeError.hpp"

#include <string>

namespace UrlSession {

namespace {

constexpr std::string_view whitespace = " \t";

std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(whitespace) - first + 1);
}

}  // namespace

void ResponseHeaderCollector::addLine(std::string_view line) {
    line = withoutLineEnd(line);
    if (line.starts_with("HTTP/")) {
        fields_ = {};
        headerEnded_ = false;
        return;
    }
    if (headerEnded_) {
        return;
    }
    if (line.empty()) {
        headerEnded_ = true;
        return;
    }
    const auto colon = line.find(':');
    // No colon, or a folded continuation line (which has no name of its own).
    if (colon == std::string_view::npos || whitespace.find(line.front()) != std::string_view::npos) {
        return;
    }
    try {
        fields_.append(std::string(line.substr(0, colon)), std::string(trimmed(line.substr(colon + 1))));
    } catch (const OpenAPIRuntime::RuntimeError&) {
        // A name that is no HTTP token, or a value with a control character.
    }
}

}  // namespace UrlSession

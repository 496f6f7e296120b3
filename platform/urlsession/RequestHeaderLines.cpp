#include "platform/urlsession/RequestHeaderLines.hpp"

#include <array>
#include <string_view>

namespace UrlSession {

std::vector<std::string> requestHeaderLines(const OpenAPIRuntime::HTTPFields& fields) {
    std::vector<std::string> lines;
    lines.reserve(fields.size() + 3);
    for (const auto& field : fields) {
        lines.push_back(field.value.empty() ? field.name + ";" : field.name + ": " + field.value);
    }
    // Defaults libcurl adds on its own: "Accept: */*" always, a form content type for bodies and
    // "Expect: 100-continue" for large ones.
    constexpr std::array<std::string_view, 3> curlDefaults{"Accept", "Content-Type", "Expect"};
    for (const auto name : curlDefaults) {
        if (!fields.contains(name)) {
            lines.push_back(std::string(name) + ":");
        }
    }
    return lines;
}

}  // namespace UrlSession

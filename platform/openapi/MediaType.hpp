#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace OpenAPIRuntime {

// A received "Content-Type" value, read leniently: pieces split at ";" (empty ones dropped) and
// trimmed; the first must be exactly a type and a subtype around "/", and a further piece counts
// as a parameter only when it is exactly a name and a value around "=" (empty pieces dropped at
// both splits, nothing else trimmed). "*/json" does not parse.
struct MediaType {
    std::string type;
    std::string subtype;
    std::vector<std::pair<std::string, std::string>> parameters;  // sorted by name

    [[nodiscard]] static std::optional<MediaType> parse(std::string_view text);

    // "*/*", or any type with the subtype "*".
    [[nodiscard]] bool isWildcard() const { return subtype == "*"; }
    // Type and subtype equal without regard to case; parameters play no part.
    [[nodiscard]] bool matches(const MediaType& other) const;
    // "type/subtype", then "; name=value" for each parameter.
    [[nodiscard]] std::string description() const;
};

}  // namespace OpenAPIRuntime

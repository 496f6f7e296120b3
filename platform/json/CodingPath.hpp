#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Json {

// One step from the top of a document down to a value: an object key or an array position.
class PathElement {
public:
    PathElement(std::string key) : step_(std::move(key)) {}
    PathElement(std::string_view key) : step_(std::string(key)) {}
    PathElement(const char* key) : step_(std::string(key)) {}
    PathElement(std::size_t index) : step_(index) {}
    PathElement(int index) : step_(static_cast<std::size_t>(index)) {}

    [[nodiscard]] bool isIndex() const { return std::holds_alternative<std::size_t>(step_); }
    [[nodiscard]] const std::string* key() const { return std::get_if<std::string>(&step_); }
    [[nodiscard]] const std::size_t* index() const { return std::get_if<std::size_t>(&step_); }

    friend bool operator==(const PathElement&, const PathElement&) = default;

private:
    std::variant<std::string, std::size_t> step_;
};

using CodingPath = std::vector<PathElement>;

// A readable path such as `holdings[2].label.isin`; the top of the document is `$`.
[[nodiscard]] std::string describePath(const CodingPath& path);

}  // namespace Json

/*
 * Parses a Content-Type text by splitting at ";", then at "/" and "=", and sorts the parameters by
 * name. matches looks only at type and subtype, and description rebuilds the text from the parsed
 * parts.
 */
#include "platform/openapi/MediaType.hpp"

#include "platform/openapi/AsciiCase.hpp"

#include <algorithm>

namespace OpenAPIRuntime {

namespace {

// Only blanks and tabs are trimmed; an all-blank text gives the empty view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Running while start <= size takes the piece after the last separator; "a;;b;" gives "a" and
    // "b", and an empty text gives none.
    while (start <= text.size()) {
        // With no separator left, find gives npos, clamped here to the end.
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

}  // namespace

std::optional<MediaType> MediaType::parse(std::string_view text) {
    const auto pieces = nonEmptyPieces(text, ';');
    if (pieces.empty()) {
        return std::nullopt;
    }
    const auto typeAndSubtype = nonEmptyPieces(trimmed(pieces.front()), '/');
    // "text/html/x" has three pieces and "/json" only one, so both fail.
    if (typeAndSubtype.size() != 2) {
        return std::nullopt;
    }
    // Only the pieces between ";" are trimmed: the type, subtype and parameters stay as received.
    MediaType mediaType{std::string(typeAndSubtype[0]), std::string(typeAndSubtype[1]), {}};
    if (mediaType.type == "*" && mediaType.subtype != "*") {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const auto nameAndValue = nonEmptyPieces(trimmed(pieces[i]), '=');
        // "a=b=c" (three pieces) and "q=" (one) are skipped, not refused.
        if (nameAndValue.size() == 2) {
            mediaType.parameters.emplace_back(nameAndValue[0], nameAndValue[1]);
        }
    }
    // Byte order, case-sensitive; stable, so repeated names keep their received order, and
    // description lists parameters by name rather than as received.
    std::stable_sort(mediaType.parameters.begin(), mediaType.parameters.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    return mediaType;
}

bool MediaType::matches(const MediaType& other) const {
    return equalIgnoringAsciiCase(type, other.type) && equalIgnoringAsciiCase(subtype, other.subtype);
}

std::string MediaType::description() const {
    std::string text = type + "/" + subtype;
    for (const auto& [name, value] : parameters) {
        text.append("; ").append(name).append("=").append(value);
    }
    return text;
}

}  // namespace OpenAPIRuntime

/*
 * Builds the identity and display name of a data source's status row, and decodes sources, outside
 * claims and the status payload through their record shapes.
 */
#include "app/models/StatusFixture.hpp"

#include "platform/json/Coding.hpp"

#include <string_view>

namespace Models {

std::string SourceStatus::id() const { return source + "|" + scope + "|" + settingsLabel; }

std::string SourceStatus::sourceDisplayName() const {
    const std::string_view path = source;
    // Trailing slashes are skipped, so "a/b.json/" puts end on the "n" and the piece is "b.json".
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string_view::npos) {
        return source;
    }
    const std::size_t slash = path.rfind('/', end);
    // The piece starts just after the last slash before end, or at 0 when there is none:
    // "x/y/a.json" gives "a.json", then "a".
    const std::size_t first = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view last = path.substr(first, end + 1 - first);

    // One left-to-right pass, as a replace-all: "a.json.json" gives "a".
    constexpr std::string_view extension = ".json";
    std::string name;
    name.reserve(last.size());
    std::size_t from = 0;
    // Each search resumes after the removed match, so text joined by a removal is not searched
    // again: "a.j.jsonson" gives "a.j", then "son", which is "a.json".
    for (std::size_t at = last.find(extension); at != std::string_view::npos; at = last.find(extension, from)) {
        name.append(last.substr(from, at - from));
        from = at + extension.size();
    }
    name.append(last.substr(from));
    return name;
}

void jsonDecode(const Json::Decoder& decoder, SourceStatus& status) { Json::decodeRecord(decoder, status); }
void jsonDecode(const Json::Decoder& decoder, StatusFixture::OutsideClaim& claim) {
    Json::decodeRecord(decoder, claim);
}
void jsonDecode(const Json::Decoder& decoder, StatusFixture& fixture) { Json::decodeRecord(decoder, fixture); }

}  // namespace Models

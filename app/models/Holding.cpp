/*
 * Derives a holding's title and subtitle from its optional label parts, and decodes holdings,
 * labels and holding payloads through their shapes.
 */
#include "app/models/Holding.hpp"

#include "app/models/TextJoining.hpp"
#include "platform/json/Coding.hpp"

#include <vector>

namespace Models {

std::string Holding::displayTitle() const {
    if (label.name) {
        return *label.name;
    }
    if (label.code) {
        return *label.code;
    }
    return id;
}

std::string Holding::displaySubtitle() const {
    std::vector<std::string_view> present;
    // The code comes before the market. With only a market, just the market is joined; with
    // neither, joinPieces gets an empty list.
    for (const auto* piece : {&label.code, &label.market}) {
        if (*piece) {
            present.push_back(**piece);
        }
    }
    return joinPieces(present);
}

void jsonDecode(const Json::Decoder& decoder, Holding::Label& label) { Json::decodeRecord(decoder, label); }
void jsonDecode(const Json::Decoder& decoder, Holding& holding) { Json::decodeRecord(decoder, holding); }
void jsonDecode(const Json::Decoder& decoder, HoldingFixture& fixture) { Json::decodeRecord(decoder, fixture); }

}  // namespace Models

#pragma once

#include "app/models/PagedConversion.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "platform/json/Decoder.hpp"
#include "platform/json/Value.hpp"

#include <type_traits>
#include <utility>

namespace Models {

// Turns a service record into the display model a screen shows.
namespace ScreenData {

// Encodes `source` with the contract's date-time form and decodes `Target` from the result, so a
// typed date comes back as its written text ("...56Z" reads as "...56.000Z") and the target
// reads only the keys it knows. Any failure of either half passes through unchanged.
//
// The round trip goes through the value tree, not through text: every value a service record can
// hold came out of the parser (texts valid UTF-8, finite numbers, whole numbers as integers, no
// deeper than the parser allows), and writing such a tree and parsing it again gives back the
// same tree, so the text step would only cost time on large pages.
//
// Source and Target name their coding functions (`jsonEncode`, `jsonDecode`) next to their
// declarations; the generic coding stays in their source files.
template <class Target, class Source>
[[nodiscard]] Target roundTripConversion(const Source& source) {
    const ContractDateTranscoder dates;
    Json::Value tree;
    jsonEncode(Json::Encoder(&dates), source, tree);
    Target target{};
    jsonDecode(Json::Decoder(tree, &dates), target);
    return target;
}

// The round trip's model, by a conversion of the pair's own where it has one (the paged lists,
// see PagedConversion.hpp), else by the round trip itself. A record handed over (an rvalue) may
// be taken apart on the way.
template <class Target, class Source>
[[nodiscard]] Target convertPayload(Source&& source) {
    if constexpr (requires { convertDirectly(std::type_identity<Target>{}, std::forward<Source>(source)); }) {
        return convertDirectly(std::type_identity<Target>{}, std::forward<Source>(source));
    } else {
        return roundTripConversion<Target>(std::as_const(source));
    }
}

}  // namespace ScreenData

}  // namespace Models

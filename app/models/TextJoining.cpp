/*
 * Joins pieces with the separator between neighbours; no pieces give empty text, one piece gives
 * itself.
 */
#include "app/models/TextJoining.hpp"

namespace Models {

std::string joinPieces(std::span<const std::string_view> pieces) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            text += pieceSeparator;
        }
        text += pieces[i];
    }
    return text;
}

}  // namespace Models

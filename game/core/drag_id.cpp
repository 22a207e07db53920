/*
 * Reads numeric ids out of hyphenated names: Piece finds one part as a view into the name, and the
 * two public functions either report that it exists or convert it.
 */
#include "game/core/drag_id.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace {

// The piece-th part of name between hyphens, or false when there are fewer parts.
bool Piece(const std::string& name, int piece, std::string_view& out) {
    std::string_view rest = name;
    for (int i = 0;; ++i) {
        const auto dash = rest.find('-');
        if (i == piece) {
            // For the last part dash is npos, and substr then runs to the end.
            out = rest.substr(0, dash);
            return true;
        }
        if (dash == std::string_view::npos) return false;
        rest.remove_prefix(dash + 1);
    }
}

}  // namespace

// An empty part counts as present: "dust-" has piece 1, yet DragIdPiece throws for it.
bool HasDragIdPiece(const std::string& name, int piece) {
    std::string_view p;
    return Piece(name, piece, p);
}

int DragIdPiece(const std::string& name, int piece) {
    std::string_view p;
    int value = 0;
    if (!Piece(name, piece, p) || p.empty())
        throw std::invalid_argument("drag object '" + name + "' has no id " +
                                    std::to_string(piece));
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    if (ec != std::errc{} || end != p.data() + p.size())
        throw std::invalid_argument("drag object '" + name + "' has no integer id " +
                                    std::to_string(piece));
    return value;
}

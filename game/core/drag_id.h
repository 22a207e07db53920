// Ids in the names of dragged objects. A surgery target, a cleaning tool or a reward button is
// named word-id ("dust-3"), and some add a second number ("point-0-1": id 0, knife line 1); the
// handler that starts the drag reads the numbers from the name.
#pragma once
#include <string>

// The piece-th hyphen-separated part of a drag name as a decimal integer ("point-0-1", 2 → 1).
// A name without that piece, or with a piece that is not an integer, is a scene set-up error
// and throws std::invalid_argument.
int DragIdPiece(const std::string& name, int piece);
// Whether the name has that piece at all ("point-0" has pieces 0 and 1 only).
bool HasDragIdPiece(const std::string& name, int piece);

// The ids in the names of dragged objects.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

#include "game/core/drag_id.h"

namespace {

// Pins how a piece number picks an id out of a hyphenated name: piece 0 is the word in front, so
// in point-0-1 piece 1 is 0 and piece 2 is 1.
TEST(DragIds, TheIdAfterEachHyphenIsParsed) {
    // name, piece, id
    const std::tuple<const char*, int, int> cases[] = {
        {"dust-3", 1, 3},       {"point-0-1", 1, 0}, {"point-0-1", 2, 1},
        {"knifeBtn-99", 1, 99}, {"cut-12", 1, 12},   {"round-6", 1, 6},
    };
    for (const auto& [name, piece, id] : cases)
        EXPECT_EQ(DragIdPiece(name, piece), id) << name << " " << piece;
}

TEST(DragIds, OnlyNamesWithTheThirdPieceHaveAKnifeNumber) {
    EXPECT_TRUE(HasDragIdPiece("point-0-1", 2));
    EXPECT_FALSE(HasDragIdPiece("point-0", 2));
    EXPECT_FALSE(HasDragIdPiece("dust", 1));
}

// The whole piece has to be a number: 3a must not pass as 3, nor the double hyphen as minus 3.
TEST(DragIds, NamesWithoutAnIntegerIdAreSceneErrors) {
    for (const char* bad : {"dust", "dust-", "dust-x", "dust-3a", "dust--3"})
        EXPECT_THROW(DragIdPiece(bad, 1), std::invalid_argument) << bad;
}

}  // namespace

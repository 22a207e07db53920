// Drag-id parsing and the stitch fill tables shared by the surgery levels.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/surgery/level_base.h"

namespace {

struct IdCase {
    const char* name;
    // Counted in hyphens: in "point-0-1" piece 1 is 0 and piece 2 is 1.
    int piece;
    int id;
};

TEST(DragIds, TheIdAfterEachHyphenIsParsed) {
    const IdCase cases[] = {
        {"dust-3", 1, 3}, {"point-0-1", 1, 0}, {"point-0-1", 2, 1}, {"knifeBtn-99", 1, 99},
        {"cut-12", 1, 12}, {"round-6", 1, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(DragIdPiece(c.name, c.piece), c.id) << c.name << " " << c.piece;
}

TEST(DragIds, OnlyNamesWithTheThirdPieceHaveAKnifeNumber) {
    EXPECT_TRUE(HasDragIdPiece("point-0-1", 2));
    EXPECT_FALSE(HasDragIdPiece("point-0", 2));
    EXPECT_FALSE(HasDragIdPiece("dust", 1));
}

TEST(DragIds, NamesWithoutAnIntegerIdAreSceneErrors) {
    // Covers a missing piece, an empty one, letters, and digits followed by a letter. In "dust--3"
    // piece 1 is the empty text between the hyphens, so it is not read as minus three.
    for (const char* bad : {"dust", "dust-", "dust-x", "dust-3a", "dust--3"})
        EXPECT_THROW(DragIdPiece(bad, 1), std::invalid_argument) << bad;
}

struct TableCase {
    const FillTable* table;
    int stitches;
    float third;
};

TEST(FillTables, StartEmptyEndFullAndRise) {
    const TableCase cases[] = {{&kTenStepFill, 9, 0.3f}, {&kThirteenStepA, 12, 0.26f}, {&kThirteenStepB, 12, 0.2f}};
    for (const auto& c : cases) {
        const FillTable& t = *c.table;
        // A table holds one entry more than there are stitches, since index 0 is the fill before
        // the first: ten entries for nine stitches.
        ASSERT_EQ(static_cast<int>(t.size()) - 1, c.stitches);
        EXPECT_EQ(t.front(), 0.f);
        EXPECT_EQ(t.back(), 1.f);
        EXPECT_FLOAT_EQ(t[3], c.third);
        // Strictly rising, so every stitch visibly adds to the fill.
        for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i], t[i - 1]) << i;
    }
}

}  // namespace

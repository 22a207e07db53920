// The stitch fill tables shared by the surgery levels.
#include <gtest/gtest.h>

#include <string>

#include "game/surgery/level_base.h"

namespace {

struct TableCase {
    const FillTable* table;
    int stitches;
    float third;
};

TEST(FillTables, StartEmptyEndFullAndRise) {
    const TableCase cases[] = {{&kTenStepFill, 9, 0.3f}, {&kThirteenStepA, 12, 0.26f}, {&kThirteenStepB, 12, 0.2f}};
    for (const auto& c : cases) {
        const FillTable& t = *c.table;
        ASSERT_EQ(static_cast<int>(t.size()) - 1, c.stitches);
        EXPECT_EQ(t.front(), 0.f);
        EXPECT_EQ(t.back(), 1.f);
        EXPECT_FLOAT_EQ(t[3], c.third);
        for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i], t[i - 1]) << i;
    }
}

}  // namespace

#include <cstddef>

#include <gtest/gtest.h>

#include "platform/render/picture_cache.h"

namespace sw::render {
namespace {

constexpr std::size_t kK = 1024, kM = 1024 * 1024;
constexpr std::size_t kScreen = 1280 * 720 * 4;  // a full-screen picture

// Pictures made ahead start beside others only while what is still queued covers every picture
// made and not yet a texture, and never past the workers' budget; alone, any picture starts.
TEST(MayStartRaster, StartsBesideOthersOnlyWhileTheQueueCoversThem) {
    struct Case {
        const char* what;
        std::size_t next, leftAfter, held, largestHeld;
        bool starts;
    } cases[] = {
        {"nothing held: the largest picture", 20 * kM, 0, 0, 0, true},
        {"nothing held: the last one", 10 * kK, 0, 0, 0, true},
        {"small one beside a screen, queue covers it", 100 * kK, 4 * kM, kScreen, kScreen, true},
        {"small one beside a screen, queue too short", 100 * kK, 1 * kM, kScreen, kScreen, false},
        {"screen beside a small one, queue covers it", kScreen, kScreen, 100 * kK, 100 * kK, true},
        {"screen beside a small one, queue too short", kScreen, 2 * kM, 100 * kK, 100 * kK, false},
        {"small ones at the end of the queue", 200 * kK, 0, 300 * kK, 300 * kK, true},
        {"just past the slack", 200 * kK, 0, 300 * kK, 513 * kK, false},
        {"past the budget, however much is queued", kM, 100 * kM, 7 * kM + 512 * kK, 4 * kM, false},
        {"up to the budget", kM, 100 * kM, 7 * kM, 4 * kM, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayStartRaster(c.next, c.leftAfter, c.held, c.largestHeld), c.starts) << c.what;
}

}  // namespace
}  // namespace sw::render

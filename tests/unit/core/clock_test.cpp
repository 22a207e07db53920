#include <gtest/gtest.h>

#include "platform/time/clock.h"

namespace {

using namespace sw;

class Clock : public ::testing::Test {
  protected:
    void SetUp() override { time::Reset(); }
    void TearDown() override { time::Reset(); }
};

TEST_F(Clock, PausedGameTimeStandsStillWhileRealTimeRuns) {
    time::SetTimeScale(0.5f);
    time::SetPaused(true);  // before any frame: nothing to take back
    time::SetPaused(false);
    time::Advance(0.2);
    EXPECT_DOUBLE_EQ(time::Time(), 0.1);
    time::Advance(0.2);
    time::SetPaused(true);  // this frame's 0.1 goes back
    EXPECT_DOUBLE_EQ(time::Time(), 0.1);
    time::Advance(0.2);
    time::Advance(0.2);
    EXPECT_DOUBLE_EQ(time::Time(), 0.1);
    EXPECT_FLOAT_EQ(time::DeltaTime(), 0.f);
    EXPECT_DOUBLE_EQ(time::UnscaledTime(), 0.8);
    EXPECT_FLOAT_EQ(time::UnscaledDeltaTime(), 0.2f);
    EXPECT_FLOAT_EQ(time::TimeScale(), 0.5f) << "the game's own time scale is kept";
    time::SetPaused(false);
    time::Advance(0.2);
    EXPECT_DOUBLE_EQ(time::Time(), 0.2);
}

// The Input phase finds the ad already on screen: that frame moves no game time either.
TEST_F(Clock, PausingWithinAFrameTakesThatFramesGameTimeBack) {
    time::Advance(0.25);
    time::Advance(0.25);
    time::SetPaused(true);
    EXPECT_DOUBLE_EQ(time::Time(), 0.25);
    EXPECT_FLOAT_EQ(time::DeltaTime(), 0.f);
    time::SetPaused(true);  // again in the same frame: nothing more is taken
    EXPECT_DOUBLE_EQ(time::Time(), 0.25);
    time::SetPaused(false);  // resuming keeps the frame at 0: the next one runs again
    EXPECT_FLOAT_EQ(time::DeltaTime(), 0.f);
    time::Advance(0.25);
    EXPECT_DOUBLE_EQ(time::Time(), 0.5);
}

}  // namespace

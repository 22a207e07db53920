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
    time::Hold("ad", true);  // before any frame: nothing to take back
    time::Hold("ad", false);
    time::Advance(0.2);
    EXPECT_DOUBLE_EQ(time::Time(), 0.1);
    time::Advance(0.2);
    time::Hold("ad", true);  // this frame's 0.1 goes back
    EXPECT_DOUBLE_EQ(time::Time(), 0.1);
    time::Advance(0.2);
    time::Advance(0.2);
    EXPECT_DOUBLE_EQ(time::Time(), 0.1);
    EXPECT_FLOAT_EQ(time::DeltaTime(), 0.f);
    EXPECT_DOUBLE_EQ(time::UnscaledTime(), 0.8);
    EXPECT_FLOAT_EQ(time::UnscaledDeltaTime(), 0.2f);
    EXPECT_FLOAT_EQ(time::TimeScale(), 0.5f) << "the game's own time scale is kept";
    time::Hold("ad", false);
    time::Advance(0.2);
    EXPECT_DOUBLE_EQ(time::Time(), 0.2);
}

// The Input phase finds the ad already on screen: that frame moves no game time either.
TEST_F(Clock, PausingWithinAFrameTakesThatFramesGameTimeBack) {
    time::Advance(0.25);
    time::Advance(0.25);
    time::Hold("ad", true);
    EXPECT_DOUBLE_EQ(time::Time(), 0.25);
    EXPECT_FLOAT_EQ(time::DeltaTime(), 0.f);
    time::Hold("ad", true);  // again in the same frame: nothing more is taken
    EXPECT_DOUBLE_EQ(time::Time(), 0.25);
    time::Hold("ad", false);  // resuming keeps the frame at 0: the next one runs again
    EXPECT_FLOAT_EQ(time::DeltaTime(), 0.f);
    time::Advance(0.25);
    EXPECT_DOUBLE_EQ(time::Time(), 0.5);
}

// An ad and a dialog over the game, let go in either order: time runs only once both have gone.
TEST_F(Clock, GameTimeRunsAgainOnlyWhenTheLastHolderLetsGo) {
    for (bool adFirst : {true, false}) {
        time::Reset();
        time::Hold("ad", true);
        time::Hold("dialog", true);
        time::Advance(0.25);
        time::Hold(adFirst ? "ad" : "dialog", false);
        time::Hold(adFirst ? "ad" : "dialog", false);  // twice: still one holder left
        time::Advance(0.25);
        EXPECT_DOUBLE_EQ(time::Time(), 0.0) << adFirst;
        EXPECT_TRUE(time::Paused());
        time::Hold(adFirst ? "dialog" : "ad", false);
        EXPECT_FALSE(time::Paused());
        time::Advance(0.25);
        EXPECT_DOUBLE_EQ(time::Time(), 0.25) << adFirst;
    }
}

}  // namespace

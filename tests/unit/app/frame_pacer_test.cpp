#include "platform/app/frame_pacer.h"

#include <gtest/gtest.h>

namespace sw::app {
namespace {

using std::chrono::milliseconds;

// Frames that end early wait for the next beat of a fixed clock, not a fixed time after the
// frame; a frame that overran does not wait, and the beat goes on from its end.
TEST(FramePacer, WaitsForTheNextBeatAndNeverCatchesUp) {
    const FramePacer::Clock::time_point t0{};
    FramePacer pacer(milliseconds(10));
    pacer.Start(t0);
    struct {
        int frameEndsAt;  // ms after the start
        int wait;         // ms
    } steps[] = {
        {3, 7},    // early: waits out the beat
        {14, 6},   // began late (the sleep overshot): the beat holds at 20
        {20, 10},  // no work at all: a whole beat
        {45, 0},   // overran the beat of 40: straight on, and the beat moves to 45
        {46, 9},   // the next beat is 55, not 50 nor a burst of catch-up frames
        {55, 10},
    };
    for (auto& s : steps)
        EXPECT_EQ(pacer.WaitAfterFrame(t0 + milliseconds(s.frameEndsAt)), milliseconds(s.wait))
            << "frame ending at " << s.frameEndsAt << " ms";
}

TEST(FramePacer, AStartAfterAPauseBeginsTheBeatAgain) {
    const FramePacer::Clock::time_point t0{};
    FramePacer pacer(milliseconds(10));
    pacer.Start(t0);
    EXPECT_EQ(pacer.WaitAfterFrame(t0 + milliseconds(2)), milliseconds(8));
    pacer.Start(t0 + milliseconds(500));  // back from a pause
    EXPECT_EQ(pacer.WaitAfterFrame(t0 + milliseconds(501)), milliseconds(9));
}

}  // namespace
}  // namespace sw::app

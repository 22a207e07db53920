/*
 * Starts coroutines on a component, steps the world by hand and checks when each one resumes. The
 * routines push words into one list on the component, and the tests read progress from it. A
 * started routine runs at once up to its first wait; after that only stepping moves it on. Each
 * step is 1/60 s, so waits become frame counts: 0.5 s is 30 frames.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"

using namespace sw;

namespace {

struct Runner : Behaviour {
    std::vector<std::string> got;
    Routine Steps() {
        got.push_back("begin");
        co_await WaitSeconds{0.5f};
        got.push_back("half");
        co_await NextFrame{};
        got.push_back("next");
        co_await WaitRealSeconds{1.0f};
        got.push_back("real");
    }
    Routine Inner() {
        co_await WaitSeconds{0.25f};
        got.push_back("inner");
    }
    Routine Outer() {
        co_await StartRoutine(Inner());
        got.push_back("outer");
    }
    Routine Forever() {
        for (;;) {
            got.push_back("tick");
            co_await NextFrame{};
        }
    }
    // Waits a frame first, so the access through the empty reference throws during a step and not
    // inside StartRoutine.
    Routine Fails() {
        co_await NextFrame{};
        Ref<Node> none;
        none->SetOn(true);
        got.push_back("unreachable");
    }
};

class Routines : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        r = World::Get().CreateObject("r")->Add<Runner>();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(1.0 / 60);
    }
    Runner* r = nullptr;
};

}  // namespace

TEST_F(Routines, WaitsGameTimeFramesAndRealTime) {
    r->StartRoutine(r->Steps());
    EXPECT_EQ(r->got, (std::vector<std::string>{"begin"})) << "the body runs at once";
    // 29 frames make about 0.483 s, just short of the 0.5 s wait; the next one completes it.
    Frames(29);
    EXPECT_EQ(r->got.size(), 1u);
    Frames(1);
    EXPECT_EQ(r->got.back(), "half");
    Frames(1);
    EXPECT_EQ(r->got.back(), "next");
    time::SetTimeScale(0);  // game time stops; real time goes on
    Frames(60);
    EXPECT_EQ(r->got.back(), "real");
}

TEST_F(Routines, GameTimeWaitsStopWhileTheTimeScaleIsZero) {
    time::SetTimeScale(0);
    r->StartRoutine(r->Steps());
    // Two seconds of frames, four times the first wait, must not move it.
    Frames(120);
    EXPECT_EQ(r->got, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, WaitingForAnotherRoutine) {
    r->StartRoutine(r->Outer());
    Frames(15);
    EXPECT_EQ(r->got, (std::vector<std::string>{"inner"}));
    Frames(1);  // the waiting routine goes on in the next frame
    EXPECT_EQ(r->got, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(Routines, StopByIdAndDeactivationAndDestroy) {
    auto id = r->StartRoutine(r->Forever());
    Frames(2);
    // One tick from the start itself and one for each of the two frames.
    EXPECT_EQ(r->got.size(), 3u);
    r->StopRoutine(id);
    Frames(3);
    EXPECT_EQ(r->got.size(), 3u);

    r->got.clear();
    r->StartRoutine(r->Forever());
    r->node().SetOn(false);
    r->node().SetOn(true);
    Frames(3);
    EXPECT_EQ(r->got.size(), 1u) << "a deactivated object's routines stop";

    // The routine is still waiting when its object is destroyed. r must not be used afterwards, so
    // the check looks the object up by name.
    r->StartRoutine(r->Forever());
    World::Get().Destroy(&r->node());
    Frames(3);
    EXPECT_TRUE(World::Get().FindAny("r") == nullptr);
}

TEST_F(Routines, AThrowInARoutineIsReportedOnce) {
    auto before = logcfg::Count();
    auto id = r->StartRoutine(r->Fails());
    Frames(3);
    EXPECT_EQ(logcfg::Count(), before + 1);
    EXPECT_FALSE(World::Get().RoutineRunning(id));
    EXPECT_TRUE(r->got.empty());
}

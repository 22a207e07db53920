// The hint hand in every level: five seconds without a step show the tool to take, any touch
// hides the hand, and once the tool is in hand the next wait shows where it goes to work.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow_fixture.h"
#include "game/core/extension_methods.h"
#include "game/surgery/level5.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace {

using flowtest::FlowTest;
using flowtest::Named;
using EM = ExtensionMethods;

struct HintCase {
    const char* scene;
    int process;
    const char* tool;          // the first tool to take
    const char* target;        // where that tool works first
    const char* to = nullptr;  // a knife point's partner: the hand moves from one to the other
};

class Hints : public FlowTest, public ::testing::WithParamInterface<HintCase> {
  protected:
    static void Tap(const std::string& name) {
        sw::input::PointerDown(sw::ui::ScreenPointOf(Named(name)));
        Frames(1);
        sw::input::PointerUp();
        Frames(1);
    }
    static sw::Node& Hand() { return Named("HintHand/Hand"); }
    // Over the object: the hand moves around it, so within a finger's width and a bit.
    static void ExpectHandAt(const std::string& name) {
        const sw::Vec3 h = EM::GetPosition(&Hand()), o = EM::GetPosition(&Named(name));
        EXPECT_LT(std::hypot(h.x - o.x, h.y - o.y), 1.3f) << "hand not at " << name;
    }
    // The fingertip (top of the picture) on the way from one point to the other.
    static void ExpectFingerBetween(const std::string& from, const std::string& to) {
        const sw::Vec3 h = EM::GetPosition(&Hand());
        const sw::Vec3 a = EM::GetPosition(&Named(from)), b = EM::GetPosition(&Named(to));
        const float tipX = h.x - 0.2f, tipY = h.y + 0.6f;
        const float dx = b.x - a.x, dy = b.y - a.y;
        float k = ((tipX - a.x) * dx + (tipY - a.y) * dy) / (dx * dx + dy * dy);
        k = k < 0 ? 0 : (k > 1 ? 1 : k);
        EXPECT_LT(std::hypot(a.x + k * dx - tipX, a.y + k * dy - tipY), 0.3f)
            << "fingertip off the line " << from << " to " << to;
    }
};

TEST_P(Hints, ShowTheToolThenItsTargetAndHideAtATouch) {
    const auto& c = GetParam();
    CommonManager::processNo = c.process;
    sw::scenes::Load(c.scene);
    Frames(2);
    Seconds(4.5);
    EXPECT_FALSE(Hand().onInTree()) << "too early";
    Seconds(1);
    ASSERT_TRUE(Hand().onInTree());
    ExpectHandAt(c.tool);

    Tap(c.tool);
    EXPECT_FALSE(Hand().onInTree()) << "a touch hides the hand";
    Seconds(5.5);
    ASSERT_TRUE(Hand().onInTree());
    if (c.to)
        ExpectFingerBetween(c.target, c.to);
    else
        ExpectHandAt(c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Hints,
    ::testing::Values(HintCase{"Level1", 0, "Tool-0", "point-0", "point-1"},
                      HintCase{"Level1", 1, "Tool-1", "cut-3"},
                      HintCase{"Level2", 0, "Tool-1", "cut-0"},
                      HintCase{"Level2", 1, "Tool-0", "point-0", "point-1"},
                      HintCase{"Level3", 0, "Tool-5", "fat-0"},
                      HintCase{"Level3", 1, "Tool-0", "point-0", "point-1"},
                      HintCase{"Level4", 0, "Tool-6", "glass-0"},
                      HintCase{"Level4", 1, "Tool-0", "point-0-0", "point-1-0"},
                      HintCase{"Level5", 0, "Tool-0", "point-0-0", "point-1-0"}),
    [](const auto& p) {
        return std::string(p.param.scene) + "_" + std::to_string(p.param.process);
    });

// A step keeps the hand away: stitching every few seconds never lets it show.
TEST_F(Hints, StepsInGoodTimeNeverShowIt) {
    CommonManager::processNo = 0;
    sw::scenes::Load("Level2");
    Frames(2);
    Tap("Tool-1");
    for (int i = 0; i < 9; ++i) {
        Seconds(3);
        Tap("cut-0");
        EXPECT_FALSE(Hand().onInTree()) << "stitch " << i;
    }
    // Cut 0 is stitched: the next wait shows the needle's next cut.
    Seconds(5.5);
    ASSERT_TRUE(Hand().onInTree());
    ExpectHandAt("cut-1");
}

// Level 5's stomach pop-up: the big knife goes round the circle from its handle.
TEST_F(Hints, TheStomachPopupShowsTheBigKnifeRound) {
    CommonManager::processNo = 0;
    sw::scenes::Load("Level5");
    Frames(2);
    auto* level = Named("Level").Get<Level5>();
    ASSERT_NE(level, nullptr);
    level->knifeID = 3;
    level->openProcess1Popup();
    Seconds(5.5);
    ASSERT_TRUE(Hand().onInTree());
    ExpectHandAt("Tool-0");
    Tap("Tool-0");
    Seconds(5.5);
    ASSERT_TRUE(Hand().onInTree());
    ExpectFingerBetween("bigknife-0", "round-0");
}

}  // namespace

// The scene-object helpers: permutations, sums, hit tests, the two opacities and the tweens.
#include "game/core/extension_methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/guard.h"
#include "platform/reflect/registry.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphics.h"

namespace {

using EM = ExtensionMethods;
using gametest::GameTest;
using sw::Vec3;

// Runs the static helpers on nodes of a fresh world and reads the result back from the nodes'
// transforms, groups and images. The tween tests start a motion, step simulated frames, then
// compare the resting value exactly or a value on the way with a tolerance. This listener stands
// at the far end of the tween callbacks: it records -1 for a call without an argument and the
// number itself otherwise, so one list shows which callbacks came, how often and in what order.
struct Listener : sw::Behaviour {
    std::vector<int> got;
    void Arrived() { got.push_back(-1); }
    void ArrivedWith(int n) { got.push_back(n); }
};

class HelpersTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The callbacks are handed to moveTo and scaleTo as strings, so the methods have to be
        // registered under exactly these names.
        sw::Register<Listener>("HelpersListener", [](auto& t) {
            t.Method("Arrived", &Listener::Arrived);
            t.Method("ArrivedWith", &Listener::ArrivedWith);
        });
    }
    sw::Node* At(const std::string& name, Vec3 p) {
        auto* go = Make(name);
        go->place().setPosition(p);
        return go;
    }
};

TEST_F(HelpersTest, GenerateRandArrayFillsAllOrOnlyThePrefix) {
    // The order is random, so each result is sorted before comparing, and repeated runs make a
    // lucky pass unlikely. The filler 7 lies outside 0 to 4, so a slot that was not written shows
    // up.
    for (int run = 0; run < 20; ++run) {
        std::array<int, 5> a{7, 7, 7, 7, 7};
        EM::GenerateRandArray(a, 0);
        auto all = a;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (std::array<int, 5>{0, 1, 2, 3, 4}));

        std::array<int, 5> b{7, 7, 7, 7, 7};
        // A count of 3 puts 0, 1 and 2 in the first three slots, while the count of 0 above means
        // the whole array.
        EM::GenerateRandArray(b, 3);
        std::array<int, 3> head{b[0], b[1], b[2]};
        std::sort(head.begin(), head.end());
        EXPECT_EQ(head, (std::array<int, 3>{0, 1, 2}));
        EXPECT_EQ(b[3], 7);
        EXPECT_EQ(b[4], 7);
    }
    std::array<int, 2> small{};
    EXPECT_THROW(EM::GenerateRandArray(small, 3), sw::IndexOutOfRange);
}

TEST_F(HelpersTest, ShuffleArrayKeepsTheValues) {
    bool moved = false;
    for (int run = 0; run < 40; ++run) {
        // The repeated 7 checks that duplicates survive, and the 1 starts last in each run so that
        // any move of it can be seen.
        std::vector<int> v{7, 7, 1};
        auto out = EM::ShuffleArray(v);
        // The same data pointer means the shuffle works in place and returns no copy.
        EXPECT_EQ(out.data(), v.data());
        EXPECT_EQ(std::count(v.begin(), v.end(), 7), 2);
        EXPECT_EQ(std::count(v.begin(), v.end(), 1), 1);
        moved = moved || v.back() != 1;
    }
    EXPECT_TRUE(moved) << "forty shuffles all left the 1 at the end";
}

TEST_F(HelpersTest, SumsOverArrays) {
    ObjectRefs objs;
    for (float a : {1.f, 1.f, 0.5f}) {
        auto* go = Make("g");
        go->Add<sw::ui::Group>()->alpha = a;
        objs.push_back(go);
    }
    EXPECT_FLOAT_EQ(EM::getAlpha(objs), 2.5f);
    EXPECT_EQ(EM::getAlpha(ObjectRefs{}), 0);

    auto* a = Make("a");
    auto* b = Make("b");
    b->place().setOwnScale({2, 2, 1});
    // The sum goes axis by axis over own scales: 1 + 2, 1 + 2 and 1 + 1, as a new node starts at
    // scale 1.
    EXPECT_EQ(EM::GetScale(ObjectRefs{a, b}), (Vec3{3, 3, 2}));
    EXPECT_EQ(EM::GetScale(ObjectRefs{}), (Vec3{0, 0, 0}));
}

TEST_F(HelpersTest, CheckHitIsAStrictBoxAndIgnoresDepth) {
    struct Case {
        Vec3 obj;
        bool hit;
    };
    // The 1 and 0.5 passed below are half sizes measured from the target's centre. An offset of
    // 0.99 by 0.49 is inside, while exactly 1 or exactly 0.5 is already a miss, on the negative
    // side too.
    const Case cases[] = {
        {{0, 0, 0}, true},     {{0.99f, 0.49f, 0}, true}, {{1, 0, 0}, false},
        {{0, 0.5f, 0}, false}, {{-1, 0, 0}, false},       {{0.5f, -0.2f, 500}, true},
    };
    auto* target = At("target", {0, 0, 0});
    for (const auto& c : cases) {
        auto* obj = At("obj", c.obj);
        EXPECT_EQ(EM::CheckHit(obj, target, 1, 0.5f), c.hit)
            << c.obj.x << "," << c.obj.y << "," << c.obj.z;
    }
    EXPECT_FLOAT_EQ(EM::getDistance(At("p", {3, 4, 0}), target), 5);
}

TEST_F(HelpersTest, VisibleObjHidesFromSightAndPointerEnableDragOnlyFromPointer) {
    auto* go = Make("Item");
    EXPECT_THROW(EM::VisibleObj(go, false), sw::MissingReference) << "needs group settings already";
    // Unlike VisibleObj, this call adds the missing group itself, and the new group starts fully
    // opaque.
    EM::EnableDrag(go, false);
    auto* g = go->Get<sw::ui::Group>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->alpha, 1);
    EXPECT_FALSE(g->interactable);
    EXPECT_FALSE(g->takesPointer);

    // A value that neither helper sets by itself, so an overwrite would be noticed.
    g->alpha = 0.3f;
    EM::EnableDrag(go, true);
    EXPECT_EQ(g->alpha, 0.3f) << "EnableDrag leaves the group alpha";
    EXPECT_TRUE(g->takesPointer);

    EM::VisibleObj(go, false);
    EXPECT_EQ(g->alpha, 0);
    EXPECT_FALSE(g->interactable);
    EXPECT_FALSE(g->takesPointer);
    // Hiding works through the group alone, so the node stays on and its scripts are not switched
    // off with it.
    EXPECT_TRUE(go->on());
    EM::VisibleObj(go, true);
    EXPECT_EQ(g->alpha, 1);
    EXPECT_TRUE(g->interactable);
    EXPECT_TRUE(g->takesPointer);
}

TEST_F(HelpersTest, PopUpSnapsToTheStartThenSpringsToTheEnd) {
    auto* go = Make("Btn");
    EM::popUp(go, 0, 1, 0.5f);
    EXPECT_EQ(go->place().ownScale(), (Vec3{0, 0, 0}));
    float peak = 0;
    // Thirty frames are the full 0.5 s. The overshoot lies somewhere in between, so the scale is
    // sampled after each frame, and the last one has to land on exactly 1.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        peak = std::max(peak, go->place().ownScale().x);
    }
    EXPECT_GT(peak, 1) << "a spring overshoots";
    EXPECT_EQ(go->place().ownScale(), (Vec3{1, 1, 1}));
}

TEST_F(HelpersTest, ResetObjPosGlidesAlikeWhateverTheHideFlag) {
    for (bool hide : {true, false}) {
        auto* go = At("Tool", {1, 1, 0});
        EM::resetObjPos(go, {4, 1, 0}, hide);
        // Nine frames in, the tool is halfway from 1 to 4, at 2.5. The further 0.2 s carries it
        // past the end of the glide, where the position must be exact.
        Seconds(0.15);
        EXPECT_NEAR(go->place().position().x, 2.5f, 0.06f);
        Seconds(0.2);
        EXPECT_EQ(go->place().position(), (Vec3{4, 1, 0}));
        EXPECT_TRUE(go->on());
    }
}

TEST_F(HelpersTest, HideHandStopsTheLoopAndHides) {
    auto* hand = Make("Hand");
    EM::HideHand(hand);
    EXPECT_FALSE(hand->on()) << "no tweens: just hidden";

    auto* from = At("From", {0, 0, 0});
    auto* to = At("To", {2, 0, 0});
    EM::arrowhandAnim(hand, from, to, 1);
    EXPECT_TRUE(hand->on());
    // One pass from x 0 to 2 takes 1 s, so after 1.5 s the hand is in the middle of its second
    // pass, at 1.
    Seconds(1.5);
    EXPECT_NEAR(hand->place().position().x, 1, 0.05f) << "restarts from the start";
    EM::HideHand(hand);
    EXPECT_FALSE(hand->on());
    // Being off is not enough: a loop left behind would still be counted here.
    EXPECT_EQ(sw::tween::ActiveCount(*hand), 0);
}

TEST_F(HelpersTest, MoveToAimsAtWhereTheTargetWasAndCallsBack) {
    auto* mark = Make("Mark");
    mark->SetOn(false);
    auto* from = At("From", {0, 0, 0});
    auto* to = At("To", {1, 2, 0});
    auto* script = Make("Script");
    auto* l = script->Add<Listener>();
    EM::moveTo(mark, from, to, 0.5f, script, "ArrivedWith", 7);
    EXPECT_TRUE(mark->on());
    // The target moves away after the start, yet the mark ends at 1, 2, because the end point is
    // read when moveTo is called.
    to->place().setPosition({9, 9, 0});
    Seconds(0.6);
    EXPECT_EQ(mark->place().position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(l->got, (std::vector<int>{7}));

    EM::scaleTo(mark, 2, 2, 2, 0.25f, script, "Arrived");
    Seconds(0.3);
    EXPECT_EQ(mark->place().ownScale(), (Vec3{2, 2, 2}));
    // The 7 is still there only once, so the finished move did not call back again during the
    // scaling.
    EXPECT_EQ(l->got, (std::vector<int>{7, -1}));
}

TEST_F(HelpersTest, FadeToRunsOnRealTimeWhilePaused) {
    auto* go = Make("Glaze");
    auto* img = go->Add<sw::ui::Image>();
    go->SetOn(false);
    // With scale 0 the scaled clock stands still, so only a fade driven by unscaled time can reach
    // 1. TearDown restores the scale.
    sw::time::SetTimeScale(0);
    EM::FadeTo(go, 0, 1, 0.5f);
    EXPECT_TRUE(go->on());
    // The start value is applied by the call itself, before a frame has passed, so the image does
    // not flash at full opacity.
    EXPECT_EQ(img->renderOpacity(), 0);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(img->renderOpacity(), 1);
    auto* group = go->Add<sw::ui::Group>();
    EXPECT_EQ(group->alpha, 1) << "the group alpha is another opacity";
}

TEST_F(HelpersTest, SetSpriteSizesTheElementFromThePictureExtent) {
    auto* go = MakeUi("Patient");
    auto* img = go->Add<sw::ui::Image>();
    auto pic = Pic(200, 100);
    // The 200 by 100 picture keeps its two to one shape at 100 by 50. The last argument decides
    // whether the node is on afterwards, and the same node is returned.
    EXPECT_EQ(EM::SetSprite(go, pic, 50, false), go);
    EXPECT_EQ(img->sprite, pic);
    EXPECT_EQ(go->Get<sw::ui::Rect>()->size, (sw::Vec2{100, 50}));
    EXPECT_FALSE(go->on());
    EXPECT_THROW(EM::SetSprite(Make("Bare"), pic, 1, true), sw::MissingReference);
}

TEST_F(HelpersTest, GetMousePositionPutsTheObjectUnderThePointer) {
    auto* cam = Make("Main Camera");
    cam->place().setPosition({0, 0, -100});
    cam->Add<sw::Camera>();
    auto* go = At("Tool", {5, 5, 5});
    // Without the event system nobody takes the queued events: hand them out here.
    sw::input::PointerDown({640, 360});
    while (sw::input::NextPointerEvent()) {
    }
    EM::getMousePosition(go);
    // The pointer at 640, 360 maps to the world origin straight ahead of the camera, and the
    // node's old depth of 5 is replaced by 0.
    EXPECT_EQ(go->place().position(), (Vec3{0, 0, 0}));
    sw::input::PointerMove({740, 360});
    while (sw::input::NextPointerEvent()) {
    }
    EM::getMousePosition(go);
    // The pointer went 100 pixels to the right and the node 1 unit, so a unit is 100 pixels in
    // this view.
    EXPECT_NEAR(go->place().position().x, 1, 1e-4);
    cam->SetOn(false);
    EXPECT_THROW(EM::getMousePosition(go), sw::MissingReference) << "the camera is found anew";
}

TEST_F(HelpersTest, GroupsAndRanges) {
    auto* group = Make("Group");
    Make("c0", group);
    Make("c1", group);
    // One slot more than the group has children: the spare entry stays null. With fewer slots than
    // children the call throws, as checked below.
    ObjectRefs slots(3);
    EM::getObjectsFromGroup(slots, group);
    EXPECT_EQ(slots[1]->name(), "c1");
    EXPECT_EQ(slots[2], nullptr);
    ObjectRefs tooFew(1);
    EXPECT_THROW(EM::getObjectsFromGroup(group, tooFew), sw::IndexOutOfRange);
    EXPECT_EQ(EM::Length(group), 2);
    // The value's place in the range is (15 - 10) / (20 - 10) = 0.5. The next call gives (30 - 10)
    // / 10 = 2, scaled to 0 to 100 as 200, so values outside the range are not clamped.
    EXPECT_FLOAT_EQ(EM::SetRange(nullptr, 15, 10, 20), 0.5f);
    EXPECT_FLOAT_EQ(EM::SetRange(nullptr, 30, 10, 20, 0, 100), 200);
}

TEST_F(HelpersTest, PlayShowsAndStartsTheState) {
    auto* door = Make("Door");
    auto* ac = door->Add<sw::anim::Animator>();
    ac->states = {{"DoorOpen", {}}};
    // Both the animator and its node start switched off, so the test shows that Play turns on each
    // of them before the state can run.
    ac->setEnabled(false);
    door->SetOn(false);
    EM::Play(door, "DoorOpen", true);
    EXPECT_TRUE(door->on());
    EXPECT_TRUE(ac->enabled());
    EXPECT_EQ(ac->CurrentState(), "DoorOpen");
}

}  // namespace

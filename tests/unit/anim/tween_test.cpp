/*
 * Starts position and scale tweens on nodes, steps the world and checks where the values stand.
 * Move drives the world position and Scale the node's own scale; both advance once per frame by
 * scaled game time, and a finished tween leaves its node's active count. OnComplete ties a method
 * call on another node to a handle. Most steps are quarter seconds, which binary floating point
 * holds exactly, so expected values can be worked out by hand.
 */
#include "platform/anim/tween.h"

#include "platform/time/clock.h"

#include "tests/unit/anim/anim_fixture.h"

namespace animtest {
namespace {

using tween::Ease;
using tween::Loop;

enum class Kind { Move, Scale };

// Reads back the quantity that Begin's tween of the same kind drives, so one test body serves
// both.
Vec3 Value(Node& go, Kind k) {
    return k == Kind::Move ? go.place().position() : go.place().ownScale();
}
tween::Handle Begin(Node& go, Kind k, Vec3 to, float s, Ease e = Ease::Linear,
                    Loop l = Loop::Once) {
    return k == Kind::Move ? tween::Move(go, to, s, e, l) : tween::Scale(go, to, s, e, l);
}

class Tweens : public AnimTest {};
class TweenKinds : public AnimTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(TweenKinds, LinearPassesTheMidpointAtHalfTimeAndEndsExactly) {
    Node* go = Make("go");
    Kind k = GetParam();
    Vec3 from = Value(*go, k), to{3, -2, 1};
    Begin(*go, k, to, 1.f);
    Frames(2, 0.25);
    EXPECT_EQ(Value(*go, k), Vec3::Lerp(from, to, 0.5f));
    Frames(2, 0.25);
    EXPECT_EQ(Value(*go, k), to);
    // A finished tween is removed, and the extra frame below shows that nothing writes to the node
    // afterwards.
    EXPECT_EQ(tween::ActiveCount(*go), 0);
    Frames(1, 0.25);
    EXPECT_EQ(Value(*go, k), to);
}

TEST_P(TweenKinds, SpringOvershootsThenSettlesExactlyOnTheEnd) {
    Node* go = Make("go");
    Kind k = GetParam();
    // A new node's scale is already 1, the target, so without this the scale would have no
    // distance to spring over.
    if (k == Kind::Scale) go->place().setOwnScale({0, 0, 0});
    Begin(*go, k, {1, 1, 1}, 0.5f, Ease::Spring);
    float highest = 0;
    // 30 steps of 1/60 s cover the 0.5 s tween. The peak is gathered on the way because the end
    // value alone would not show the overshoot.
    for (int i = 0; i < 30; ++i) {
        World::Get().Step(1 / 60.);
        highest = std::max(highest, Value(*go, k).x);
    }
    EXPECT_GT(highest, 1.05f);
    EXPECT_EQ(Value(*go, k), Vec3(1, 1, 1));
    EXPECT_EQ(tween::ActiveCount(*go), 0);
}

INSTANTIATE_TEST_SUITE_P(Anim, TweenKinds, ::testing::Values(Kind::Move, Kind::Scale),
                         [](const auto& i) { return i.param == Kind::Move ? "Move" : "Scale"; });

TEST_F(Tweens, SpringCurveStartsAtZeroEndsAtOneAndDipsBelowOnceOver) {
    EXPECT_EQ(tween::Evaluate(Ease::Spring, 0), 0.f);
    EXPECT_EQ(tween::Evaluate(Ease::Spring, 1), 1.f);
    EXPECT_GT(tween::Evaluate(Ease::Spring, 1 / 3.f), 1.f);
    EXPECT_LT(tween::Evaluate(Ease::Spring, 2 / 3.f), 1.f);
}

TEST_F(Tweens, MoveWorksInWorldSpaceUnderAMovedParent) {
    Node* parent = Make("parent");
    parent->place().setOwnPosition({10, 0, 0});
    parent->place().setOwnScale({2, 2, 2});
    Node* child = Make("child", parent);
    tween::Move(*child, {1, 1, 0}, 0.5f);
    Frames(3, 0.25);
    Vec3 p = child->place().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
}

// These tweens are made between frames, so the next frame advances them by its full 0.25 s. A
// duration of zero lands on the target in that frame.
TEST_F(Tweens, StartsAtOnceAndAZeroSecondTweenEndsAtTheNextFrame) {
    Node* a = Make("a");
    Node* b = Make("b");
    tween::Move(*a, {1, 0, 0}, 1.f);
    tween::Move(*b, {5, 0, 0}, 0.f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(a->place().position().x, 0.25f);
    EXPECT_EQ(b->place().position(), Vec3(5, 0, 0));
}

// A tween made during a frame's updates has had no time yet when that frame's tweens advance.
struct StartsTween : Behaviour {
    void OnStart() override { tween::Move(node(), {1, 0, 0}, 1.f); }
};

TEST_F(Tweens, ATweenMadeInAnUpdateTakesItsFirstStepNextFrame) {
    Make("go")->Add<StartsTween>();
    Frames(1, 0.25);
    EXPECT_EQ(Find("go")->place().position().x, 0.f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(Find("go")->place().position().x, 0.25f);
}

// A loop mode, the number of 0.25 s frames to run over a 1 s tween, and the share of the distance
// expected then. Restart after 9 steps is at 2.25 s, so 0.25 into the third cycle; PingPong after
// 7 is at 1.75 s, on the way back with 2 - 1.75 = 0.25 left.
struct LoopCase {
    const char* name;
    Loop loop;
    int quarterSteps;
    float expectFraction;
};
const LoopCase kLoops[] = {
    {"RestartJustBeforeEnd", Loop::Restart, 3, 0.75f},
    {"RestartWrapsToStart", Loop::Restart, 4, 0.f},
    {"RestartThirdCycle", Loop::Restart, 9, 0.25f},
    {"PingPongAtFarEnd", Loop::PingPong, 4, 1.f},
    {"PingPongOnWayBack", Loop::PingPong, 7, 0.25f},
    {"PingPongBackAtStart", Loop::PingPong, 8, 0.f},
    {"PingPongSecondOutbound", Loop::PingPong, 10, 0.5f},
};

class TweenLoops : public AnimTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, EndlessTweensKeepCycling) {
    Node* go = Make("go");
    tween::Move(*go, {4, 0, 0}, 1.f, Ease::Linear, GetParam().loop);
    Frames(GetParam().quarterSteps, 0.25);
    EXPECT_FLOAT_EQ(go->place().position().x, 4 * GetParam().expectFraction);
    // An endless tween stays active however many cycles it has run.
    EXPECT_EQ(tween::ActiveCount(*go), 1);
}

INSTANTIATE_TEST_SUITE_P(Anim, TweenLoops, ::testing::ValuesIn(kLoops),
                         [](const auto& i) { return i.param.name; });

TEST_F(Tweens, KillAllStopsTheObjectWhereItIsAndLeavesChildrenRunning) {
    Node* hand = Make("hand");
    Node* child = Make("child", hand);
    tween::Move(*hand, {4, 0, 0}, 1.f, Ease::Linear, Loop::Restart);
    tween::Scale(*hand, {3, 3, 3}, 1.f);
    tween::Scale(*child, {2, 2, 2}, 1.f);
    Frames(2, 0.25);
    // At 0.5 s the hand is half way in both tweens: x = 2 of 4, and scale 2 between 1 and 3. Both
    // must freeze there, while the child's own tween runs on to its end.
    tween::KillAll(*hand);
    EXPECT_EQ(tween::ActiveCount(*hand), 0);
    Vec3 stoppedAt = hand->place().position();
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(stoppedAt.x, 2.f);
    EXPECT_EQ(hand->place().position(), stoppedAt);
    EXPECT_EQ(hand->place().ownScale(), Vec3(2, 2, 2));
    EXPECT_EQ(child->place().ownScale(), Vec3(2, 2, 2));  // reached its own end
}

TEST_F(Tweens, KillAllOnAnObjectWithoutTweensDoesNothing) {
    Node* go = Make("go");
    tween::KillAll(*go);
    EXPECT_EQ(tween::ActiveCount(*go), 0);
    EXPECT_TRUE(Errors().empty());
}

// One completion call: without an argument the method is called bare, with one the integer is
// passed along. expect is the text the Recorder should have noted.
struct CompletionCase {
    const char* name;
    std::optional<int> arg;
    const char* method;
    const char* expect;
};
const CompletionCase kCompletions[] = {
    {"NoArgument", std::nullopt, "Done", "done"},
    {"IntegerArgument", 7, "DoneWith", "done 7"},
};

class TweenCompletion : public AnimTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(TweenCompletion, IsCalledOnceWhenTheTweenEnds) {
    Node* go = Make("go");
    auto* rec = Make("script")->Add<Recorder>();
    auto h = tween::Scale(*go, {2, 2, 2}, 0.5f);
    tween::OnComplete(h, &rec->node(), GetParam().method, GetParam().arg);
    Frames(1, 0.25);
    EXPECT_TRUE(rec->got.empty());
    Frames(1, 0.25);
    EXPECT_EQ(go->place().ownScale(), Vec3(2, 2, 2));
    // Frames after the end would show a repeated call as a second entry in the list.
    Frames(3, 0.25);
    EXPECT_EQ(rec->got, std::vector<std::string>{GetParam().expect});
}

INSTANTIATE_TEST_SUITE_P(Anim, TweenCompletion, ::testing::ValuesIn(kCompletions),
                         [](const auto& i) { return i.param.name; });

// The first tween reaches its far end again and again without finishing, and the second is killed
// half way; neither counts as complete.
TEST_F(Tweens, EndlessAndStoppedTweensMakeNoCompletionCall) {
    Node* a = Make("a");
    Node* b = Make("b");
    auto* rec = Make("script")->Add<Recorder>();
    tween::OnComplete(tween::Move(*a, {1, 0, 0}, 0.25f, Ease::Linear, Loop::PingPong), &rec->node(),
                      "Done");
    tween::OnComplete(tween::Move(*b, {1, 0, 0}, 0.5f), &rec->node(), "Done");
    Frames(1, 0.25);
    tween::KillAll(*b);
    Frames(8, 0.25);
    EXPECT_TRUE(rec->got.empty());
}

TEST_F(Tweens, ACompletionCallMayStartTheNextTween) {
    struct Chain : Behaviour {
        void Next() { tween::Move(node(), {0, 0, 0}, 0.5f); }
    };
    // The completion call finds its method by name, so the type and its Next method have to be
    // registered first.
    Register<Chain>("AnimChain", [](auto& t) { t.Method("Next", &Chain::Next); });
    Node* go = Make("go");
    go->Add<Chain>();
    tween::OnComplete(tween::Move(*go, {2, 0, 0}, 0.5f), go, "Next");
    Frames(2, 0.25);
    // The second frame ends the first tween and calls Next. The new tween is active but has had no
    // time yet, so x is still exactly 2.
    EXPECT_EQ(go->place().position().x, 2.f);
    EXPECT_EQ(tween::ActiveCount(*go), 1);
    Frames(3, 0.25);
    EXPECT_EQ(go->place().position().x, 0.f);
}

// A tween ends with its node, but losing only the node to be called must not stop it: mover still
// reaches its target and the call is dropped without an error.
TEST_F(Tweens, TweensOfADestroyedObjectOrTargetDieQuietly) {
    Node* doomed = Make("doomed");
    Node* mover = Make("mover");
    auto* rec = Make("script")->Add<Recorder>();
    tween::Move(*doomed, {1, 0, 0}, 1.f, Ease::Linear, Loop::Restart);
    tween::OnComplete(tween::Move(*mover, {1, 0, 0}, 0.5f), &rec->node(), "Done");
    Frames(1, 0.25);
    Destroy(doomed);
    Destroy(&rec->node());
    Frames(4, 0.25);
    EXPECT_EQ(mover->place().position(), Vec3(1, 0, 0));
    EXPECT_EQ(tween::ActiveCount(*mover), 0);
    EXPECT_TRUE(Errors().empty());
}

// If each install added its own frame hook, the tween would move 0.5 in this frame instead of
// 0.25.
TEST_F(Tweens, InstallingAgainDoesNotAdvanceTwicePerFrame) {
    tween::InstallTweens();
    tween::InstallTweens();
    Node* go = Make("go");
    tween::Move(*go, {1, 0, 0}, 1.f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(go->place().position().x, 0.25f);
}

// The old node is gone after the reset, so only the fresh one may be used. Its tween also shows
// that frames still advance tweens in the new world.
TEST_F(Tweens, AResetWorldStartsWithNoTweens) {
    Node* go = Make("go");
    tween::Move(*go, {1, 0, 0}, 1.f, Ease::Linear, Loop::Restart);
    World::Reset();
    Node* fresh = Make("fresh");
    EXPECT_EQ(tween::ActiveCount(*fresh), 0);
    tween::Move(*fresh, {1, 0, 0}, 1.f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(fresh->place().position().x, 0.25f);
}

TEST_F(Tweens, FollowScaledGameTime) {
    Node* go = Make("go");
    time::SetTimeScale(0.5f);
    tween::Move(*go, {1, 0, 0}, 1.f);
    // Two frames of 0.25 s at half speed make 0.25 s of game time.
    Frames(2, 0.25);
    // The scale is global rather than part of the node, so it is put back before the test ends.
    time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(go->place().position().x, 0.25f);
}

}  // namespace
}  // namespace animtest

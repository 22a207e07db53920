/*
 * Plays keyframe clips through Animator and checks what they do to a node tree. Tests write clip
 * JSON into a temporary folder, build a door with a Left and a Right child and one state per clip,
 * call Play and step frames, then read the nodes' placement, graphics and the collected errors. A
 * clip has to be on disk before the Play or the frame that needs it, and its name must not be used
 * twice, since loaded clips outlive a single test. The later fixtures run the same door on the
 * game's own clips and on scene files that declare the states.
 */
#include "platform/anim/animator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/assets.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "tests/unit/anim/anim_fixture.h"

namespace animtest {
namespace {

namespace fs = std::filesystem;
using anim::Animator;

// Test clips live in a folder of their own, searched after the game's assets. Names are unique
// per test because clips are cached per file for the whole run.
const std::string& ClipDir() {
    // The lambda runs once, on the first call, so the folder exists before anyone gets its path.
    static const std::string dir = [] {
        std::string root = ::testing::TempDir() + "anim_clips";
        fs::create_directories(root + "/anim");
        return root;
    }();
    return dir;
}

// The stream is a temporary that is closed at the end of the statement, so the text is fully on
// disk before a following Play reads it. The name is also the state name that Door gives the clip.
void WriteClip(const std::string& name, const std::string& text) {
    std::ofstream(ClipDir() + "/anim/" + name + ".json") << text;
}

class Animators : public AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        if (const char* game = std::getenv("SW_ASSETS"))
            assets::SetRoot(game);
        else
            assets::SetRoot(assets::Root());  // drops roots added by earlier tests
        // Has to follow SetRoot, which drops added roots; in the other order the test clips would
        // not be found.
        assets::AddRoot(ClipDir());
    }
    // A door with two leaves and an animator with the given states (state name = clip name).
    Animator* Door(std::vector<std::string> clips) {
        door = Make("Door");
        left = Make("Left", door);
        right = Make("Right", door);
        auto* a = door->Add<Animator>();
        // The children's names are what a curve's "path" refers to; a curve without a path drives
        // the door node itself.
        for (auto& c : clips) a->states.push_back({c, AnimClipRef{c, ""}});
        return a;
    }
    Node* door = nullptr;
    Node* left = nullptr;
    Node* right = nullptr;
};

// No frame is stepped here: Play changes the current state at once, and before the first Play the
// state name is empty. A clip with an empty curve list is valid and writes no error.
TEST_F(Animators, PlaySetsTheCurrentState) {
    WriteClip("T_StateA", R"({"curves": []})");
    WriteClip("T_StateB", R"({"curves": []})");
    Animator* a = Door({"T_StateA", "T_StateB"});
    EXPECT_EQ(a->CurrentState(), "");
    a->Play("T_StateA");
    EXPECT_TRUE(a->IsInState("T_StateA"));
    a->Play("T_StateB");
    EXPECT_EQ(a->CurrentState(), "T_StateB");
    EXPECT_FALSE(a->IsInState("T_StateA"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Animators, AClipMovesAChildAndEndsOnItsLastKey) {
    WriteClip(
        "T_Slide",
        R"({"curves": [{"path": "Left", "property": "position.x", "keys": [[0, 0], [1, -2]]}]})");
    Animator* a = Door({"T_Slide"});
    // The start differs from the clip's first key (x = 0), so the first check proves that the clip
    // overwrote x, while y = 1 must survive because no curve names it.
    left->place().setOwnPosition({5, 1, 0});
    a->Play("T_Slide");
    Frames(1, 0.25);  // the frame of Play shows the start
    EXPECT_EQ(left->place().ownPosition(), Vec3(0, 1, 0));
    // Two more frames bring the clip to 0.5 s, half way from 0 to -2. The next four would reach
    // 1.5 s, past the last key at 1 s, so the value stays at -2 and the state remains current.
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(left->place().ownPosition().x, -1.f);
    Frames(4, 0.25);
    EXPECT_EQ(left->place().ownPosition(), Vec3(-2, 1, 0));
    EXPECT_EQ(right->place().ownPosition(), Vec3(0, 0, 0));
    EXPECT_TRUE(a->IsInState("T_Slide"));
}

TEST_F(Animators, PlayFromANormalisedTime) {
    WriteClip("T_Half", R"({"curves": [{"property": "scale.x", "keys": [[0, 0], [2, 4]]}]})");
    Animator* a = Door({"T_Half"});
    // The start is a fraction of the clip's length, not seconds: 0.5 of 2 s is 1 s, where the
    // curve from 0 to 4 stands at 2. The frame after Play shows that point without advancing.
    a->Play("T_Half", 0, 0.5f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(door->place().ownScale().x, 2.f);
}

TEST_F(Animators, ALoopingClipWraps) {
    WriteClip("T_Loop",
              R"({"loop": true, "curves": [{"property": "scale.x", "keys": [[0, 1], [1, 2]]}]})");
    Animator* a = Door({"T_Loop"});
    a->Play("T_Loop");
    Frames(6, 0.25);  // 1.25 s in
    // The time wraps by the clip's length of 1 s, 1.25 - 1 = 0.25, and the scale is 1 + 0.25. A
    // clip that did not loop would stand at 2.
    EXPECT_FLOAT_EQ(a->StateTime(), 0.25f);
    EXPECT_FLOAT_EQ(door->place().ownScale().x, 1.25f);
}

TEST_F(Animators, UnknownStateWritesOneErrorAndKeepsTheCurrentOne) {
    WriteClip("T_Known", R"({"curves": []})");
    Animator* a = Door({"T_Known"});
    a->Play("T_Known");
    a->Play("Nope");
    // ASSERT rather than EXPECT, because the next line indexes the list.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Nope"), std::string::npos);
    EXPECT_EQ(a->CurrentState(), "T_Known");
}

// Time spent disabled is lost, not caught up. Two frames give 0.25 s (the first shows the start),
// two disabled ones add nothing, and the first frame after enabling adds 0.25 s to make 0.5,
// without starting over.
TEST_F(Animators, ADisabledAnimatorDoesNotAdvance) {
    WriteClip("T_Paused", R"({"curves": [{"property": "position.x", "keys": [[0, 0], [1, 1]]}]})");
    Animator* a = Door({"T_Paused"});
    a->Play("T_Paused");
    Frames(2, 0.25);
    a->setEnabled(false);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(door->place().ownPosition().x, 0.25f);
    a->setEnabled(true);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(door->place().ownPosition().x, 0.5f);
}

TEST_F(Animators, DefaultStatePlaysOnStart) {
    WriteClip("T_Default", R"({"curves": [{"property": "position.y", "keys": [[0, 3]]}]})");
    Animator* a = Door({"T_Default"});
    // Set before the first frame, since that is when the default state is started. The single key
    // at time 0 gives 3 at any later time.
    a->defaultState = "T_Default";
    Frames(1, 0.25);
    EXPECT_TRUE(a->IsInState("T_Default"));
    EXPECT_EQ(door->place().ownPosition().y, 3.f);
}

TEST_F(Animators, AlphaColourRotationAndSteppedActiveFlag) {
    WriteClip("T_Looks", R"({"curves": [
        {"path": "Left", "property": "alpha", "keys": [[0, 1], [1, 0]]},
        {"path": "Right", "property": "color.g", "keys": [[0, 1], [1, 0]]},
        {"path": "Right", "property": "rotation.z", "keys": [[0, 0], [1, 90]]},
        {"path": "Right", "property": "scale.y", "interpolation": "step", "keys": [[0, 1], [0.75, 3]]},
        {"path": "Left", "property": "active", "keys": [[0, 1], [0.9, 0]]}]})");
    Animator* a = Door({"T_Looks"});
    // Colour curves need an Image on their target, so the test adds one. It adds no Group to Left,
    // yet one is expected there once the alpha curve has played.
    right->Add<ui::Image>();
    a->Play("T_Looks");
    Frames(3, 0.25);  // 0.5 s in
    ASSERT_NE(left->Get<ui::Group>(), nullptr);
    EXPECT_FLOAT_EQ(left->Get<ui::Group>()->alpha, 0.5f);
    EXPECT_FLOAT_EQ(right->Get<ui::Image>()->color.g, 0.5f);
    EXPECT_NEAR(right->place().ownAngles().z, 45.f, 1e-3);
    // The stepped scale holds its first key until 0.75 s. The active curve asks for no
    // interpolation, and a linear blend would already be down to about 0.44 here, but the node
    // must stay on until the key at 0.9 s.
    EXPECT_EQ(right->place().ownScale().y, 1.f);
    EXPECT_TRUE(left->on());
    Frames(2, 0.25);  // 1 s in
    EXPECT_EQ(right->place().ownScale().y, 3.f);
    EXPECT_FALSE(left->on());
    EXPECT_TRUE(Errors().empty());
}

// Curves fail one by one: the absent child and the absent image give one error each, in curve
// order, and the third curve still moves Right.
TEST_F(Animators, MissingChildOrImageIsReportedAndTheRestStillPlays) {
    WriteClip("T_Partial", R"({"curves": [
        {"path": "Ghost", "property": "position.x", "keys": [[0, 9]]},
        {"path": "Left", "property": "color.r", "keys": [[0, 0]]},
        {"path": "Right", "property": "position.x", "keys": [[0, 7]]}]})");
    Animator* a = Door({"T_Partial"});
    a->Play("T_Partial");
    Frames(1, 0.25);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Ghost"), std::string::npos);
    EXPECT_NE(errors[1].find("image"), std::string::npos);
    EXPECT_EQ(right->place().ownPosition().x, 7.f);
}

// One broken clip file. The name becomes both the test's suffix, so it may hold only letters,
// digits and underscores, and part of the clip's file name; says is a fragment that the error must
// contain.
struct BadClip {
    const char* name;
    const char* text;
    const char* says;
};
const BadClip kBadClips[] = {
    {"NotJson", "{curves: ", "not valid JSON"},
    {"NoCurves", R"({"loop": false})", "curves"},
    {"UnknownProperty", R"({"curves": [{"property": "wobble", "keys": [[0, 1]]}]})", "wobble"},
    {"KeysOutOfOrder", R"({"curves": [{"property": "scale.x", "keys": [[1, 1], [0, 2]]}]})",
     "ascending"},
    {"KeyNotAPair", R"({"curves": [{"property": "scale.x", "keys": [[1]]}]})", "[time, value]"},
    {"NoKeys", R"({"curves": [{"property": "scale.x", "keys": []}]})", "keys"},
    {"BadInterpolation",
     R"({"curves": [{"property": "scale.x", "interpolation": "cubic", "keys": [[0, 1]]}]})",
     "interpolation"},
    {"InterpolationNotText",
     R"({"curves": [{"property": "scale.x", "interpolation": 3, "keys": [[0, 1]]}]})",
     "interpolation must be"},
    {"KeyBeyondFloat", R"({"curves": [{"property": "scale.x", "keys": [[0, 1e300]]}]})",
     "numbers in float's range"},
    {"LengthBeyondFloat",
     R"({"length": -1e300, "curves": [{"property": "scale.x", "keys": [[0, 1]]}]})",
     "\"length\" must be"},
};

class MalformedClips : public Animators, public ::testing::WithParamInterface<BadClip> {};

// Two Plays with two frames between them must leave a single error that names the file and the
// fault. The untouched scale shows that no part of a refused clip is applied.
TEST_P(MalformedClips, WriteOneClearErrorAndAnimateNothing) {
    std::string name = std::string("T_Bad") + GetParam().name;
    WriteClip(name, GetParam().text);
    Animator* a = Door({name});
    a->Play(name);
    Frames(2, 0.25);
    a->Play(name);  // the failure is remembered, not reported again
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(name + ".json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().says), std::string::npos) << errors[0];
    EXPECT_EQ(door->place().ownScale(), Vec3(1, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Anim, MalformedClips, ::testing::ValuesIn(kBadClips),
                         [](const auto& i) { return i.param.name; });

// Play reports the missing file itself; no frame has to pass.
TEST_F(Animators, AStateWhoseClipFileIsMissingSaysSo) {
    Animator* a = Door({"T_NoSuchFile"});
    a->Play("T_NoSuchFile");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("T_NoSuchFile"), std::string::npos);
}

// The game's own clips: every file parses, and the door ends open or closed as named.
class GameClips : public Animators {
  protected:
    void SetUp() override {
        Animators::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests below can rely on
        // assets::Root() being the game's folder.
        if (!std::getenv("SW_ASSETS"))
            FAIL() << "SW_ASSETS names the game's asset folder (ctest sets it)";
    }
};

TEST_F(GameClips, EveryClipFileIsValid) {
    int n = 0;
    for (auto& e : fs::directory_iterator(assets::Root() + "/anim")) {
        if (e.path().extension() != ".json") continue;
        ++n;
        EXPECT_NE(anim::LoadClip(e.path().stem().string(), e.path().string()), nullptr) << e.path();
    }
    // Without a lower bound, a folder with no clips would pass, as the loop would check nothing.
    EXPECT_GE(n, 15);
}

TEST_F(GameClips, DoorCloseEndsClosedAndDoorOpenEndsOpen) {
    Animator* a = Door({"DoorOpen", "DoorClose"});
    a->Play("DoorClose");
    // The first frame shows the start, so five frames play one second of the clip.
    Frames(5, 0.25);
    float closedLeft = left->place().ownPosition().x,
          closedRight = right->place().ownPosition().x;
    a->Play("DoorOpen");
    Frames(5, 0.25);
    // Opening moves the leaves apart, Left towards smaller x and Right towards larger, each by
    // more than 600 from its closed place.
    EXPECT_LT(left->place().ownPosition().x, closedLeft - 600);
    EXPECT_GT(right->place().ownPosition().x, closedRight + 600);
    EXPECT_FLOAT_EQ(closedRight - closedLeft, 640.f);  // two 640 px leaves that meet
}

// One scene file case: states is a JSON array pasted as it stands into the Animator component, and
// error is a fragment of the expected message.
struct SceneCase {
    const char* name;
    const char* states;
    const char* error;  // "" when the scene loads
};
const SceneCase kScenes[] = {
    {"Loads", R"([{"name": "Open", "clip": "DoorOpen"}])", ""},
    {"StateWithoutClip", R"([{"name": "Open"}])", "state {name, clip}"},
    {"MissingClipFile", R"([{"name": "Open", "clip": "NoSuchClip"}])", "NoSuchClip"},
};

// Built on GameClips because the scenes name DoorOpen, which this file never writes itself.
class AnimatorScenes : public GameClips, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(AnimatorScenes, StatesAreReadFromSceneFiles) {
    std::string path = ClipDir() + "/scene_" + GetParam().name + ".json";
    std::ofstream(path)
        << R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "states": )"
        << GetParam().states << R"(, "defaultState": "Open"}],
        "children": [{"name": "Left"}, {"name": "Right"}]}]})";
    std::vector<Node*> roots;
    std::string error = scenefile::Build(path, World::Get().NewScene("t", -1), roots);
    // A non-empty fragment means that the build has to fail, so the test ends here, before it
    // would use roots[0].
    if (*GetParam().error) {
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
        return;
    }
    ASSERT_EQ(error, "");
    World::Get().Place(roots[0]);
    // Play is never called: the scene's defaultState has to start "Open" by itself, and after one
    // second of clip time the left leaf is fully open.
    Frames(5, 0.25);
    EXPECT_TRUE(roots[0]->Get<Animator>()->IsInState("Open"));
    EXPECT_FLOAT_EQ(roots[0]->Find("Left")->place().ownPosition().x, -960.f);
}

INSTANTIATE_TEST_SUITE_P(Anim, AnimatorScenes, ::testing::ValuesIn(kScenes),
                         [](const auto& i) { return i.param.name; });

}  // namespace
}  // namespace animtest

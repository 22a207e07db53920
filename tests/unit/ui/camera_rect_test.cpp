/*
 * Checks how window points map to world points, which camera counts as the main one, and where
 * anchored rectangles end up. Tables of cases feed parameterized tests: a screen case is mapped to
 * the world and back, a camera change is a function run between two lookups, and an anchor case
 * sets an offset and reads the position it gives. The numbers rest on 100 reference pixels per
 * world unit, with y down on the screen and up in the world. The last tests write a scene file,
 * build it and check the tree or the error.
 */
#include <cmath>
#include <fstream>

#include "platform/render/viewport.h"
#include "platform/scene/scene_file.h"
#include "tests/unit/ui/ui_fixture.h"

namespace uitest {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

struct ScreenCase {
    int windowW, windowH;
    Vec2 window;
    Vec3 world;  // at depth 100, camera at (0, 0, -100)
};

// 1000 x 1000: the 16:9 picture is 1000 x 562.5, with bars of 218.75 above and below.
const ScreenCase kScreenCases[] = {
    {1280, 720, {640, 360}, {0, 0, 0}},           {1280, 720, {0, 0}, {-6.4f, 3.6f, 0}},
    {1280, 720, {1280, 720}, {6.4f, -3.6f, 0}},   {1000, 1000, {500, 500}, {0, 0, 0}},
    {1000, 1000, {0, 218.75f}, {-6.4f, 3.6f, 0}}, {1000, 1000, {1000, 781.25f}, {6.4f, -3.6f, 0}},
    {2560, 720, {640, 360}, {-6.4f, 0, 0}},  // bars left and right: 640 px each
};

class ScreenToWorld : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenToWorld, MapsThroughTheLetterboxAndBack) {
    const auto& c = GetParam();
    // The viewport has to be set before the mapping, which takes the picture's size and bars from
    // it. At 1000 x 1000 the picture is scaled by 1000 / 1280, so window x 1000 is reference x
    // 1280 and world x 6.4.
    ui::SetViewport(render::Viewport::Fit(c.windowW, c.windowH));
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    ExpectNear(cam->ScreenToWorld({c.window.x, c.window.y, 100}), c.world);
    Vec3 back = cam->WorldToScreen(c.world);
    ExpectNear(back, {c.window.x, c.window.y, 100});
}

INSTANTIATE_TEST_SUITE_P(Ui, ScreenToWorld, ::testing::ValuesIn(kScreenCases));

TEST_F(UiTest, CameraPlaceAndDepthMoveTheWorldPoint) {
    Node* camObj = World::Get().Find("Main Camera");
    camObj->place().setOwnPosition({1, 2, -100});
    ExpectNear(Camera::Main()->ScreenToWorld({640, 360, 100}), {1, 2, 0});
    // 100 pixels right of the middle is 1 unit whatever the depth: at depth 50 x is still 1 + 1,
    // and z is -100 + 50.
    ExpectNear(Camera::Main()->ScreenToWorld({740, 360, 50}), {2, 2, -50});
    camObj->Get<Camera>()->halfHeight = 7.2f;  // twice as much shown
    // The doubled half height makes 100 pixels worth 2 units: 1 + 2 = 3.
    ExpectNear(Camera::Main()->ScreenToWorld({740, 360, 100}), {3, 2, 0});
}

TEST_F(UiTest, WithoutACameraTheDefaultViewIsUsed) {
    World::Get().Destroy(World::Get().Find("Main Camera"));
    World::Get().FlushDestroys();
    EXPECT_EQ(Camera::Main(), nullptr);
    ExpectNear(ui::ScreenToWorld({740, 260}, 100), {1, 1, 0});
}

// The main camera is looked up once per frame and then remembered: every way the remembered
// camera can stop being the main one must be seen at once, in the same frame.
struct CameraChange {
    const char* what;
    // Changes the world after the fixture's camera was looked up; gives the camera expected
    // from then on (null: none).
    Camera* (*change)(Node& old);
};

// Without a scene CreateObject does the whole job; an object made by NewObject for a given scene
// still has to go through Place. The camera stands at x 5, so that mapping through it differs from
// the default view.
Camera* MakeCamera(int scene = -1) {
    auto& w = World::Get();
    Node* go =
        scene < 0 ? w.CreateObject("Main Camera") : w.NewObject("Main Camera", scene, nullptr);
    if (scene >= 0) w.Place(go);
    go->place().setOwnPosition({5, 0, -100});
    return go->Add<Camera>();
}

const CameraChange kCameraChanges[] = {
    {"its object destroyed, a new one made",
     [](Node& old) {
         // No FlushDestroys follows: a camera whose object was given to Destroy must stop counting
         // at once.
         World::Get().Destroy(&old);
         return MakeCamera();
     }},
    {"its object destroyed at the end of the frame",
     [](Node& old) -> Camera* {
         World::Get().Destroy(&old);
         World::Get().FlushDestroys();
         return nullptr;
     }},
    {"its camera component destroyed",
     [](Node& old) -> Camera* {
         World::Get().Destroy(old.Get<Camera>());
         return nullptr;
     }},
    {"deactivated, a second one stands in",
     [](Node& old) {
         Camera* second = MakeCamera();
         old.SetOn(false);
         return second;
     }},
    {"renamed, a second one stands in",
     [](Node& old) {
         Camera* second = MakeCamera();
         old.setName("Old Camera");
         return second;
     }},
    {"its scene unloaded for a new scene with its own camera",
     [](Node& old) {
         auto& w = World::Get();
         int next = w.NewScene("Next", 1);
         Camera* fresh = MakeCamera(next);
         // The old object's scene has to be read before the unload takes the object away.
         w.UnloadScene(old.scene());
         w.SetActiveScene(next);
         return fresh;
     }},
    {"the whole world reset and built again",
     [](Node&) {
         // Reset takes the old node with it, so this case leaves its parameter unnamed and must
         // not touch it.
         World::Reset();
         return MakeCamera();
     }},
};

class MainCameraChange : public UiTest, public ::testing::WithParamInterface<CameraChange> {};

TEST_P(MainCameraChange, IsSeenInTheSameFrameAndAfter) {
    auto& w = World::Get();
    // A camera in a loaded scene of its own (the fixture's goes), so that the scene can go.
    w.Destroy(w.Find("Main Camera"));
    w.FlushDestroys();
    int first = w.NewScene("First", 0);
    w.SetActiveScene(first);
    Camera* old = MakeCamera(first);
    Frame();
    ASSERT_EQ(Camera::Main(), old);
    ASSERT_EQ(Camera::Main(), old);  // asked twice in one frame
    // From here on old may dangle: its node is read once, for this call, and the pointer is not
    // used again.
    Camera* expected = GetParam().change(old->node());
    EXPECT_EQ(Camera::Main(), expected) << GetParam().what << ", same frame";
    Frame();
    EXPECT_EQ(Camera::Main(), expected) << GetParam().what << ", next frame";
    // The expected camera stands at x 5, so world x 5 falls on the middle, 640; the default view
    // would give 640 + 500 = 1140.
    if (expected) {
        // The answer maps through the camera found, not one remembered.
        EXPECT_NEAR(ui::WorldToReference({5, 0, 0}).x, 640, 1e-3) << GetParam().what;
    }
}

INSTANTIATE_TEST_SUITE_P(Ui, MainCameraChange, ::testing::ValuesIn(kCameraChanges));

// On each axis local = (anchor - parentPivot) * parentSize + anchored. Second case: (1 - 0.5) *
// 400 - 10 = 190 and (1 - 0.5) * 200 - 20 = 80. Last case: (0 - 1) * 400 = -400 and (1 - 0) * 200
// = 200.
struct AnchorCase {
    Vec2 parentSize, parentPivot, anchor, anchored;
    Vec2 local;
};

const AnchorCase kAnchorCases[] = {
    {{400, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {10, 20}},
    {{400, 200}, {0.5f, 0.5f}, {1, 1}, {-10, -20}, {190, 80}},
    {{400, 200}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100}},
    {{400, 200}, {0, 0}, {0.5f, 0.5f}, {5, 5}, {205, 105}},
    {{400, 200}, {1, 0}, {0, 1}, {0, 0}, {-400, 200}},
};

class Anchoring : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(Anchoring, OwnPositionIsAnchorPointPlusOffset) {
    const auto& c = GetParam();
    Node* parent = World::Get().CreateObject("parent", canvas);
    auto* prt = parent->Add<ui::Rect>();
    prt->size = c.parentSize;
    prt->pivot = c.parentPivot;
    Node* child = World::Get().CreateObject("child", parent);
    auto* rt = child->Add<ui::Rect>();
    rt->anchor = c.anchor;
    rt->setOffset(c.anchored);
    ExpectNear(child->place().ownPosition(), {c.local.x, c.local.y, 0});
    // Moving the object moves its anchored position with it.
    child->place().setOwnPosition({c.local.x + 3, c.local.y - 4, 0});
    EXPECT_NEAR(rt->offset().x, c.anchored.x + 3, 1e-4);
    EXPECT_NEAR(rt->offset().y, c.anchored.y - 4, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Ui, Anchoring, ::testing::ValuesIn(kAnchorCases));

TEST_F(UiTest, ACanvasWithoutRectangleAnchorsToTheReferenceScreen) {
    Node* go = World::Get().CreateObject("corner", canvas);
    auto* rt = go->Add<ui::Rect>();
    rt->anchor = {0, 1};
    rt->setOffset({50, -50});
    // The parent counts as 1280 x 720 around its middle: the top left corner -640, 360 plus the
    // offset is -590, 310, and the canvas scale 0.01 makes that -5.9, 3.1.
    ExpectNear(go->place().position(), {-5.9f, 3.1f, 0});
}

TEST_F(UiTest, SceneFileAppliesOffsetsOnceTheTreeIsBuilt) {
    std::string path = ::testing::TempDir() + "ui_anchors.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Build opens it.
    std::ofstream(path)
        << R"({"objects": [{"name": "Canvas", "scale": 0.01, "components": [{"type": "Canvas"}],
      "children": [{"name": "Panel", "components": [
          {"type": "Rect", "offset": [0, 0], "size": [400, 200]}],
        "children": [{"name": "Corner", "position": [9, 9, 0], "components": [
          {"type": "Rect", "offset": [-10, -20], "anchor": [1, 1]},
          {"type": "Image", "fillMethod": "Radial360", "color": [1, 0, 0, 1]},
          {"type": "Text", "alignment": "LowerRight"}]}]}]}]})";
    std::vector<Node*> roots;
    ASSERT_EQ(scenefile::Build(path, World::Get().activeScene(), roots), "");
    ASSERT_EQ(roots.size(), 1u);
    Node* corner = roots[0]->Find("Panel/Corner");
    ASSERT_NE(corner, nullptr);
    // The offset wins over the position 9, 9 in the file. It depends on the anchor and on the
    // parent's size, so both must be known first: 200 - 10 and 100 - 20.
    ExpectNear(corner->place().ownPosition(), {190, 80, 0});
    EXPECT_EQ(corner->Get<ui::Image>()->fillMethod, ui::FillMethod::Radial360);
    EXPECT_EQ(corner->Get<ui::Text>()->alignment, ui::TextAnchor::LowerRight);
    std::remove(path.c_str());
}

TEST_F(UiTest, SceneFileRejectsUnknownEnumerationNames) {
    std::string path = ::testing::TempDir() + "ui_bad_enum.json";
    std::ofstream(path)
        << R"({"objects": [{"name": "A", "components": [{"type": "Image", "fillMethod": "Spiral"}]}]})";
    std::vector<Node*> roots;
    std::string e = scenefile::Build(path, World::Get().activeScene(), roots);
    EXPECT_NE(e.find("unknown fill method 'Spiral'"), std::string::npos) << e;
    std::remove(path.c_str());
}

}  // namespace
}  // namespace uitest

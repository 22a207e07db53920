// The fixture scene render_check drawn off-screen: pixels at known places.
#include <gtest/gtest.h>

#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/camera.h"
#include "platform/ui/draw.h"
#include "platform/ui/ui.h"

namespace sw {
namespace {

using render::Pixel;

class UiScreenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        assets::SetRoot(SW_UI_FIXTURES);
        ui::InstallUi();
        std::vector<Node*> roots;
        ASSERT_EQ(scenefile::Build(std::string(SW_UI_FIXTURES) + "/scenes/render_check.json",
                                   World::Get().activeScene(), roots),
                  "");
        for (auto* r : roots) World::Get().Place(r);
    }
    void TearDown() override {
        ui::AttachRenderer(nullptr);
        World::Reset();
    }

    // Draws one frame into an off-screen window of that size.
    void Draw(int w, int h) {
        renderer = render::Renderer::Create({.offscreen = true, .width = w, .height = h});
        ASSERT_NE(renderer, nullptr);
        renderer->BeginFrame();
        ui::AttachRenderer(renderer.get());
        ui::SubmitScene(*renderer);
        renderer->EndFrame();
    }
    // Reference pixel → the window pixel the renderer drew it at.
    Pixel At(float x, float y) {
        Vec2 w = renderer->GetViewport().ToWindow({x, y});
        return renderer->ReadPixel(static_cast<int>(w.x), static_cast<int>(w.y));
    }
    std::unique_ptr<render::Renderer> renderer;
};

TEST_F(UiScreenshot, TintFillGroupAlphaAndText) {
    Draw(1280, 720);
    // Tinted: centred at reference (240, 160).
    EXPECT_EQ(At(240, 160), (Pixel{255, 0, 0, 255}));
    // Half filled from the left: green left of the middle (640), nothing right of it.
    EXPECT_EQ(At(590, 160), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(690, 160), (Pixel{0, 0, 0, 255}));
    // White at group alpha 0.5 over black.
    Pixel faded = At(1040, 160);
    EXPECT_NEAR(faded.r, 128, 3);
    EXPECT_EQ(faded.r, faded.g);
    // Text: some bright pixels inside the label's rectangle, none outside the picture areas.
    int bright = 0;
    for (int y = 420; y < 500; y += 2)
        for (int x = 400; x < 880; x += 2)
            bright += At(static_cast<float>(x), static_cast<float>(y)).r > 200;
    EXPECT_GT(bright, 50);
    EXPECT_EQ(At(640, 650), (Pixel{0, 0, 0, 255}));
}

TEST_F(UiScreenshot, LetterboxedWindowKeepsThePictureInPlace) {
    Draw(1000, 1000);
    EXPECT_EQ(At(240, 160), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(renderer->ReadPixel(187, 100), (Pixel{0, 0, 0, 255}));  // the bar above the picture
    // The pointer maps through the same letterbox onto the same element.
    Vec2 w = renderer->GetViewport().ToWindow({240, 160});
    Node* hit = ui::HitTest(w);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Tinted");
}

}  // namespace
}  // namespace sw

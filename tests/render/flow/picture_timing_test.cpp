// When the game's pictures are rasterised, counted on a drawing off-screen renderer: never
// again during a picture's scale tween, and before the first frame of a scene reached through
// the closing door.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/app/modules.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/draw.h"
#include "platform/ui/ui.h"
#include "tests/unit/game/flow_fixture.h"

namespace {

class PictureTiming : public flowtest::FlowTest {
  protected:
    // An off-screen target, as scenarios draw; a window where a test asks for one.
    virtual std::unique_ptr<sw::render::Renderer> MakeRenderer() {
        return sw::render::Renderer::Create({.offscreen = true, .width = 1280, .height = 720});
    }
    void SetUp() override {
        FlowTest::SetUp();
        renderer = MakeRenderer();
        ASSERT_NE(renderer, nullptr);
        sw::app::modules::AttachRenderer(renderer.get());
        auto& w = sw::World::Get();
        // The frame as the game draws it; the counts are read around each drawn frame.
        w.AddSystem(sw::Phase::Draw, [this] {
            rastersBeforeDraw = Rasters();
            renderer->BeginFrame();
        });
        sw::ui::AddDrawSystem(*renderer, nullptr);
        w.AddSystem(sw::Phase::PostGui, [this] {
            renderer->EndFrame();
            if (sw::scenes::ActiveName() != lastScene) {
                lastScene = sw::scenes::ActiveName();
                firstFrameRasters = Rasters() - rastersBeforeDraw;
            }
        });
    }
    void TearDown() override {
        sw::app::modules::AttachRenderer(nullptr);
        FlowTest::TearDown();
    }
    int Rasters() const { return renderer->Stats().pictureRasters; }
    void Tap(const std::string& object) {
        sw::Vec2 p = sw::ui::ScreenPointOf(flowtest::Named(object));
        sw::input::PointerDown(p);
        Frames(1);
        sw::input::PointerUp();
        Frames(1);
    }

    std::unique_ptr<sw::render::Renderer> renderer;
    int rastersBeforeDraw = 0;
    int firstFrameRasters = -1;  // pictures rasterised while drawing a scene's first frame
    std::string lastScene;
};

TEST_F(PictureTiming, AScaleTweenRasterisesOnlyOnItsFirstFrame) {
    ASSERT_EQ(sw::scenes::LoadNow("Home"), "");
    sw::Node& title = flowtest::Named("Title");
    // The title pops in from nothing after a moment, springing past its size and back.
    Frames(1);
    ASSERT_EQ(title.place().ownScale().x, 0);
    for (int i = 0; i < 120 && title.place().ownScale().x <= 0; ++i) Frames(1);
    ASSERT_GT(title.place().ownScale().x, 0);
    int afterFirst = Rasters();
    float largest = 0;
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        largest = std::max(largest, title.place().ownScale().x);
    }
    // To 0.85 of its size, by way of about 17 % more.
    EXPECT_GT(largest, 0.85f * 1.1f) << "the tween did not run as expected";
    EXPECT_NEAR(title.place().ownScale().x, 0.85f, 0.01);
    EXPECT_EQ(Rasters(), afterFirst);
}

TEST_F(PictureTiming, TheNextScenesPicturesAreReadyBeforeItsFirstFrame) {
    ASSERT_EQ(sw::scenes::LoadNow("Menu"), "");
    Seconds(3.5);  // the patients have popped in and are unlocked
    ASSERT_EQ(lastScene, "Menu");
    int beforeTap = Rasters();
    Tap("Patient-0");
    // The door is closing and the next scene's pictures are on their way.
    EXPECT_GT(renderer->PicturesUnderWay() + static_cast<std::size_t>(Rasters() - beforeTap), 0u);
    EXPECT_EQ(sw::scenes::ActiveName(), "Menu");
    for (int i = 0; i < 120 && sw::scenes::ActiveName() == "Menu"; ++i) Frames(1);
    ASSERT_EQ(lastScene, "Intro");
    EXPECT_GT(Rasters(), beforeTap);
    EXPECT_EQ(firstFrameRasters, 0) << "the first frame of the new scene had to rasterise";

    // A second visit costs the same as the first: everything is ready again.
    ASSERT_EQ(sw::scenes::LoadNow("Menu"), "");
    Seconds(3.5);
    Tap("Patient-0");
    for (int i = 0; i < 120 && sw::scenes::ActiveName() == "Menu"; ++i) Frames(1);
    ASSERT_EQ(lastScene, "Intro");
    EXPECT_EQ(firstFrameRasters, 0);
}

// A road that announces nothing before its door shuts (a tile of the activities room): on a
// window the load waits until the next scene's pictures are made, the last scene still on screen
// meanwhile, so the new scene's entry waits for none and its first frame makes none.
class WindowPictureTiming : public PictureTiming {
  protected:
    std::unique_ptr<sw::render::Renderer> MakeRenderer() override {
        return sw::render::Renderer::Create(
            {.width = 1280, .height = 720, .backend = sw::render::Backend::Software});
    }
};

TEST_F(WindowPictureTiming, AWindowsLoadWaitsForTheNextScenesPictures) {
    ASSERT_NE(renderer->Window(), nullptr);
    ASSERT_EQ(sw::scenes::LoadNow("Activities"), "");
    Seconds(2);
    Tap("Game-Teeth");
    int frames = 0;
    for (; frames < 600 && sw::scenes::ActiveName() == "Activities"; ++frames) {
        Frames(1);
        SDL_Delay(5);  // frames take time on a window: the workers have it
    }
    ASSERT_EQ(lastScene, "Teeth");
    EXPECT_GT(frames, 50);  // the door's 0.833 s, and then the pictures' time
    EXPECT_EQ(renderer->Stats().picturesMadeOnEntry, 0);
    EXPECT_EQ(firstFrameRasters, 0) << "the first frame of the new scene had to rasterise";
}

}  // namespace

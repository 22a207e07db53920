// A scene whose picture or sound is missing or unreadable still loads for the player: the
// picture shows as a placeholder, the sound is silent, each with one error line naming it. The
// scene check still fails on them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/app/modules.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/draw.h"
#include "platform/ui/ui.h"
#include "tests/unit/game/flow_fixture.h"

namespace {

namespace fs = std::filesystem;

// Builds a scene with two bad pictures and a bad sound in a scratch asset folder, then takes it
// through load, draw and check. The log position taken before each stage separates the lines of
// loading from those of drawing. The load has to come first, since drawing needs the objects it
// leaves in the world.
class MissingAssets : public flowtest::FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("sw-missing-assets-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "art");
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before anything loads it.
        std::ofstream(dir / "art" / "huge.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e10" height="10"></svg>)";
        auto image = [](const char* name, const char* sprite, int x) {
            return "{\"name\": \"" + std::string(name) + "\", \"position\": [" + std::to_string(x) +
                   ", 0, 0], \"components\": [{\"type\": \"Image\", \"sprite\": \"" + sprite +
                   "\"}]}";
        };
        std::ofstream(dir / "scenes" / "Broken.json")
            << "{\"objects\": [" << image("Ghost", "no-such-picture", -3) << ", "
            << image("Huge", "huge", 3)
            << R"(, {"name": "Sound", "components": [{"type": "SoundSource", "clip": "no-such-sound", "playOnCreate": true}]}]})";
        // Added after the base set-up, and as a further root, so the roots already set stay in
        // place.
        sw::assets::AddRoot(dir.string());
    }
    void TearDown() override {
        sw::app::modules::AttachRenderer(nullptr);
        FlowTest::TearDown();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(MissingAssets, TheSceneLoadsWithPlaceholdersAndTheCheckFails) {
    std::size_t from = sw::logcfg::Count();
    ASSERT_EQ(sw::scenes::LoadNow("Broken"), "");
    auto lines = sw::logcfg::Since(from);
    // Counts lines holding the text, not occurrences: a line naming it twice counts once.
    auto count = [&](const std::string& text) {
        int n = 0;
        for (auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("'no-such-picture'"), 1);
    EXPECT_EQ(count("'no-such-sound'"), 1);
    EXPECT_EQ(count("huge.svg has no size"), 1);  // the file named
    EXPECT_EQ(count("error:"), 3) << "one line for each";
    EXPECT_NE(sw::World::Get().FindAny("Sound"), nullptr);

    auto renderer = sw::render::Renderer::Create({.offscreen = true});
    ASSERT_NE(renderer, nullptr);
    // Taken again here so that lines from loading or from creating the renderer don't count
    // against drawing.
    from = sw::logcfg::Count();
    for (int i = 0; i < 2; ++i) {
        renderer->BeginFrame();
        sw::ui::SubmitScene(*renderer);
        renderer->EndFrame();
        Frames(1);
    }
    EXPECT_EQ(sw::logcfg::Since(from).size(), 0u) << "drawing and playing add no lines";
    const sw::render::Pixel magenta{255, 0, 255, 255};
    // The pictures stand at x -3 and 3, and 100 pixels to a unit puts them 300 either side of the
    // centre at 640.
    EXPECT_EQ(renderer->ReadPixel(640 - 300, 360), magenta);
    EXPECT_EQ(renderer->ReadPixel(640 + 300, 360), magenta);

    std::string err = sw::scenes::Validate("Broken");
    EXPECT_NE(err.find("picture 'no-such-picture'"), std::string::npos) << err;
}

}  // namespace

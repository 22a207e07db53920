// A fresh world at 60 frames a second with the engine's and the game's types registered, a
// scratch asset folder searched before the game's own assets, and the captured log lines.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/register.h"
#include "platform/anim/anim.h"
#include "platform/app/modules.h"
#include "platform/audio/mixer.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/time/clock.h"
#include "platform/ui/rect.h"

namespace gametest {

// Gives each test a world it steps by hand: Frames advances the world and the audio mixer by the
// same fixed slice, so timings are counted in simulated frames. The scratch folder is the asset
// root and the folder from SW_ASSETS, when set, is added behind it, so scenes from WriteScene sit
// beside the real assets. Lines and Errors read from the log count taken in SetUp, which leaves
// out earlier tests. A subclass with its own SetUp has to call this one first, since it registers
// the types and fills root and logStart.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sw::World::Reset();
        sw::time::Reset();
        sw::input::Reset();
        sw::anim::InstallAnimation();
        sw::app::modules::RegisterTypes();
        RegisterGameTypes();
        sw::logcfg::SetEcho(false);
        logStart = sw::logcfg::Count();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root =
            std::filesystem::temp_directory_path() / ("sw-game-core-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "scenes");
        sw::assets::SetRoot(root.string());
        if (const char* a = std::getenv("SW_ASSETS")) sw::assets::AddRoot(a);
    }
    void TearDown() override {
        sw::World::Reset();
        // A test may leave time paused at scale 0, which would stall whatever runs next.
        sw::time::SetTimeScale(1);
        sw::logcfg::SetEcho(true);
        std::filesystem::remove_all(root);
    }
    static constexpr double kFrame = 1.0 / 60;
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            sw::World::Get().Step(kFrame);
            sw::audio::Mixer::Get().Advance(kFrame);
        }
    }
    // Rounds to the nearest frame, so 0.15 s is 9 frames even if the division lands just below 9.
    static void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
    static sw::Node* Make(const std::string& name, sw::Node* parent = nullptr) {
        return sw::World::Get().CreateObject(name, parent);
    }
    // A UI element: rectangle and group settings of its own.
    static sw::Node* MakeUi(const std::string& name, sw::Node* parent = nullptr) {
        auto* go = Make(name, parent);
        go->Add<sw::ui::Rect>();
        return go;
    }
    static sw::Sprite Pic(int w, int h, const std::string& name = "pic") {
        auto s = std::make_shared<sw::SpriteAsset>();
        s->name = name;
        s->width = w;
        s->height = h;
        return s;
    }
    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(root / "scenes" / (name + ".json")) << json;
    }
    std::vector<std::string> Lines() const { return sw::logcfg::Since(logStart); }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        // A match at position 0 only: a line with the word further in is not counted.
        for (auto& l : Lines())
            if (l.rfind("error:", 0) == 0) out.push_back(l);
        return out;
    }
    std::size_t logStart = 0;
    std::filesystem::path root;
};

}  // namespace gametest

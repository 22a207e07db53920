// What the scene and prefab targets share: the engine's, the framework's and the game's types
// registered once, a scratch asset folder searched before the game's own assets, and a fresh
// world for every input, stepped at 60 frames a second without a window and drawn each frame
// into a small off-screen target, as a run draws it (pictures, texts, fills, the ads' overlay).
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "framework/ads/glue/register_ads.h"
#include "framework/register.h"
#include "game/register.h"
#include "platform/anim/anim.h"
#include "platform/app/modules.h"
#include "platform/audio/mixer.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/ui.h"

namespace fuzzworld {

namespace fs = std::filesystem;

// The scratch folder (scenes/, prefabs/), removed when the target ends.
struct Scratch {
    fs::path dir;
    Scratch() {
        sw::logcfg::SetEcho(false);
        // Nothing here reads the log: a short ring keeps each input's allocations balanced,
        // so libFuzzer's leak check runs only when something really stays behind.
        sw::logcfg::SetKept(16);
        // In memory where there is such a folder: every input writes a file.
        std::string tmpl = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        tmpl += "/sw-fuzz-world-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        sw::assets::SetRoot(dir.string());
        const char* shipped = std::getenv("SW_ASSETS");
        sw::assets::AddRoot(shipped ? shipped : SW_FUZZ_ASSETS);
        sw::app::modules::RegisterTypes();
        Tarnvale::RegisterFrameworkTypes();
        RegisterAdTypes();
        RegisterGameTypes();
        // The game's build list, so that what a scene asks to load by index can load.
        (void)sw::scenes::LoadBuildList();
        renderer = sw::render::Renderer::Create({.offscreen = true, .width = 320, .height = 180});
        if (!renderer) std::abort();
    }
    // Each input leaves an empty world; the world itself may be gone by now.
    ~Scratch() {
        sw::ui::AttachRenderer(nullptr);
        renderer.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::unique_ptr<sw::render::Renderer> renderer;

    // Writes `bytes` as assets/FOLDER/NAME.json of the scratch folder.
    void Write(const char* folder, const char* name, std::string_view bytes) const {
        std::ofstream(dir / folder / (std::string(name) + ".json"), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

inline Scratch& Setup() {
    static Scratch s;
    return s;
}

// An empty world with the systems a game frame runs (input, interface, animation).
inline void FreshWorld() {
    sw::World::Reset();
    sw::time::Reset();
    sw::input::Reset();
    sw::ui::InstallUi();
    sw::ui::AttachRenderer(Setup().renderer.get());
    sw::anim::InstallAnimation();
}

inline void Frames(int n) {
    auto& r = *Setup().renderer;
    for (int i = 0; i < n; ++i) {
        sw::World::Get().Step(1.0 / 60);
        sw::audio::Mixer::Get().Advance(1.0 / 60);
        r.BeginFrame();
        sw::app::modules::CollectDraws(r);
        r.EndFrame();
    }
}

// A property every input must keep; its failure is a crash the fuzzer reports.
inline void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace fuzzworld

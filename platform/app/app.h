// The stitchwell executable's engine side: the command line, start-up, the frame loop and its
// two drivers (a window in real time, or headless with a fixed step), and the scenario runner.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sw {
class Node;
namespace render {
class Renderer;
}
}  // namespace sw

namespace sw::app {

struct Options {
    bool headless = false;
    std::string scene;   // start here instead of the first scene of the build list
    std::string script;  // a scenario file; implies headless
    long frames = -1;    // stop after this many frames
    std::optional<std::uint64_t> seed;
    std::string prefs;                     // preferences file
    std::string log;                       // also write the log here
    std::string assets;                    // folder holding scenes/, art/, anim/, audio/
    std::vector<std::string> extraAssets;  // further folders searched after it (test fixtures)
    std::string ads;                       // ads stand-in configuration
    bool checkScenes = false;
    bool checkTexts = false;
    int windowWidth = 0, windowHeight = 0;  // 0: 1280x720, or less where the screen is smaller
    bool fullscreen = false;
    std::string renderer;  // "auto", "software" or "gpu"; empty: SW_RENDERER, else auto
    std::string lang;      // the language of this run (not kept); empty: the kept choice, else
                           // the system's (English in a scenario)
};

constexpr int kMinWindowWidth = 480, kMinWindowHeight = 270;
constexpr int kMaxWindowSide = 16384;

// What the game adds to the engine.
struct Game {
    std::function<void()> registerTypes;
    // In a browser page: the button whose tap asks for the whole screen (see web.h).
    std::string wholeScreenButton;
    // In a browser page: whether the screen should stay on now (a surgery runs); asked each
    // frame the game is not paused.
    std::function<bool()> keepScreenOn;
};

// Parses the command line (exit code 2 and a clear message for bad flags), then runs.
int Main(int argc, char** argv, const Game& game);
int Run(const Options& options, const Game& game);

// Whether the run is ending: the game asked for it (sw::RequestQuit), the window was closed,
// or a stop signal came.
bool QuitRequested();

// The renderer of this run (a window, or an off-screen target in headless runs).
render::Renderer* CurrentRenderer();
// Draws the scene into the renderer now (headless runs draw only when asked).
void DrawNow();

// Large blocks (pictures, their rasters) go back to the system when freed instead of staying
// in the allocator's pools, so a scene change does not leave the last scene's pixels resident.
void KeepPixelBuffersLean();

// Steps one frame of the fixed headless step.
void StepHeadless();
constexpr double kFixedStep = 1.0 / 60.0;

// Pointer and key injection used by the scenario runner; set by the UI layer's install.
struct Input {
    std::function<std::optional<Vec2>(const Node&)> objectOnScreen;  // window pixels
    std::function<Vec2(Vec2 world)> worldOnScreen;
    std::function<void(Vec2)> pointerDown;
    std::function<void(Vec2)> pointerMove;
    std::function<void()> pointerUp;
    std::function<Vec2()> pointerPosition;
    std::function<void()> backKey;
    // Who a press at this window point would reach: "" when it is `target` or a child of it,
    // else what takes it instead, for a person ("'Popup/Blocker'", "the ad", "nothing").
    std::function<std::string(Vec2, const Node& target)> pressTaker;
    // Whether a player sees the object (see the scenario command `expect visible`).
    std::function<bool(const Node&)> visible;
    // The name of the picture the object's image shows, or nothing when it has no image.
    std::function<std::optional<std::string>(const Node&)> pictureOf;
    // The ads on screen, in window pixels: the close button of the shown full-screen ad (once
    // it has appeared), and the ad a tap would hit (the full-screen ad, else the newest banner).
    std::function<std::optional<Vec2>()> adCloseButton;
    std::function<std::optional<Vec2>()> adOnScreen;
    // Seconds until the shown rewarded video rewards; empty when none is shown.
    std::function<std::optional<double>()> adVideoSecondsLeft;
};
Input& ScenarioInput();

}  // namespace sw::app

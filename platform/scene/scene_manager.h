// Loading scenes by name or build index, replacing the loaded ones or added to them, at once
// (at the end of the frame) or in the background (an operation with progress that takes at
// least one frame). The build list, assets/scenes/build.json, gives each scene its index:
//   {"scenes": ["Startup", "Home", ...], "resident": "Resident"}
// The resident scene holds what lives for the whole run (kept across scenes); start-up loads
// it before the first scene, whichever that is.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"

namespace sw {
class Node;
}

namespace sw::scenes {

enum class LoadMode { Single = 0, Additive = 1 };

struct AsyncOperation {
    float progress = 0;  // 0..1
    bool isDone = false;
};

// Reads assets/scenes/build.json; returns an error or "".
std::string LoadBuildList();
void SetBuildList(std::vector<std::string> names);
const std::vector<std::string>& BuildList();
int BuildIndexOf(const std::string& name);  // -1 when not in the list
// The resident scene named by the build list, or "".
const std::string& ResidentScene();

// Asks for a load at the end of this frame (or of a later one: see SetReadyHook). Unknown names
// write an error line and return false.
bool Load(const std::string& name, LoadMode mode = LoadMode::Single);
bool Load(int buildIndex, LoadMode mode = LoadMode::Single);
std::shared_ptr<AsyncOperation> LoadAsync(const std::string& name,
                                          LoadMode mode = LoadMode::Single);
std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex, LoadMode mode = LoadMode::Single);

// Loads right now (start-up, tests). Returns an error or "".
std::string LoadNow(const std::string& name, LoadMode mode = LoadMode::Single);

std::string ActiveName();
int ActiveIndex();
int LoadedCount();

// Warming a scene's pictures ahead of its first frame. Prepare(name) says that scene comes
// next (a door starts closing, a loading screen shows): the hook gets its name with
// loadingNow false, to start on its pictures (PicturesOf) in the background. Every load calls
// it again with loadingNow true, just before the new objects' first hooks, so the first frame
// finds the pictures ready. The hook asks for the pictures only when it wants them: before the
// first frame there is nothing to warm, and reading the scene's files for them would only
// delay that frame. Unknown names are ignored.
using PrepareHook = std::function<void(const std::string& scene, bool loadingNow)>;
void SetPrepareHook(PrepareHook hook);
// Whether what Prepare started is done. A load asked for (Load, LoadAsync) takes effect at the
// end of the first frame where it is, at most kMostFramesWaited frames later, so that however a
// scene is reached (announced behind a closing door or not) its first frame finds its pictures
// made; the frames between still show the last scene. Without the hook loads never wait.
using ReadyHook = std::function<bool()>;
void SetReadyHook(ReadyHook hook);
inline constexpr int kMostFramesWaited = 90;
// The pictures a load's first hooks picked by code (SpriteWatch), given once they ran, so that
// they are made alongside the new scene's first frame rather than one after another in it.
using PickedHook = std::function<void(const std::vector<Sprite>& pictures)>;
void SetPickedHook(PickedHook hook);
// What the scene's code picked the last time it loaded in this run (none before): warmed with
// its file's pictures when it comes again.
const std::vector<Sprite>& PickedBefore(const std::string& name);
void Prepare(const std::string& name);
// Every picture a scene file names, prefabs included (read once per file).
const std::vector<Sprite>& PicturesOf(const std::string& name);

// Builds the scene in a scratch slot and takes it down again without running anything. With
// `inspect`, a scene that builds is handed to it before it goes (its root objects), and what it
// returns is the error.
using Inspect = std::function<std::string(const std::vector<Node*>& roots)>;
std::string Validate(const std::string& name, const Inspect& inspect = {});

}  // namespace sw::scenes

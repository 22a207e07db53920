#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/core/assets.h"
#include "platform/core/json_guard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_file.h"

namespace sw::scenes {

namespace {
std::vector<std::string> g_build;
PrepareHook g_prepare;
ReadyHook g_ready;
PickedHook g_picked;
std::map<std::string, std::vector<Sprite>> g_pickedBefore;  // by scene name
// The key is the resolved path, not the scene name. Entries stay once made, including an empty one
// from a file that could not be read.
std::map<std::string, std::vector<Sprite>> g_pictures;  // by scene file

// Every text in the file that names a picture, and those of the prefabs it names. A scene
// repeats the same texts many times over and each look-up asks the file system several times,
// so each distinct text is looked up once (seen).
void CollectPictures(const nlohmann::json& j, std::set<std::string>& names,
                     std::set<std::string>& seen, int depth) {
    // Depth counts JSON nesting and steps into prefabs together, so a long chain of prefabs ends
    // here as well as a deeply nested file.
    if (depth > JsonLimits{}.maxDepth) return;
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // This also ends cycles: if prefab A names B and B names A, the second sight of "A"
        // returns before its file is read again.
        if (!seen.insert(s).second) return;
        // Texts are tested whatever field they stand in, so an object name that matches a picture
        // counts too. One text may name both a picture and a prefab, hence two separate tests.
        if (assets::Find(AssetKind::Picture, s)) names.insert(s);
        if (auto path = assets::Find(AssetKind::Prefab, s)) {
            nlohmann::json p;
            if (ReadJson(*path, p).empty()) CollectPictures(p, names, seen, depth + 1);
        }
    } else if (j.is_structured()) {
        for (const auto& v : j) CollectPictures(v, names, seen, depth + 1);
    }
}
std::string g_resident;

// Runs `load` at the end of this frame, or of the first later one where the pictures prepared
// are made (frames after the first count down `framesLeft`).
void AtEndOfFrameWhenReady(std::function<void()> load, int framesLeft = kMostFramesWaited) {
    World::Get().AtEndOfFrame([load = std::move(load), framesLeft]() mutable {
        if (framesLeft > 0 && g_ready && !g_ready())
            AtEndOfFrameWhenReady(std::move(load), framesLeft - 1);
        else
            load();
    });
}

bool Known(const std::string& name, const char* op) {
    if (assets::Find(AssetKind::Scene, name)) return true;
    LogError("SceneManager", op, "unknown scene '" + name + "'");
    return false;
}
std::string NameOf(int index, const char* op) {
    // Checked while still signed: cast to size_t first, -1 would become a huge index.
    if (index < 0 || index >= static_cast<int>(g_build.size())) {
        LogError("SceneManager", op, "no scene with build index " + std::to_string(index));
        // The empty name is the failure signal that both index overloads test for.
        return {};
    }
    return g_build[static_cast<std::size_t>(index)];
}
}  // namespace

std::string LoadBuildList() {
    auto path = assets::Find(AssetKind::Scene, "build");
    if (!path) return "no build list (scenes/build.json) under " + assets::Root();
    nlohmann::json j;
    if (auto e = ReadJson(*path, j); !e.empty()) return *path + ": " + e;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return *path + ": expected {\"scenes\": [names]}";
    // Both values are gathered in locals and moved into the globals at the end, so a faulty file
    // leaves the previous list and resident scene as they were. Without a "resident" entry the old
    // resident name is cleared.
    std::vector<std::string> names;
    for (auto& n : j["scenes"]) {
        if (!n.is_string()) return *path + ": scene names must be texts";
        names.push_back(n.get<std::string>());
    }
    std::string resident;
    if (j.contains("resident")) {
        if (!j["resident"].is_string()) return *path + ": \"resident\" must be a scene name";
        resident = j["resident"].get<std::string>();
    }
    g_build = std::move(names);
    g_resident = std::move(resident);
    return {};
}

const std::string& ResidentScene() {
    return g_resident;
}

void SetBuildList(std::vector<std::string> names) {
    g_build = std::move(names);
}
const std::vector<std::string>& BuildList() {
    return g_build;
}

// A name listed twice gets its first index.
int BuildIndexOf(const std::string& name) {
    auto it = std::find(g_build.begin(), g_build.end(), name);
    return it == g_build.end() ? -1 : static_cast<int>(it - g_build.begin());
}

std::string LoadNow(const std::string& name, LoadMode mode) {
    auto path = assets::Find(AssetKind::Scene, name);
    if (!path) return "unknown scene '" + name + "'";
    auto& w = World::Get();
    int handle = w.NewScene(name, BuildIndexOf(name));
    std::vector<Node*> roots;
    std::string err = scenefile::Build(*path, handle, roots, true);
    if (!err.empty()) {
        w.UnloadScene(handle);
        return err;
    }
    if (mode == LoadMode::Single) {
        for (auto* s : w.Scenes())
            if (s->handle != handle) w.UnloadScene(s->handle);
        w.SetActiveScene(handle);
    } else if (w.activeScene() == 0) {
        w.SetActiveScene(handle);
    }
    // A scene loaded beside the others (the run-long objects once the first frame is shown)
    // has its pictures made ahead: entering them would make them all in this frame, and let go
    // of those of the scene on screen.
    if (g_prepare) g_prepare(name, mode == LoadMode::Single);
    // New objects may be created by the hooks below; they belong to the active scene.
    std::vector<Sprite> picked;
    {
        SpriteWatch watch(picked);
        for (auto* r : roots) w.Place(r);
    }
    if (g_picked && !picked.empty()) g_picked(picked);
    g_pickedBefore[name] = std::move(picked);
    return {};
}

const std::vector<Sprite>& PickedBefore(const std::string& name) {
    static const std::vector<Sprite> none;
    auto it = g_pickedBefore.find(name);
    return it == g_pickedBefore.end() ? none : it->second;
}

void SetPrepareHook(PrepareHook hook) {
    g_prepare = std::move(hook);
}
void SetReadyHook(ReadyHook hook) {
    g_ready = std::move(hook);
}
void SetPickedHook(PickedHook hook) {
    g_picked = std::move(hook);
}

void Prepare(const std::string& name) {
    if (g_prepare && assets::Find(AssetKind::Scene, name)) g_prepare(name, false);
}

const std::vector<Sprite>& PicturesOf(const std::string& name) {
    static const std::vector<Sprite> none;
    auto path = assets::Find(AssetKind::Scene, name);
    if (!path) return none;
    // The entry is made before reading, so later calls find it whatever the outcome. Map nodes do
    // not move, so the returned reference holds while other scenes are added.
    auto [it, added] = g_pictures.try_emplace(*path);
    if (added) {
        nlohmann::json j;
        std::set<std::string> names, seen;
        if (ReadJson(*path, j).empty()) CollectPictures(j, names, seen, 0);
        for (auto& n : names)
            if (Sprite s = LoadSprite(n)) it->second.push_back(std::move(s));
    }
    return it->second;
}

bool Load(const std::string& name, LoadMode mode) {
    if (!Known(name, "LoadScene")) return false;
    Prepare(name);
    AtEndOfFrameWhenReady([name, mode] {
        auto e = LoadNow(name, mode);
        if (!e.empty()) LogError("SceneManager", "LoadScene", e);
    });
    return true;
}

bool Load(int index, LoadMode mode) {
    auto name = NameOf(index, "LoadScene");
    return !name.empty() && Load(name, mode);
}

std::shared_ptr<AsyncOperation> LoadAsync(const std::string& name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Known(name, "LoadSceneAsync")) {
        op->isDone = true;  // nothing to wait for; the error line says why
        return op;
    }
    Prepare(name);
    // Reading in the background is modelled as one frame of progress before the load.
    World::Get().AtEndOfFrame([op, name, mode] {
        op->progress = 0.9f;
        AtEndOfFrameWhenReady([op, name, mode] {
            auto e = LoadNow(name, mode);
            if (!e.empty()) LogError("SceneManager", "LoadSceneAsync", e);
            op->progress = 1;
            op->isDone = true;
        });
    });
    return op;
}

std::shared_ptr<AsyncOperation> LoadAsync(int index, LoadMode mode) {
    auto name = NameOf(index, "LoadSceneAsync");
    if (name.empty()) {
        auto op = std::make_shared<AsyncOperation>();
        op->isDone = true;
        return op;
    }
    return LoadAsync(name, mode);
}

std::string ActiveName() {
    const SceneInfo* s = World::Get().Scene(World::Get().activeScene());
    return s && s->handle != 0 ? s->name : std::string();
}

int ActiveIndex() {
    const SceneInfo* s = World::Get().Scene(World::Get().activeScene());
    return s && s->handle != 0 ? s->buildIndex : -1;
}

int LoadedCount() {
    return static_cast<int>(World::Get().Scenes().size());
}

std::string Validate(const std::string& name, const Inspect& inspect) {
    auto path = assets::Find(AssetKind::Scene, name);
    if (!path) return "unknown scene '" + name + "'";
    auto& w = World::Get();
    int keepActive = w.activeScene();
    int handle = w.NewScene("(check) " + name, -1);
    std::vector<Node*> roots;
    std::string err = scenefile::Build(*path, handle, roots);
    if (err.empty() && inspect) err = inspect(roots);
    w.UnloadScene(handle);
    w.SetActiveScene(keepActive);
    return err;
}

}  // namespace sw::scenes

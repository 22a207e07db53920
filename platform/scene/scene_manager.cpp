#include "platform/scene/scene_manager.h"

#include <algorithm>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_file.h"

namespace sw::scenes {

namespace {
std::vector<std::string> g_build;

bool Known(const std::string& name, const char* op) {
    if (assets::Find(AssetKind::Scene, name)) return true;
    LogError("SceneManager", op, "unknown scene '" + name + "'");
    return false;
}
std::string NameOf(int index, const char* op) {
    if (index < 0 || index >= static_cast<int>(g_build.size())) {
        LogError("SceneManager", op, "no scene with build index " + std::to_string(index));
        return {};
    }
    return g_build[static_cast<std::size_t>(index)];
}
}  // namespace

std::string LoadBuildList() {
    auto path = assets::Find(AssetKind::Scene, "build");
    if (!path) return "no build list (scenes/build.json) under " + assets::Root();
    nlohmann::json j;
    if (auto e = scenefile::ReadJson(*path, j); !e.empty()) return *path + ": " + e;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return *path + ": expected {\"scenes\": [names]}";
    std::vector<std::string> names;
    for (auto& n : j["scenes"]) {
        if (!n.is_string()) return *path + ": scene names must be texts";
        names.push_back(n.get<std::string>());
    }
    g_build = std::move(names);
    return {};
}

void SetBuildList(std::vector<std::string> names) {
    g_build = std::move(names);
}
const std::vector<std::string>& BuildList() {
    return g_build;
}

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
    std::string err = scenefile::Build(*path, handle, roots);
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
    // New objects may be created by the hooks below; they belong to the active scene.
    for (auto* r : roots) w.Place(r);
    return {};
}

bool Load(const std::string& name, LoadMode mode) {
    if (!Known(name, "LoadScene")) return false;
    World::Get().AtEndOfFrame([name, mode] {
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
    // Reading in the background is modelled as one frame of progress before the load.
    World::Get().AtEndOfFrame([op, name, mode] {
        op->progress = 0.9f;
        World::Get().AtEndOfFrame([op, name, mode] {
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

std::string Validate(const std::string& name) {
    auto path = assets::Find(AssetKind::Scene, name);
    if (!path) return "unknown scene '" + name + "'";
    auto& w = World::Get();
    int keepActive = w.activeScene();
    int handle = w.NewScene("(check) " + name, -1);
    std::vector<Node*> roots;
    std::string err = scenefile::Build(*path, handle, roots);
    w.UnloadScene(handle);
    w.SetActiveScene(keepActive);
    return err;
}

}  // namespace sw::scenes

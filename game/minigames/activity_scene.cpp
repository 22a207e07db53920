#include "game/minigames/activity_scene.h"

#include "game/core/settings_manager.h"
#include "platform/anim/particles.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

namespace {
using EM = ExtensionMethods;

// The door closes, and "loadLevel" follows once it is shut (as in the rest of the game).
constexpr float kDoorCloseSeconds = 0.833f;

void PlayDoor(const char* state) {
    if (sw::Node* door = sw::Find("Door")) EM::Play(door, state, true);
}
}  // namespace

sw::Ref<SettingsManager> FindSettingPanel() {
    sw::Node* panel = sw::Find("SettingPanel");
    return panel ? panel->Get<SettingsManager>() : nullptr;
}

// Activities room --------------------------------------------------------------------------

void ActivitiesManager::OnStart() {
    settingMngr = FindSettingPanel();
    if (Door) EM::Play(Door.get(), "DoorOpen", true);
    Layout();
    StartRoutine(PopButtons());
}

// Cells fill rows left to right, top to bottom, centred on the grid object.
void ActivitiesManager::Layout() {
    if (!grid || columns <= 0) return;
    const auto& kids = grid->children();
    const int n = static_cast<int>(kids.size());
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        const int inRow = row + 1 < rows ? columns : n - row * columns;
        const int col = i % columns;
        const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * cellWidth;
        const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * cellHeight;
        kids[static_cast<std::size_t>(i)]->place().setOwnPosition({x, y, 0});
    }
}

sw::Routine ActivitiesManager::PopButtons() {
    if (!grid) co_return;
    std::vector<ObjectRef> kids;
    for (sw::Node* k : grid->children()) {
        kids.emplace_back(k);
        EM::SetScale(k, 0);
    }
    co_await sw::WaitSeconds{0.4};
    for (auto& k : kids) {
        if (!k) continue;
        EM::popUp(k.get(), 0, 1, 0.5f);
        co_await sw::WaitSeconds{0.05};
    }
}

void ActivitiesManager::OpenActivity(const std::string& scene) {
    if (!nextScene.empty()) return;  // the door is already closing on another choice
    if (settingMngr) settingMngr->BtnClickSnd();
    nextScene = scene;
    if (Door) EM::Play(Door.get(), "DoorClose", true);
    CallLater("loadLevel", kDoorCloseSeconds);
}

void ActivitiesManager::GoHome() {
    OpenActivity("Home");
}

void ActivitiesManager::loadLevel() {
    sw::scenes::Load(nextScene);
}

void ActivitiesManager::RegisterType() {
    sw::Register<ActivitiesManager>("ActivitiesManager", [](auto& t) {
        t.Field("Door", &ActivitiesManager::Door);
        t.Field("grid", &ActivitiesManager::grid);
        t.Field("columns", &ActivitiesManager::columns);
        t.Field("cellWidth", &ActivitiesManager::cellWidth);
        t.Field("cellHeight", &ActivitiesManager::cellHeight);
        t.Method("OpenActivity", &ActivitiesManager::OpenActivity);
        t.Method("GoHome", &ActivitiesManager::GoHome);
        t.Method("loadLevel", &ActivitiesManager::loadLevel);
    });
}

// Activity kit -----------------------------------------------------------------------------

void ActivityScene::OnStart() {
    settingMngr = FindSettingPanel();
    PlayDoor("DoorOpen");
    if (sw::Node* c = node().Find("Celebration")) c->SetOn(false);
    CallLater("Begin", beginDelay);
}

void ActivityScene::Begin() {
    if (hintFrom && hintTo)
        if (sw::Node* hand = node().Find("HintHand")) EM::arrowhandAnim(hand, hintFrom, hintTo, 1);
    sw::InvokeBindings(onBegin);
}

void ActivityScene::Celebrate() {
    if (celebrated) return;
    celebrated = true;
    sw::Node* c = node().Find("Celebration");
    if (c) c->SetOn(true);
    if (sw::Node* stars = node().Find("Celebration/Stars"))
        if (auto* p = stars->Get<sw::anim::Particles>()) p->Play();
    if (settingMngr) settingMngr->LevelFinishSnd();
    if (sw::Node* next = node().Find("Celebration/NextBtn")) EM::popUp(next, 0, 1, 0.8f);
}

void ActivityScene::GoBack() {
    if (leaving) return;
    leaving = true;
    if (settingMngr) settingMngr->BtnClickSnd();
    PlayDoor("DoorClose");
    CallLater("loadLevel", kDoorCloseSeconds);
}

void ActivityScene::loadLevel() {
    sw::scenes::Load(backScene);
}

void ActivityScene::RegisterType() {
    sw::Register<ActivityScene>("ActivityScene", [](auto& t) {
        t.Field("backScene", &ActivityScene::backScene);
        t.Field("onBegin", &ActivityScene::onBegin);
        t.Field("beginDelay", &ActivityScene::beginDelay);
        t.Field("hintFrom", &ActivityScene::hintFrom);
        t.Field("hintTo", &ActivityScene::hintTo);
        t.Method("Begin", &ActivityScene::Begin);
        t.Method("Celebrate", &ActivityScene::Celebrate);
        t.Method("GoBack", &ActivityScene::GoBack);
        t.Method("loadLevel", &ActivityScene::loadLevel);
    });
}

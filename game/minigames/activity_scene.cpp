#include "game/minigames/activity_scene.h"

#include <algorithm>

#include "game/core/settings_manager.h"
#include "platform/anim/particles.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/prefabs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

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

std::string sw::FieldCodec<Activity>::Read(const nlohmann::json& j, Activity& v, LoadContext& ctx) {
    auto scene = [&](const nlohmann::json& value) {
        std::string e = FieldCodec<std::string>::Read(value, v.scene, ctx);
        if (e.empty() && !assets::Find(AssetKind::Scene, v.scene)) e = "no scene '" + v.scene + "'";
        return e;
    };
    auto picture = [&](const nlohmann::json& value) {
        return FieldCodec<Sprite>::Read(value, v.picture, ctx);
    };
    return ReadKeys(j, Name(), {{"scene", true, scene}, {"picture", true, picture}});
}

void ActivitiesManager::OnCreate() {
    if (!grid) return;
    for (const Activity& a : activities) {
        sw::Node* tile = sw::prefabs::Create("minigames/ActivityButton", grid.get());
        if (!tile) return;  // the prefab's error is on the log
        tile->setName("Game-" + a.scene);
        if (auto* b = tile->Get<sw::ui::Button>())
            for (auto& binding : b->onClick)
                if (binding.method == "OpenActivity") binding.arg = a.scene;
        if (sw::Node* icon = tile->Find("Icon"))
            if (auto* img = icon->Get<sw::ui::Image>()) img->sprite = a.picture;
    }
}

void ActivitiesManager::OnStart() {
    settingMngr = FindSettingPanel();
    if (Door) EM::Play(Door.get(), "DoorOpen", true);
    ShowPage(0);
}

int ActivitiesManager::pageCount() const {
    const int n = grid ? static_cast<int>(grid->children().size()) : 0;
    return std::max(1, (n + perPage() - 1) / perPage());
}

void ActivitiesManager::ShowPage(int p) {
    page_ = std::clamp(p, 0, pageCount() - 1);
    if (prevPage) prevPage->SetOn(page_ > 0);
    if (nextPage) nextPage->SetOn(page_ + 1 < pageCount());
    if (!grid) return;
    std::vector<ObjectRef> shown;
    const auto& kids = grid->children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const bool on = static_cast<int>(i) / perPage() == page_;
        kids[i]->SetOn(on);
        if (on) shown.emplace_back(kids[i]);
    }
    Layout();
    StopRoutine(popping_);
    popping_ = StartRoutine(PopButtons(std::move(shown)));
}

void ActivitiesManager::NextPage() {
    if (settingMngr) settingMngr->BtnClickSnd();
    ShowPage(page_ + 1);
}

void ActivitiesManager::PrevPage() {
    if (settingMngr) settingMngr->BtnClickSnd();
    ShowPage(page_ - 1);
}

// Cells fill rows left to right, top to bottom, centred on the grid object.
void ActivitiesManager::Layout() {
    if (!grid || columns <= 0) return;
    const auto& kids = grid->children();
    const int first = page_ * perPage();
    const int n = std::clamp(static_cast<int>(kids.size()) - first, 0, perPage());
    const int rowsUsed = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        const int inRow = row + 1 < rowsUsed ? columns : n - row * columns;
        const int col = i % columns;
        const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * cellWidth;
        const float y =
            (static_cast<float>(rowsUsed - 1) / 2 - static_cast<float>(row)) * cellHeight;
        kids[static_cast<std::size_t>(first + i)]->place().setOwnPosition({x, y, 0});
    }
}

sw::Routine ActivitiesManager::PopButtons(std::vector<ObjectRef> tiles) {
    for (auto& k : tiles) EM::SetScale(k.get(), 0);
    co_await sw::WaitSeconds{0.4};
    for (auto& k : tiles) {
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
        t.Field("activities", &ActivitiesManager::activities);
        t.Field("Door", &ActivitiesManager::Door);
        t.Field("grid", &ActivitiesManager::grid);
        t.Field("prevPage", &ActivitiesManager::prevPage);
        t.Field("nextPage", &ActivitiesManager::nextPage);
        t.Field("columns", &ActivitiesManager::columns);
        t.Field("rows", &ActivitiesManager::rows);
        t.Field("cellWidth", &ActivitiesManager::cellWidth);
        t.Field("cellHeight", &ActivitiesManager::cellHeight);
        t.Method("OpenActivity", &ActivitiesManager::OpenActivity);
        t.Method("GoHome", &ActivitiesManager::GoHome);
        t.Method("NextPage", &ActivitiesManager::NextPage);
        t.Method("PrevPage", &ActivitiesManager::PrevPage);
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

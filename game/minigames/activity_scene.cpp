/*
 * Runs the activities room and the kit shared by the activity scenes. Both leave a scene the same
 * way: a guard stops a second choice, the door starts closing, and a delayed call to loadLevel
 * opens the scene name stored beforehand. The room builds its tiles in OnCreate, so that OnStart
 * can already page through them. The kit goes from OnStart through a delayed Begin to OnFrame,
 * which watches for touches, idle time and the end of the game; FindHint then chooses what the
 * hand shows, and ShowHint and HideHint keep the hand and the hint state in step.
 */
#include "game/minigames/activity_scene.h"

#include <algorithm>

#include "game/core/audio_manager.h"
#include "game/core/settings_manager.h"
#include "platform/anim/particles.h"
#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/scene/prefabs.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace {
using EM = ExtensionMethods;

// The door closes, and "loadLevel" follows once it is shut (as in the rest of the game).
constexpr float kDoorCloseSeconds = 0.833f;
// The hint hand: one glide of a drag, one press of a tap; while it shows, the games are asked
// again this often, so it follows what is left to do.
constexpr float kHintGlideSeconds = 1.2f;
constexpr float kHintPressSeconds = 0.45f;
constexpr float kHintPressScale = 0.8f;
constexpr double kHintLookAgain = 0.5;

// A scene without a door just skips the animation; the delayed loadLevel does not depend on it.
void PlayDoor(const char* state) {
    if (sw::Node* door = sw::Find("Door")) EM::Play(door, state, true);
}
}  // namespace

// Null when the panel is absent, so callers test the result before each sound.
sw::Ref<SettingsManager> FindSettingPanel() {
    sw::Node* panel = sw::Find("SettingPanel");
    return panel ? panel->Get<SettingsManager>() : nullptr;
}

void PlayNotHere(SettingsManager* settings) {
    // clips[5] of the audio object ("not-here"). An audio object without it stays quiet: a cue
    // must never cut short the handler of the drop it sounds for.
    constexpr int kNotHereClip = 5;
    sw::Node* player = sw::FindByTag("Player");
    const auto* audio = player ? player->Get<AudioManager>() : nullptr;
    // Index 5 needs at least six clips: with five, 5 <= 5 holds and the cue is skipped.
    if (!settings || !audio || audio->clips.size() <= static_cast<std::size_t>(kNotHereClip))
        return;
    settings->PlayAtOnce(kNotHereClip);
}

// Activities room --------------------------------------------------------------------------

std::string sw::FieldCodec<Activity>::Read(const nlohmann::json& j, Activity& v, LoadContext& ctx) {
    // The name is checked against the scene assets while the data is read, so a misspelt scene is
    // reported then and not when its tile is pressed.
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

// Tiles are added in the order of `activities`. Paging and layout work on the grid's children by
// index, so anything else placed under the grid would take up a cell as well.
void ActivitiesManager::OnCreate() {
    if (!grid) return;
    for (const Activity& a : activities) {
        sw::Node* tile = sw::prefabs::Create("minigames/ActivityButton", grid.get());
        if (!tile) return;  // the prefab's error is on the log
        tile->setName("Game-" + a.scene);
        // Only the prefab's OpenActivity bindings receive this tile's scene; other click bindings
        // keep their own argument.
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

// Division rounded up: with 15 tiles per page, 15 tiles give 29 / 15 = 1 page and 16 give 30 / 15
// = 2. An empty grid still counts as one page, which keeps the upper bound in ShowPage from
// falling below 0.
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
        // With 15 per page, children 0 to 14 belong to page 0 and 15 to 29 to page 1.
        const bool on = static_cast<int>(i) / perPage() == page_;
        kids[i]->SetOn(on);
        if (on) shown.emplace_back(kids[i]);
    }
    Layout();
    // A quick page turn can come while the last page is still popping in; its routine is stopped
    // so that two of them do not scale tiles at once.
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
    // `columns` is a divisor below, so zero or less leaves the tiles where they are.
    if (!grid || columns <= 0) return;
    const auto& kids = grid->children();
    const int first = page_ * perPage();
    const int n = std::clamp(static_cast<int>(kids.size()) - first, 0, perPage());
    const int rowsUsed = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        // The last row may be short and is centred by its own length. Seven tiles in five columns
        // use two rows; the second holds 7 - 5 = 2, at x = -115 and 115 for a cell width of 230,
        // and the rows lie at y = 95 and -95 for a height of 190.
        const int inRow = row + 1 < rowsUsed ? columns : n - row * columns;
        const int col = i % columns;
        const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * cellWidth;
        const float y =
            (static_cast<float>(rowsUsed - 1) / 2 - static_cast<float>(row)) * cellHeight;
        kids[static_cast<std::size_t>(first + i)]->place().setOwnPosition({x, y, 0});
    }
}

// Takes the list by value because the routine outlives the call that starts it. Every tile shrinks
// to 0 before the wait, so none shows at full size ahead of its pop. The pops start 0.05 s apart,
// and each handle is tested again since its tile may have gone during a wait.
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
    // Also serves as the mark that the room is being left, tested at the top and read by
    // loadLevel.
    nextScene = scene;
    if (Door) EM::Play(Door.get(), "DoorClose", true);
    CallLater("loadLevel", kDoorCloseSeconds);
}

// Shares the guard of OpenActivity, so it does nothing once a tile has been chosen.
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
    // Must be off from the start: OnFrame takes a visible Celebration as the end of the game and
    // would cheer at once.
    if (sw::Node* c = node().Find("Celebration")) c->SetOn(false);
    if (sw::Node* shield = node().Find("Shield")) shield->SetOn(true);
    // Takes the current count as the baseline, so presses made before this scene do not count as
    // new ones.
    presses_ = sw::input::PressCount();
    idleSince_ = sw::time::Time();
    CallLater("Begin", beginDelay);
}

// Can be called by name as well as by the timer; the guard lets onBegin run only once.
void ActivityScene::Begin() {
    if (begun_) return;
    begun_ = true;
    if (sw::Node* shield = node().Find("Shield")) shield->SetOn(false);
    sw::Node* hand = Hand();
    if (hintFrom && hintTo && hand) EM::arrowhandAnim(hand, hintFrom, hintTo, 1);
    // Comes before FindHint so that the games have had their start before they are asked for a
    // hint.
    sw::InvokeBindings(onBegin);
    // The first hint at once, for a game that shows none of its own.
    Hint first;
    if (hand && !hand->on() && FindHint(first)) ShowHint(first);
}

sw::Node* ActivityScene::Hand() const {
    return node().Find("HintHand");
}

void ActivityScene::OnFrame() {
    if (!celebrated)
        if (sw::Node* c = node().Find("Celebration"); c && c->on()) Cheer();
    const double now = sw::time::Time();
    const std::uint32_t presses = sw::input::PressCount();
    // The count catches a press that began and ended between two frames; the held pointer keeps a
    // long drag from passing for idleness.
    if (presses != presses_ || sw::input::PointerHeld()) {
        presses_ = presses;
        idleSince_ = now;
        if (hinting_) HideHint();
        return;
    }
    if (!begun_ || leaving) return;
    // A hint on show follows what is left to do; a new one waits for the pause.
    if (hinting_ ? now < nextLook_ : now - idleSince_ < idleSeconds) return;
    // With idleSeconds at 5 and the last touch at 10.0, the first look comes at about 15.0 and,
    // while a hint shows, the next at about 15.5.
    nextLook_ = now + kHintLookAgain;
    Hint hint;
    if (!FindHint(hint)) {
        if (hinting_) HideHint();
        return;
    }
    // Shown over whatever the game's own hint still shows: after a wait, the next thing to do.
    if (hinting_ && hint == shown_) return;
    // Reached only for a new or changed hint; restarting an equal one would break off its movement
    // at every look.
    ShowHint(hint);
}

// `hint` is meant to be used only when the result is true. Once the game is celebrated the next
// button is the sole candidate; before that the first enabled source with a pressable start wins.
bool ActivityScene::FindHint(Hint& hint) const {
    if (celebrated) {
        hint = Hint{ObjectRef(node().Find("Celebration/NextBtn")), nullptr};
        return Pressable(hint.from.get());
    }
    for (HintSource* source : sw::World::Get().FindAll<HintSource>()) {
        auto* b = dynamic_cast<sw::Behaviour*>(source);
        if (b && !b->enabledInTree()) continue;
        Hint h;
        if (source->NextHint(h) && Pressable(h.from.get())) {
            hint = h;
            return true;
        }
    }
    return false;
}

void ActivityScene::ShowHint(const Hint& hint) {
    sw::Node* hand = Hand();
    if (!hand) return;
    // The previous hint may still be looping and may have left the hand part way to its pressed
    // scale, so both are reset before the new movement.
    sw::tween::KillAll(*hand);
    EM::SetScale(hand, 1);
    if (hint.tap()) {
        // Placed before it is turned on, so the hand does not appear at its old spot.
        EM::SetPosition(hand, hint.from);
        hand->SetOn(true);
        EM::scaleToLoop(hand, kHintPressScale, kHintPressScale, 1, kHintPressSeconds);
    } else {
        EM::arrowhandAnim(hand, hint.from, hint.to, kHintGlideSeconds);
    }
    hinting_ = true;
    shown_ = hint;
}

void ActivityScene::HideHint() {
    hinting_ = false;
    shown_ = Hint{};
    sw::Node* hand = Hand();
    if (!hand) return;
    EM::HideHand(hand);
    EM::SetScale(hand, 1);
}

// Adds the finish cue to Cheer. A game that turns on Celebration itself reaches Cheer through
// OnFrame instead, without this cue.
void ActivityScene::Celebrate() {
    if (celebrated) return;
    if (settingMngr) settingMngr->LevelFinishSnd();
    Cheer();
}

// Stars and the next button. A game whose end shows the celebration itself as its next button
// (and plays the cue itself) gets the same from here, the frame it shows.
void ActivityScene::Cheer() {
    if (celebrated) return;
    celebrated = true;
    // Called even when the kit shows no hint, since the game's own hint may be using the same
    // hand.
    HideHint();
    sw::Node* c = node().Find("Celebration");
    if (c) c->SetOn(true);
    if (sw::Node* stars = node().Find("Celebration/Stars"))
        if (auto* p = stars->Get<sw::anim::Particles>()) p->Play();
    if (sw::Node* next = node().Find("Celebration/NextBtn")) EM::popUp(next, 0, 1, 0.8f);
}

void ActivityScene::GoBack() {
    if (leaving) return;
    // Blocks a second press and also stops OnFrame from bringing up new hints while the door
    // closes.
    leaving = true;
    if (hinting_) HideHint();
    if (settingMngr) settingMngr->BtnClickSnd();
    PlayDoor("DoorClose");
    CallLater("loadLevel", kDoorCloseSeconds);
}

// Tests `leaving` before it writes backScene; otherwise a late press would redirect the load
// already on its way.
void ActivityScene::GoTo(const std::string& scene) {
    if (leaving || scene.empty()) return;
    backScene = scene;
    GoBack();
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
        t.Field("idleSeconds", &ActivityScene::idleSeconds);
        t.Method("Begin", &ActivityScene::Begin);
        t.Method("Celebrate", &ActivityScene::Celebrate);
        t.Method("GoBack", &ActivityScene::GoBack);
        t.Method("GoTo", &ActivityScene::GoTo);
        t.Method("loadLevel", &ActivityScene::loadLevel);
    });
}

/*
 * Turns a stored sum into a row of draggable pieces and counts them down as they reach their
 * slots. OnStart reads the sum, has the pieces made and lays them out; OnDrag keeps a piece under
 * the pointer and HitTest decides what a drop does. coinCount holds how many are still to be
 * placed, while pieces_ keeps the whole row for NextHint. When the count reaches zero, finish
 * shows the way on.
 */
#include "game/minigames/money.h"

#include <algorithm>

#include "game/core/common_manager.h"
#include "game/core/scene_behaviours.h"
#include "game/core/settings_manager.h"
#include "game/minigames/activity_scene.h"
#include "platform/anim/tween.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

using EM = ExtensionMethods;

namespace {

// A drop counts when its distance to the slot is below this; at exactly 1 the piece still glides
// home.
constexpr float kSlotReach = 1.f;
constexpr int kLandBurst = 30;
constexpr float kReturnSeconds = 0.3f;
// Room between the pieces laid out in a row, in world units.
constexpr float kGap = 0.25f;

}  // namespace

void MoneyManager::OnStart() {
    int amount = sw::prefs::Global().GetInt("Money", 87);
    if (amount < 0 || amount > kMaxAmount) {
        sw::Logf("Money {} is outside 0 to {}; {} is used", amount, kMaxAmount,
                 std::clamp(amount, 0, kMaxAmount));
        // Only the working copy changes, not the store: -5 becomes 0 and 1200 becomes 999. The log
        // call comes first so that it can still name the value that was read.
        amount = std::clamp(amount, 0, kMaxAmount);
    }
    pieces_ = CommonManager::GenerateMoney(amount, moneyObj.get(), moeneySprs, rsVals,
                                           parentObj.get(), 100);
    // Set before the test for zero below, then lowered by HitTest as pieces land; pieces_ keeps
    // its size.
    coinCount = static_cast<int>(pieces_.size());
    layOut();
    // An amount below every denomination makes no piece: nothing to sort, done at once.
    if (coinCount == 0) finish();
}

// The pieces side by side, centred on their parent, so none hides under another. A piece that
// shows a label gets its value on it.
void MoneyManager::layOut() {
    // Two passes: the total width has to be known before the first piece can be placed. Widths 2
    // and 1 with the gap make 3.25, so around a centre at 0 the row starts at -1.625 and the
    // pieces sit at -0.625 and 1.125.
    float width = 0;
    std::vector<float> widths;
    for (auto* p : pieces_) {
        sw::ui::LocalRect r;
        // The rect is in local units, so the world scale is applied; a piece without a rect counts
        // as 1 wide.
        const float w = sw::ui::RectOf(*p, r) ? r.size().x * p->place().worldScale().x : 1.f;
        widths.push_back(w);
        width += w;
    }
    // The size is unsigned, so an empty row must not reach the subtraction, which would wrap to a
    // huge number.
    width += kGap * static_cast<float>(pieces_.empty() ? 0 : pieces_.size() - 1);
    const sw::Vec3 centre = Need(parentObj.get()).place().position();
    float x = centre.x - width / 2;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        sw::Node* p = pieces_[i];
        p->place().setPosition({x + widths[i] / 2, centre.y, centre.z});
        x += widths[i] + kGap;
        if (sw::Node* label = p->Find("Label"))
            if (auto* t = label->Get<sw::ui::Text>())
                t->text = std::to_string(NeedComponent<ObjManager>(p).myID);
    }
}

void MoneyManager::OnDrag(sw::Node* obj) {
    auto& go = Need(obj);
    // Stops a glide home that is still running, which would otherwise pull the piece away from the
    // finger.
    sw::tween::KillAll(go);
    const sw::Vec2 p = sw::input::PointerPosition();
    go.place().setPosition(myCamera->ScreenToWorld({p.x, p.y, 100}));
    // Out and back in makes it the parent's last child, drawn over the other pieces.
    if (sw::Node* parent = go.parent();
        parent && parent->child(parent->children().size() - 1) != &go) {
        go.SetParent(nullptr);
        go.SetParent(parent);
    }
}

void MoneyManager::HitTest(sw::Node* obj) {
    auto& go = Need(obj);
    auto& objMngr = NeedComponent<ObjManager>(&go);
    sw::Node* slot = sw::At(moneyies, objMngr.myGroup).get();
    if (EM::getDistance(&go, slot) < kSlotReach) {
        EM::SetPosition(&go, ObjectRef(slot));
        // A placed piece must not be dragged and dropped again, or it would be counted twice.
        EM::EnableDrag(&go, false);
        if (partcle) {
            EM::SetPosition(&partcle->node(), ObjectRef(slot));
            partcle->node().SetOn(true);
            partcle->Emit(kLandBurst);
        }
        if (--coinCount == 0) finish();
        return;
    }
    // Back home in a short glide, so the child sees where it belongs.
    const sw::Vec3 home = go.parent() ? go.parent()->place().ToWorld(objMngr.myStartPos)
                                      : objMngr.myStartPos;
    // myStartPos is in the parent's space and the glide runs in world space, hence the conversion
    // above; without a parent it is used as it is.
    sw::tween::KillAll(go);
    sw::tween::Move(go, home, kReturnSeconds);
    PlayNotHere(settingsMngr.get());
}

bool MoneyManager::NextHint(Hint& hint) {
    // The pieces in their row, left to right; a placed one no longer takes the finger.
    for (sw::Node* p : pieces_) {
        const auto* g = p->Get<sw::ui::Group>();
        const auto* om = p->Get<ObjManager>();
        if (!g || !g->interactable || !om) continue;
        // A group without a slot is passed over, so the lookup below stays inside moneyies.
        if (om->myGroup < 0 || om->myGroup >= static_cast<int>(moneyies.size())) continue;
        hint = Hint{ObjectRef(p), moneyies[static_cast<std::size_t>(om->myGroup)]};
        return true;
    }
    // Also the answer before OnStart, while pieces_ is still empty.
    return false;
}

// Runs from OnStart when no piece was made, otherwise from HitTest on the last one.
void MoneyManager::finish() {
    sw::Log("Finished");
    Need(nextBtn.get()).SetOn(true);
    settingsMngr->LevelFinishSnd();
}

void MoneyManager::Check() {
    sw::Log("ClickCheck");
}

void MoneyManager::nextLevel() {}

void MoneyManager::RegisterType() {
    sw::Register<MoneyManager>("MoneyManager", [](auto& t) {
        t.Field("myCamera", &MoneyManager::myCamera);
        t.Field("settingsMngr", &MoneyManager::settingsMngr);
        t.Field("moneyObj", &MoneyManager::moneyObj);
        t.Field("parentObj", &MoneyManager::parentObj);
        t.Field("moeneySprs", &MoneyManager::moeneySprs);
        t.Field("rsVals", &MoneyManager::rsVals);
        t.Field("moneyies", &MoneyManager::moneyies);
        t.Field("partcle", &MoneyManager::partcle);
        t.Field("nextBtn", &MoneyManager::nextBtn);
        t.Field("levelMode", &MoneyManager::levelMode);
        t.Method("OnDrag", &MoneyManager::OnDrag);
        t.Method("HitTest", &MoneyManager::HitTest);
        t.Method("Check", &MoneyManager::Check);
        t.Method("nextLevel", &MoneyManager::nextLevel);
    });
}

void RegisterMoneyTypes() {
    MoneyManager::RegisterType();
}

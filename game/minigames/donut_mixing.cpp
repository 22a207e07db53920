#include "game/minigames/donut_mixing.h"

#include <stdexcept>

#include "game/core/settings_manager.h"
#include "game/minigames/activity_scene.h"
#include "platform/anim/tween.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/ui/controls.h"

namespace {
using EM = ExtensionMethods;

constexpr float kBowlReach = 2.f;
constexpr float kStartDelay = 1.f;
constexpr float kHandSeconds = 1.f;
constexpr float kDoughFadeSeconds = 3.f;
// A refused item glides home in this time; the hint comes back once it is there.
constexpr float kReturnSeconds = 0.3f;
constexpr int kMixCue = 11;

// The effect cue of an accepted item, or -1 for none.
int CueOf(int item) {
    switch (item) {
        case 0:
            return 3;
        case 1:
        case 4:
            return 10;
        case 3:
            return 0;
        default:
            return -1;
    }
}

// The index a table item's name stands for ("3"); anything else throws.
int ItemIndex(const std::string& name) {
    std::size_t used = 0;
    const int n = std::stoi(name, &used);
    if (used != name.size()) throw std::invalid_argument("'" + name + "' is not an item index");
    return n;
}

sw::Node* ItemAt(const ObjectRefs& items, int i) {
    return sw::At(items, i).get();
}

void Show(sw::Node* obj, bool on) {
    Need(obj).SetOn(on);
}
}  // namespace

void DonutMixing::OnStart() {
    settingMngr = FindSettingPanel();
    poured.assign(TableItems.size(), false);
    for (int i = 0; i < itemCount(); ++i) {
        sw::Node* item = ItemAt(TableItems, i);
        Need(item).setName(std::to_string(i));
        EM::SetScale(item, 0);
        EM::EnableDrag(item, false);
        Show(ItemAt(BowlItems, i), false);
        Show(ItemAt(BowlItemsAnim, i), false);
    }
    if (isOnStart) CallLater("InitLevel", kStartDelay);
}

void DonutMixing::InitLevel() {
    endIndx = ItemSeperator.empty() ? itemCount() : sw::At(ItemSeperator, setCount);
    for (int i = 0; i < endIndx; ++i) EM::popUp(ItemAt(TableItems, i), 0, 1, popSpeed);
    ShowNextItem();
}

void DonutMixing::BeginDragItems(sw::Node* obj) {
    if (HandArrow) EM::HideHand(HandArrow.get());
    CancelCalls("ShowHint");
    const int id = ItemIndex(Need(obj).name());
    // A list of drag objects shorter than the table reads as none for the items beyond it.
    sw::Node* held = id >= 0 && id < static_cast<int>(DragItems.size())
                         ? DragItems[static_cast<std::size_t>(id)].get()
                         : nullptr;
    if (!held) held = obj;
    // Caught again on its way home: it still goes home from where it started.
    const bool wasReturning = sw::tween::ActiveCount(*held) > 0 && curObj.get() == held;
    sw::tween::KillAll(*held);
    curDragID = id;
    curObj = held;
    dragging = true;
    // Out and back in makes it the parent's last child, drawn over the bowl and the table.
    if (sw::Node* parent = held->parent();
        parent && parent->child(parent->children().size() - 1) != held) {
        held->SetParent(nullptr);
        held->SetParent(parent);
    }
    if (!wasReturning) Pos = EM::GetPosition(held);
}

void DonutMixing::onDragItems() {
    if (dragging && curObj) EM::getMousePosition(curObj.get());
}

void DonutMixing::DropItems() {
    if (!dragging || !curObj) return;
    dragging = false;
    sw::Node* held = curObj.get();
    dist = EM::getDistance(held, Bowl);
    if (dist < kBowlReach && curDragID == askID) {
        ++curCount;
        // Nothing is asked for until the next ask: a second drag of the same item cannot be
        // taken again while it pours, and no later item is skipped.
        askID = -1;
        EM::EnableDrag(held, false);
        EM::EnableDrag(ItemAt(TableItems, curDragID), false);
        held->SetOn(false);
        EM::SetPosition(held, Pos);
        arrive(curDragID);
        return;
    }
    // A wrong item, or one short of the bowl: back to its place in a short glide, and the hint
    // shows the asked item again.
    EM::resetObjPos(held, Pos, false);
    PlayNotHere(settingMngr.get());
    if (askID >= 0) CallLater("ShowHint", kReturnSeconds);
}

bool DonutMixing::NextHint(Hint& hint) {
    if (ended || dragging) return false;
    if (choosing) {
        // The panel's first whisk button, once the panel is there.
        if (!Panel || !Panel->onInTree()) return false;
        for (sw::Node* b : Panel->children())
            if (b->on() && b->Get<sw::ui::Button>()) {
                hint = Hint{ObjectRef(b), nullptr};
                return true;
            }
        return false;
    }
    if (askID < 0 || askID >= itemCount()) return false;
    const auto i = static_cast<std::size_t>(askID);
    const ObjectRef held = i < DragItems.size() && DragItems[i] ? DragItems[i] : TableItems[i];
    hint = Hint{held, Bowl};
    return true;
}

void DonutMixing::arrive(int n) {
    const float t = sw::At(AnimTime, n);
    sw::Node* contents = ItemAt(BowlItems, n);
    if (!isSkipped) {
        Show(contents, true);
        EM::FadeTo(contents, 0, 1, t);
        poured[static_cast<std::size_t>(n)] = true;
    }
    Show(ItemAt(BowlItemsAnim, n), true);
    pouring = n;
    CallLater("resetTool", t);
    CallLater("ShowNextItem", t);
    if (n == MixingToolID) {
        if (settingMngr) settingMngr->PlayParticleSnd(kMixCue);
        // Only what is in the bowl fades into the dough; an item without contents stays hidden.
        for (int i = 0; i < MixingToolID && i < itemCount(); ++i)
            if (poured[static_cast<std::size_t>(i)])
                EM::FadeTo(ItemAt(BowlItems, i), 1, 0, kDoughFadeSeconds);
        Show(MixPart.get(), true);
    }
    if (const int cue = CueOf(n); cue >= 0 && settingMngr) settingMngr->PlayParticleSnd(cue);
}

void DonutMixing::resetTool() {
    if (pouring < 0) return;
    const int n = pouring;
    pouring = -1;
    if (settingMngr) settingMngr->StopSounds();
    if (poured[static_cast<std::size_t>(n)]) Show(ItemAt(BowlItems, n), true);
    Show(ItemAt(TableItems, n), true);
    Show(ItemAt(BowlItemsAnim, n), false);
}

void DonutMixing::ShowNextItem() {
    if (ended) return;
    isSkipped = false;
    if (curCount < endIndx) {
        sw::Node* item = ItemAt(TableItems, curCount);
        EM::EnableDrag(item, true);
        askID = curCount;
        isSkipped = skipObjects.find(std::to_string(askID)) != std::string::npos;
        ShowHint();
        return;
    }
    changeSet();
}

void DonutMixing::ShowHint() {
    if (askID < 0 || dragging || !HandArrow) return;
    EM::arrowhandAnim(HandArrow.get(), TableItems[static_cast<std::size_t>(askID)], Bowl,
                      kHandSeconds);
}

void DonutMixing::changeSet() {
    ++setCount;
    if (setCount >= static_cast<int>(ItemSeperator.size())) {
        for (int i = startIndx; i < endIndx; ++i) EM::popUp(ItemAt(TableItems, i), 1, 0, popSpeed);
        endLevel();
        return;
    }
    if (isCustomMode) sw::InvokeBindings(CustomEvent);
    const int done = sw::At(ItemSeperator, setCount - 1);
    for (int i = endIndx - done; i < endIndx; ++i) {
        sw::Log("For" + std::to_string(i));
        EM::popUp(ItemAt(TableItems, i), 1, 0, popSpeed);
    }
    const int next = sw::At(ItemSeperator, setCount);
    for (int i = endIndx; i < endIndx + next; ++i) {
        sw::Node* item = ItemAt(TableItems, i);
        if (isCustomMode) Show(item, false);
        EM::popUp(item, 0, 1, popSpeed);
    }
    startIndx = endIndx;
    endIndx += next;
    choosing = true;
}

void DonutMixing::endLevel() {
    ended = true;
    askID = -1;
    if (AD) Show(AD.get(), true);
    if (moreBtn) Show(moreBtn.get(), true);
    Show(nextBtn.get(), true);
    if (settingMngr) settingMngr->LevelFinishSnd();
}

void DonutMixing::hideObjAndShowPanel() {
    sw::Log("hi");
    Show(Panel.get(), true);
}

void DonutMixing::selectWhisk(int n) {
    // One choice per change of set: a second tap while the panel folds away changes nothing.
    if (!choosing || ended) return;
    choosing = false;
    const sw::Sprite& spr = sw::At(whiskSpr, n);
    EM::SetSprite(ItemAt(TableItems, kWhiskItem), spr, 100, true);
    EM::SetSprite(ItemAt(BowlItemsAnim, kWhiskItem), spr, 100, false);
    EM::Play(Panel.get(), "PanelOut", true);
    ShowNextItem();
}

void DonutMixing::RegisterType() {
    sw::Register<DonutMixing>("DonutMixing", [](auto& t) {
        t.Field("TableItems", &DonutMixing::TableItems);
        t.Field("BowlItems", &DonutMixing::BowlItems);
        t.Field("BowlItemsAnim", &DonutMixing::BowlItemsAnim);
        t.Field("DragItems", &DonutMixing::DragItems);
        t.Field("Bowl", &DonutMixing::Bowl);
        t.Field("HandArrow", &DonutMixing::HandArrow);
        t.Field("MixPart", &DonutMixing::MixPart);
        t.Field("MixingToolID", &DonutMixing::MixingToolID);
        t.Field("AnimTime", &DonutMixing::AnimTime);
        t.Field("ItemSeperator", &DonutMixing::ItemSeperator);
        t.Field("skipObjects", &DonutMixing::skipObjects);
        t.Field("isOnStart", &DonutMixing::isOnStart);
        t.Field("isCustomMode", &DonutMixing::isCustomMode);
        t.Field("CustomEvent", &DonutMixing::CustomEvent);
        t.Field("Panel", &DonutMixing::Panel);
        t.Field("whiskSpr", &DonutMixing::whiskSpr);
        t.Field("AD", &DonutMixing::AD);
        t.Field("moreBtn", &DonutMixing::moreBtn);
        t.Field("nextBtn", &DonutMixing::nextBtn);
        t.Method("BeginDragItems", &DonutMixing::BeginDragItems);
        t.Method("onDragItems", &DonutMixing::onDragItems);
        t.Method("DropItems", &DonutMixing::DropItems);
        t.Method("hideObjAndShowPanel", &DonutMixing::hideObjAndShowPanel);
        t.Method("selectWhisk", &DonutMixing::selectWhisk);
        t.Method("InitLevel", &DonutMixing::InitLevel);
        t.Method("ShowNextItem", &DonutMixing::ShowNextItem);
        t.Method("resetTool", &DonutMixing::resetTool);
        t.Method("ShowHint", &DonutMixing::ShowHint);
    });
}

void RegisterDonutTypes() {
    DonutMixing::RegisterType();
}

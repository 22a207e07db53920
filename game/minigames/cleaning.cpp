/*
 * Runs the cleaning games: items are sorted into areas, and tools are dragged over spots whose
 * group alpha stands for dirt or shine until enough of it is done. CleaningManager carries both
 * phases itself, while CleanBase holds the rubbing, shampoo and pick-up steps that CleanControl
 * plays as an ordered list of tools and CleanToolControl as one tool. A begin handler notes the
 * tool and its home, drag events change alphas and the bar, and finishCheck retires the tool and
 * leads on to the next one or to the completion event. The handlers share curID, curObj and
 * scaleVal, so a begin must come before its drag and end. Objects are told apart by name: set-up
 * writes an index into the name and the handlers read it back.
 */
#include "game/minigames/cleaning.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "game/core/drag_id.h"
#include "game/core/settings_manager.h"
#include "game/minigames/activity_scene.h"
#include "platform/anim/tween.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"
#include "platform/ui/rect.h"

using EM = ExtensionMethods;

namespace {

// Share of the work that counts as finished, on a scale of 0 to 1. With 10 spots at full alpha to
// start with, a tool is done once their alphas add up to about 0.2 or less.
constexpr float kDone = 0.98f;
constexpr float kBarRest = 0.01f;
// Sorting: an item is put away closer than this to its own area.
constexpr float kDropDistance = 2.f;
// CleaningManager's tools, per drag event.
constexpr float kWashReach = 1.5f, kWashStep = 0.005f;
// A wipe step clears a full spot in about 5 drag events, where a wash step of 0.005 needs about
// 200.
constexpr float kWipeReach = 0.5f, kWipeStep = 0.2f;
constexpr float kFillReach = 3.5f, kFillStep = 0.005f;
// CleanControl and CleanToolControl, per drag event.
constexpr float kRubReach = 1.5f, kRubStep = 0.01f;
constexpr int kRubBurst = 3;
constexpr float kBottleReach = 7.f;
// Length of each grow and each move in ShampooAnim: one grow, then five moves and five grows, make
// 11 steps or about 7.7 seconds.
constexpr float kShampooStepTime = 0.7f;
constexpr float kFingerReach = 1.f, kFingerStep = 0.01f;
constexpr float kPickReach = 1.5f;

constexpr int kWash = 0, kWipe = 1;
// An icon whose tool is not next.
constexpr float kRestingIcon = 0.4f;
// What is left when a tool is done goes in this time.
constexpr float kLeftoverSeconds = 0.6f;

// These tools raise the alpha of the dummy spots; tools 0 and 1 lower that of dust1 instead.
// onDrag makes progress for these five indices and for no others.
bool IsFillTool(int id) {
    return id == 6 || id == 8 || id == 9;
}

// Alphas stay within what a group shows, so the mean of the dirt is an honest measure.
void AddAlpha(sw::Node* obj, float delta) {
    EM::setAlpha(obj, std::clamp(EM::getAlpha(obj) + delta, 0.f, 1.f));
}

// Group settings without changing them, for objects the scene made without.
void EnsureGroup(sw::Node* obj) {
    if (!Need(obj).Get<sw::ui::Group>()) obj->Add<sw::ui::Group>();
}

void Show(const ObjectRef& obj, bool on) {
    Need(obj.get()).SetOn(on);
}

// Entry i of an array that the scene may leave short or empty.
template <typename R>
R Entry(const std::vector<R>& a, int i) {
    // An index outside the array gives an empty reference, so callers test the result instead of
    // the size.
    if (i < 0 || static_cast<std::size_t>(i) >= a.size()) return R{};
    return a[static_cast<std::size_t>(i)];
}

// One entry per tool of the order, and at least one per tool index it names, so that an order
// such as "06" does not index past the flags.
std::deque<bool> FlagsFor(const std::vector<int>& order) {
    // For "06" the digits are 0 and 6, so n grows from 2 to 7 and flag 6 exists. A deque is used
    // because its elements are real bools that can be bound by reference, which std::vector<bool>
    // does not offer.
    std::size_t n = order.size();
    for (int d : order) n = std::max(n, static_cast<std::size_t>(d) + 1);
    return std::deque<bool>(n, false);
}

SettingsManager* FindSettings() {
    return &NeedComponent<SettingsManager>(sw::Find("SettingPanel"));
}

void Raise(const std::vector<sw::Binding>& event) {
    sw::InvokeBindings(event);
}

// A missing object or one without a group counts as alpha 0, which reads as dirt that is already
// gone.
float AlphaOf(const ObjectRef& obj) {
    const auto* g = obj ? obj->Get<sw::ui::Group>() : nullptr;
    return g ? g->alpha : 0.f;
}

// The spot a tool should go to next: the first, in the scene's order, with dirt left on it
// (or shine still to come).
ObjectRef NextToDo(const ObjectRefs& spots, bool dirt) {
    // Spots that are not shown in the tree are passed over, so a hint does not point at something
    // the child cannot see. An empty result means there is nothing left to point at.
    for (auto& s : spots) {
        if (!s || !s->onInTree()) continue;
        if (dirt ? AlphaOf(s) > 0 : AlphaOf(s) < 1) return s;
    }
    return {};
}

}  // namespace

// A tool is done on the mean of its spots, so a spot or two may still show: they fade to the
// look of done (dirt to nothing, shine to full), so what a child sees is what was counted. A spot
// that something else changes meanwhile (a later step using it again) is left to that.
SettlingSpots::SettlingSpots(ObjectRefs s, float d) : spots(std::move(s)), done(d) {
    // The starting alphas are kept for the blend, and last holds what this object wrote most
    // recently, so that Step can notice a change made by someone else.
    for (auto& spot : spots) from.push_back(AlphaOf(spot));
    last = from;
}

bool SettlingSpots::Step(float dt) {
    t += dt;
    const float k = std::min(1.f, t / kLeftoverSeconds);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        auto* g = spots[i] ? spots[i]->Get<sw::ui::Group>() : nullptr;
        // The exact float comparison is meant: last[i] holds the very value written here, so a
        // difference shows that other code has set the alpha. As last[i] then stays behind, the
        // spot is left alone on later steps too.
        if (!g || g->alpha != last[i]) continue;
        g->alpha = last[i] = from[i] + (done - from[i]) * k;
    }
    return k < 1;
}

// Each character is one number from 0 to 9, so "106" gives 1, 0, 6 and a count or index of 10
// cannot be written. An empty string gives an empty list.
std::vector<int> Digits(const std::string& s) {
    std::vector<int> out;
    for (char c : s) {
        if (c < '0' || c > '9')
            throw std::invalid_argument("'" + s + "' is not a string of digits");
        out.push_back(c - '0');
    }
    return out;
}

// The whole name has to be the number: "12" gives 12, while "3a", "-1", an empty name and a number
// too large for int throw.
int ToolIndex(const std::string& name) {
    int value = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (name.empty() || ec != std::errc{} || end != name.data() + name.size() || value < 0)
        throw std::invalid_argument("tool '" + name + "' is not named by its index");
    return value;
}

// HomePlaces ---------------------------------------------------------------------------------

sw::Vec3 HomePlaces::Grab(sw::Node* obj) {
    auto& go = Need(obj);
    // A glide home may still be running when the object is caught again. It is stopped first, or
    // it would pull against the finger.
    sw::tween::KillAll(go);
    // The first grab fixes the home. Later grabs return that same place, because an object caught
    // halfway through its glide would otherwise take the halfway point as its home.
    for (auto& [o, home] : homes_)
        if (o == &go) return home;
    homes_.emplace_back(ObjectRef(&go), go.place().position());
    return homes_.back().second;
}

// Sends an object to the place noted by its first Grab, gliding or at once. One that was not
// grabbed before has its present position as home and so stays where it is.
void HomePlaces::Return(sw::Node* obj, bool glide) {
    auto& go = Need(obj);
    sw::Vec3 home = go.place().position();
    for (auto& [o, h] : homes_)
        if (o == &go) home = h;
    sw::tween::KillAll(go);
    if (glide)
        EM::resetObjPos(&go, home, false);
    else
        EM::SetPosition(&go, home);
}

// CleaningManager ----------------------------------------------------------------------------

void CleaningManager::OnStart() {
    settingMngr = FindSettings();
    for (auto& item : DragObjects) EM::EnableDrag(item.get(), false);
    if (cleanObjPanel)
        Show(cleanObjPanel, false);
    else
        sw::Log("Cleaning Object Panel not set");
    for (auto& tool : CleanObjects) {
        if (!tool) continue;  // an index the scene has no tool for
        EM::EnableDrag(tool.get(), false);
        Show(tool, false);
    }
    for (auto& o : DragEndObjs)
        if (o) Show(o, false);
    for (auto& o : CleanPopup)
        if (o) Show(o, false);

    // Each digit is the number of items that belong to the area at the same position. Extra digits
    // are dropped, but too few must be refused before the copy below, which would read past the
    // end of the list.
    const std::vector<int> all = Digits(dragItemsSeperator);
    if (all.size() < DragHit.size())
        throw std::invalid_argument("dragItemsSeperator has fewer digits than there are areas");
    tempArr.assign(all.begin(), all.begin() + static_cast<long>(DragHit.size()));

    curStep = 0;
    prevStep = 0;
    // Writes the area and the item index into each name for beginDragItems and NextHint. With
    // counts 2 and 3, items 0 and 1 become "DragObjects-0-0" and "DragObjects-0-1"; at item 2 the
    // test 2 >= 2 + 0 moves on to area 1, and items 2 to 4 become "DragObjects-1-2" to
    // "DragObjects-1-4".
    for (std::size_t i = 0; i < DragObjects.size(); ++i) {
        if (curStep >= 1) {
            // prevStep is the number of items in the areas before curStep, added up afresh for
            // each item.
            prevStep = 0;
            for (int k = 0; k < curStep; ++k) prevStep += sw::At(tempArr, k);
        }
        if (static_cast<int>(i) >= sw::At(tempArr, curStep) + prevStep) ++curStep;
        Need(DragObjects[i].get())
            .setName("DragObjects-" + std::to_string(curStep) + "-" + std::to_string(i));
    }
    for (std::size_t i = 0; i < DragHit.size(); ++i)
        Need(DragHit[i].get()).setName(std::to_string(i));

    // This comes last, since starting may enable dragging or show a tool, and the set-up above has
    // to have named the items and switched the tools off by then.
    if (isSelfStart) startGame();
}

// Without a sorting phase the game goes straight to the tools. Otherwise sorting_ opens the item
// handlers, and checkSortingEnd leads on from there.
void CleaningManager::startGame() {
    if (!isDragObjAtStart) {
        startCleaningProcess();
        return;
    }
    sw::Log("DRAG AND DROP STARTED");
    sorting_ = true;
    if (isPopupAvailable) {
        if (dragItemPopup)
            Show(dragItemPopup, true);
        else
            sw::Log("Drag Item Popup Not Set");
    }
    if (DragObjects.empty())
        sw::Log("Drag Objects Not Set");
    else
        EM::EnableDrag(DragObjects, true);
    if (!handArrow)
        sw::Log("Arrow Hand Item Not Set");
    else if (DragObjects.empty() || !DragObjects[0])
        sw::Log("Drag Objects Not Set");
    else
        EM::arrowhandAnim(handArrow.get(), DragObjects[0], sw::At(DragEndObjs, 0), 1.5f);
}

void CleaningManager::beginDragItems(sw::Node* obj) {
    if (DragObjects.empty()) {
        sw::Log("Drag Object Not Set");
        return;
    }
    // Only while sorting, and only what the set-up named: a stray touch reads nothing else.
    if (!sorting_ || !obj || !HasDragIdPiece(obj->name(), 2)) return;
    curObj = obj;
    const std::string& name = obj->name();
    // For "DragObjects-1-3" the item belongs to area 1 and its counterpart in DragEndObjs is entry
    // 3.
    curDragID = DragIdPiece(name, 1);
    curEndID = DragIdPiece(name, 2);
    Pos = homes_.Grab(obj);
    inHand_ = InHand::Item;
}

void CleaningManager::onDragItems() {
    if (!DragObjects.empty() && inHand_ == InHand::Item) EM::getMousePosition(curObj.get());
}

void CleaningManager::EndDragItems() {
    // A release without a begin that was accepted is ignored, so a stray touch neither counts as a
    // drop nor gives the feedback for a wrong place.
    if (inHand_ != InHand::Item) return;
    inHand_ = InHand::None;
    bool putAway = false;
    if (DragHit.empty()) {
        sw::Log("Drag Hit Object Not Set");
    } else {
        for (std::size_t i = 0; i < DragHit.size(); ++i) {
            const float d = EM::getDistance(curObj.get(), DragHit[i]);
            dist = d;
            sw::Logf("{}", d);
            // Being near some area is not enough: it has to be the one named in the item. An item
            // of area 1 dropped on area 0 goes home.
            if (d < kDropDistance && static_cast<int>(i) == curDragID) {
                if (StarParticle) {
                    EM::SetPosition(&StarParticle->node(), curObj);
                    StarParticle->node().SetOn(true);
                    StarParticle->Play();
                } else {
                    sw::Log("Star Particle Not Set");
                }
                Show(curObj, false);
                if (ObjectRef end = Entry(DragEndObjs, curEndID))
                    Show(end, true);
                else
                    sw::Log("Drag End Item Not Set");
                ++dragCount;
                settingMngr->RevealSnd();
                putAway = true;
                break;
            }
        }
    }
    checkSortingEnd();
    // An item that was put away is hidden by now and jumps home at once; one that missed its area
    // is still seen and glides back.
    if (!DragObjects.empty()) homes_.Return(curObj.get(), !putAway);
    if (!putAway) PlayNotHere(settingMngr);
}

// Gives the next useful move for the present phase, as a pair of what to drag and where to. False
// means there is nothing to show, for instance when the game is finished or has not started.
bool CleaningManager::NextHint(Hint& hint) {
    if (finished_) return false;
    if (sorting_) {
        for (auto& item : DragObjects) {
            // Items already put away are hidden, so the first one that passes is still to be
            // sorted.
            if (!item || !item->onInTree() || !HasDragIdPiece(item->name(), 1)) continue;
            const int area = DragIdPiece(item->name(), 1);
            if (area < 0 || area >= static_cast<int>(DragHit.size())) continue;
            hint = Hint{item, DragHit[static_cast<std::size_t>(area)]};
            return true;
        }
        return false;
    }
    if (!cleaning_) return false;
    // The tool in use is the first one that is shown and has its rub flag set; finishCheck clears
    // that flag and hides the tool when it is done.
    for (std::size_t t = 0; t < CleanObjects.size() && t < rub.size(); ++t) {
        const ObjectRef& tool = CleanObjects[t];
        if (!rub[t] || !tool || !tool->onInTree()) continue;
        const int id = static_cast<int>(t);
        ObjectRef spot;
        if ((id == kWash && showerMode == 0) || id == kWipe) spot = NextToDo(dust1, true);
        if (IsFillTool(id)) spot = NextToDo(dummy, false);
        // The tool is out but has no spot to go to, so no hint is given, not even for an icon.
        if (!spot) return false;
        hint = Hint{tool, spot};
        return true;
    }
    // Icon mode, no tool out yet: the icon whose turn it is.
    if (isIconClean && curIcon_ >= 0) {
        // An icon is pressed and not dragged anywhere, so the hint has no target.
        hint = Hint{Entry(cleanIconBtn, curIcon_), nullptr};
        return static_cast<bool>(hint.from);
    }
    return false;
}

void CleaningManager::checkSortingEnd() {
    if (DragObjects.empty() || dragCount < static_cast<int>(DragObjects.size())) return;
    // Every drop runs this check; the end of sorting is raised once.
    if (sortingDone_) return;
    // Both flags change before the event is raised, so whatever is bound to it already finds
    // sorting closed.
    sortingDone_ = true;
    sorting_ = false;
    sw::Log("DRAG AND DROP FINISHED");
    Raise(onCompleteDragItem);
    if (proceedToClean) startCleaningProcess();
}

void CleaningManager::startCleaningProcess() {
    sw::Log("CLEANING PROCESS STARTED");
    cleaning_ = true;
    // Icons need a group before enableNextIcon fades them through their alpha.
    for (auto& icon : cleanIconBtn)
        if (icon) EnsureGroup(icon.get());
    // BeginClean takes the tool index from the name, so each tool is named after its place in
    // CleanObjects.
    for (std::size_t i = 0; i < CleanObjects.size(); ++i)
        if (CleanObjects[i]) CleanObjects[i]->setName(std::to_string(i));
    if (!cleaningOrder.empty()) {
        tempArr2 = Digits(cleaningOrder);
        rub = FlagsFor(tempArr2);
        curID = sw::At(tempArr2, curBtn);
    }
    // With icons, the first icon is woken and the tool waits for EnableObj to be called; without
    // them the first tool comes out at once. On both ways curBtn moves on to the entry that
    // nextTool will use.
    if (isIconClean) {
        enableNextIcon();
        Show(cleanObjPanel, true);
    } else {
        EnableObj(sw::At(tempArr2, curBtn));
        ++curBtn;
    }
}

void CleaningManager::enableNextIcon() {
    const int t = sw::At(tempArr2, curBtn);
    // Resting every icon has to come first, as it would also fade and disable the one woken below.
    DeafIcons();
    sw::Node* icon = sw::At(cleanIconBtn, t).get();
    EM::EnableDrag(icon, true);
    EM::setAlpha(icon, 1);
    curIcon_ = t;
    ++curBtn;
}

// An icon that does not react now looks it: faded, until its turn comes.
void CleaningManager::DeafIcons() {
    for (auto& icon : cleanIconBtn)
        if (icon) {
            EM::EnableDrag(icon.get(), false);
            EM::setAlpha(icon.get(), kRestingIcon);
        }
}

// Brings tool n out and opens it for work. It is registered as a method, so it can be called by
// name as well as from nextTool.
void CleaningManager::EnableObj(int n) {
    sw::Node* tool = sw::At(CleanObjects, n).get();
    Need(tool).SetOn(true);
    EM::EnableDrag(tool, true);
    EM::popUp(tool, 0, 1, 0.7f);
    if (isPopupAvailable) {
        if (ObjectRef pop = Entry(CleanPopup, n))
            Show(pop, true);
        else
            sw::Log("Clean Popup Not Set");
    }
    // Without this flag onDrag neither moves the tool nor cleans with it.
    sw::At(rub, n) = true;
}

void CleaningManager::showEffect(int id, bool on) {
    if (ParticleRef fx = Entry(CleanParticle, id)) fx->node().SetOn(on);
}

void CleaningManager::setBar(float p) {
    EM::SetScale(bar.get(), p, 1, 1);
}

void CleaningManager::BeginClean(sw::Node* obj) {
    if (!cleaning_ || !obj) return;
    curID = ToolIndex(obj->name());
    inHand_ = InHand::Tool;
    curObj = obj;
    Pos = homes_.Grab(obj);
    if (loader)
        Show(loader, true);
    else
        sw::Log("Progress Loader Not Set");
    showEffect(curID, true);
    // The sounds of the tools lie in a row: with soundStartIndex 4, tool 1 plays sound 5.
    settingMngr->PlayParticleSnd(curID + soundStartIndex);
}

// Moves the tool and works on each unfinished spot within its reach, so one event can change
// several spots. Progress is the mean over the spots: with 4 spots whose alphas add up to 1, the
// bar stands at 1 - 1/4 = 0.75.
void CleaningManager::onDrag() {
    if (inHand_ != InHand::Tool || !sw::At(rub, curID)) return;
    EM::getMousePosition(curObj.get());
    sw::Node* tool = curObj.get();
    const float n = static_cast<float>(dust1.size());
    // The scans stop once the tool is done: the next spot must not finish the tool after it.
    if (curID == kWash) {
        // The wash works while showerMode is 0, and finishCheck raises it when the wash is done. A
        // later turn of tool 0 would therefore follow the finger without cleaning.
        if (showerMode != 0) return;
        for (std::size_t i = 0; i < dust1.size() && sw::At(rub, curID); ++i) {
            sw::Node* spot = dust1[i].get();
            if (EM::getAlpha(spot) <= 0) continue;
            dist = EM::getDistance(tool, spot);
            if (dist < kWashReach) {
                AddAlpha(spot, -kWashStep);
                // drops runs parallel to dust1: the drop with the same index appears by the amount
                // the dirt fades, so it needs at least as many entries.
                AddAlpha(sw::At(drops, static_cast<long>(i)).get(), kWashStep);
                scaleVal = 1 - EM::getAlpha(dust1) / n;
                setBar(scaleVal);
            }
            finishCheck();
        }
    } else if (curID == kWipe) {
        for (std::size_t i = 0; i < dust1.size() && sw::At(rub, curID); ++i) {
            sw::Node* spot = dust1[i].get();
            if (EM::getAlpha(spot) <= 0) continue;
            dist = EM::getDistance(tool, spot);
            if (dist < kWipeReach) {
                AddAlpha(spot, -kWipeStep);
                scaleVal = 1 - EM::getAlpha(dust1) / n;
                setBar(scaleVal);
            }
            finishCheck();
        }
    } else if (IsFillTool(curID)) {
        const float m = static_cast<float>(dummy.size());
        for (std::size_t i = 0; i < dummy.size() && sw::At(rub, curID); ++i) {
            sw::Node* spot = dummy[i].get();
            // Here the work runs the other way: a spot is finished at alpha 1, and the bar shows
            // the mean itself.
            if (EM::getAlpha(spot) >= 1) continue;
            dist = EM::getDistance(tool, spot);
            if (dist < kFillReach) {
                AddAlpha(spot, kFillStep);
                scaleVal = EM::getAlpha(dummy) / m;
                setBar(scaleVal);
            }
            finishCheck();
        }
    }
}

void CleaningManager::EndClean() {
    if (inHand_ != InHand::Tool) return;
    inHand_ = InHand::None;
    settingMngr->StopSounds();
    // finishCheck may have hidden the tool during this same drag. A hidden tool goes home at once,
    // a visible one glides.
    homes_.Return(curObj.get(), curObj->on());
    showEffect(curID, false);
}

// Called for each unfinished spot, in reach or not, and does nothing until scaleVal reaches the
// mark. Then it retires the tool and hands over to nextTool.
void CleaningManager::finishCheck() {
    if (scaleVal < kDone) return;
    if (curID == kWash || curID == kWipe) StartRoutine(Settle(dust1, 0));
    if (IsFillTool(curID)) StartRoutine(Settle(dummy, 1));
    if (curID == kWash) ++showerMode;
    showEffect(curID, false);
    // The next tool starts from nothing. If the old value stayed, its first check would pass at
    // once, since the check also runs for spots out of reach.
    scaleVal = 0;
    sw::At(rub, curID) = false;
    if (loader) Show(loader, false);
    settingMngr->StopSounds();
    setBar(kBarRest);
    homes_.Return(curObj.get(), false);
    Show(curObj, false);
    // This has to stay last. If the order names the same tool twice, as "11" does, nextTool shows
    // it and sets its flag again, and the lines above would undo that.
    nextTool();
}

// With order "06" and curBtn at 1, tool 6 is brought next and curBtn becomes 2. The following call
// finds 2 < 2 false and ends the level.
void CleaningManager::nextTool() {
    if (curBtn < static_cast<int>(tempArr2.size())) {
        if (isIconClean) {
            enableNextIcon();
        } else {
            const int next = sw::At(tempArr2, curBtn);
            sw::Logf("{}", next);
            EnableObj(next);
            ++curBtn;
        }
        return;
    }
    // The last icon stays pressable otherwise, and would bring a finished tool back.
    if (isIconClean) DeafIcons();
    // NextHint offers no icon for a negative index. finished_ below keeps the completion event
    // from being raised twice.
    curIcon_ = -1;
    if (finished_) return;
    finished_ = true;
    sw::Log("CLEANING LEVEL FINSIHED");
    Raise(onCompleteCleaning);
}

// The spots are taken by value because the routine goes on over several frames after its caller
// has returned. The first step waits for the next frame.
sw::Routine CleaningManager::Settle(ObjectRefs spots, float done) {
    SettlingSpots s(std::move(spots), done);
    do co_await sw::NextFrame();
    while (s.Step(sw::time::DeltaTime()));
}

void CleaningManager::RegisterType() {
    // The set-up and the handlers are registered here; running state such as rub, curBtn and
    // showerMode is not.
    sw::Register<CleaningManager>("CleaningManager", [](auto& t) {
        t.Field("DragObjects", &CleaningManager::DragObjects);
        t.Field("DragHit", &CleaningManager::DragHit);
        t.Field("DragEndObjs", &CleaningManager::DragEndObjs);
        t.Field("dragItemsSeperator", &CleaningManager::dragItemsSeperator);
        t.Field("handArrow", &CleaningManager::handArrow);
        t.Field("dragItemPopup", &CleaningManager::dragItemPopup);
        t.Field("StarParticle", &CleaningManager::StarParticle);
        t.Field("CleanObjects", &CleaningManager::CleanObjects);
        t.Field("cleaningOrder", &CleaningManager::cleaningOrder);
        t.Field("CleanPopup", &CleaningManager::CleanPopup);
        t.Field("cleanIconBtn", &CleaningManager::cleanIconBtn);
        t.Field("cleanObjPanel", &CleaningManager::cleanObjPanel);
        t.Field("CleanParticle", &CleaningManager::CleanParticle);
        t.Field("dust1", &CleaningManager::dust1);
        t.Field("drops", &CleaningManager::drops);
        t.Field("dummy", &CleaningManager::dummy);
        t.Field("loader", &CleaningManager::loader);
        t.Field("bar", &CleaningManager::bar);
        t.Field("soundStartIndex", &CleaningManager::soundStartIndex);
        t.Field("isDragObjAtStart", &CleaningManager::isDragObjAtStart);
        t.Field("isPopupAvailable", &CleaningManager::isPopupAvailable);
        t.Field("isSelfStart", &CleaningManager::isSelfStart);
        t.Field("proceedToClean", &CleaningManager::proceedToClean);
        t.Field("isIconClean", &CleaningManager::isIconClean);
        t.Field("onCompleteDragItem", &CleaningManager::onCompleteDragItem);
        t.Field("onCompleteCleaning", &CleaningManager::onCompleteCleaning);
        t.Method("beginDragItems", &CleaningManager::beginDragItems);
        t.Method("onDragItems", &CleaningManager::onDragItems);
        t.Method("EndDragItems", &CleaningManager::EndDragItems);
        t.Method("BeginClean", &CleaningManager::BeginClean);
        t.Method("onDrag", &CleaningManager::onDrag);
        t.Method("EndClean", &CleaningManager::EndClean);
        t.Method("EnableObj", &CleaningManager::EnableObj);
        t.Method("startCleaningProcess", &CleaningManager::startCleaningProcess);
    });
}

// CleanBase ----------------------------------------------------------------------------------

void CleanBase::setBar(float p) {
    EM::SetScale(bar.get(), p, 1, 1);
}

void CleanBase::showEffect(bool on) {
    if (ParticleRef fx = effect(curID)) fx->node().SetOn(on);
}

// Common start of a drag for both tool classes. curID has to be set first, since the sound, the
// effect and the touch point are all looked up by it.
void CleanBase::beginTool(sw::Node* tool) {
    if (hand) EM::HideHand(hand.get());
    curID = ToolIndex(Need(tool).name());
    curObj = tool;
    Pos = homes_.Grab(tool);
    Show(loader, true);
    settingMngr->PlayParticleSnd(soundFor(curID));
    showEffect(true);
    if (curID == 0) EM::SetRotation(tool, 0, 0, 0);
    sw::Node* hit = touchPoint(curID);
    // Distances are measured from the touch point, for instance the working end of a tool, and
    // from the tool itself where there is none.
    curObjHit = hit ? hit : tool;
}

// A tool in play follows the finger, but only tool 0 of a game with cleanId 0 rubs here. The other
// kinds do their work in EndDragShamp, onDragFinger or EndDragZoom.
void CleanBase::dragTool() {
    if (!inPlay(curID)) return;
    EM::getMousePosition(curObj.get());
    if (cleanId != 0 || curID != 0 || !canWork()) return;
    const float n = static_cast<float>(dust.size());
    // The condition is tested again before each spot because finishCheck may retire the tool in
    // the middle of the scan.
    for (std::size_t i = 0; i < dust.size() && inPlay(curID) && canWork(); ++i) {
        sw::Node* spot = dust[i].get();
        if (EM::getAlpha(spot) <= 0) continue;
        dist = EM::getDistance(curObjHit.get(), spot);
        if (dist < kRubReach) {
            if (ParticleRef fx = effect(curID)) fx->Emit(kRubBurst);
            AddAlpha(spot, -kRubStep);
            scaleVal = 1 - EM::getAlpha(dust) / n;
            setBar(scaleVal);
        }
        finishCheck();
    }
}

void CleanBase::endTool() {
    showEffect(false);
    settingMngr->StopSounds();
    homes_.Return(curObj.get(), curObj->on());
}

// A lighter start than beginTool: the bottle does no work while it is carried, so no loader,
// effect or sound is started.
void CleanBase::BeginDragShamp(sw::Node* obj) {
    if (hand) EM::HideHand(hand.get());
    curID = ToolIndex(Need(obj).name());
    curObj = obj;
    Pos = homes_.Grab(obj);
}

void CleanBase::onDragShamp() {
    if (inPlay(curID)) EM::getMousePosition(curObj.get());
}

// The drop decides: closer than 7 to shamppastParent the bottle is used up and the spreading
// starts; farther away it glides home and can be tried again.
void CleanBase::EndDragShamp() {
    sw::Node* bottle = curObj.get();
    dist = EM::getDistance(bottle, shamppastParent);
    sw::Logf("{}", dist);
    const bool dropped = dist < kBottleReach;
    if (dropped) {
        EM::EnableDrag(bottle, false);
        // A bottle that carries this behaviour itself (the single-tool cleaner) only fades out:
        // switched off, it would stop the spreading it starts here, and the game with it.
        if (bottle == &node())
            EM::VisibleObj(bottle, false);
        else
            Need(bottle).SetOn(false);
        StartRoutine(ShampooAnim());
    }
    homes_.Return(bottle, !dropped);
    settingMngr->StopSounds();
    settingMngr->DropSnd();
}

// Plays the spreading: the first blob grows, then animShamp moves to each of the next five and
// that blob grows in turn. shampPastes therefore needs at least six entries.
sw::Routine CleanBase::ShampooAnim() {
    shampooRunning_ = true;
    sw::Node* blob0 = sw::At(shampPastes, 0).get();
    Need(animShamp.get()).SetOn(true);
    EM::SetPosition(animShamp.get(), ObjectRef(blob0));
    EM::scaleTo(blob0, 1, 1, 1, kShampooStepTime);
    co_await sw::WaitSeconds{kShampooStepTime};
    for (int k = 1; k <= 5; ++k) {
        EM::moveTo(animShamp.get(), animShamp, sw::At(shampPastes, k), kShampooStepTime);
        co_await sw::WaitSeconds{kShampooStepTime};
        EM::scaleTo(sw::At(shampPastes, k).get(), 1, 1, 1, kShampooStepTime);
        co_await sw::WaitSeconds{kShampooStepTime};
    }
    Show(animShamp, false);
    // The flags are set before shampooEnded, so code that it calls already finds the finger step
    // open and the bottle done.
    shampooRunning_ = false;
    shampooDone_ = true;
    fingerOn_ = true;
    shampooEnded();
}

// Builds the hint for one tool of either class. Nothing is shown while the spreading plays, as
// there is nothing to do but wait.
bool CleanBase::toolHint(sw::Node* tool, int id, Hint& hint) const {
    if (shampooRunning_) return false;
    if (fingerOn_) {
        // The finger rubs from one blob over to the next.
        ObjectRef first, next;
        for (auto& blob : shampPastes) {
            if (AlphaOf(blob) <= 0) continue;
            if (!first)
                first = blob;
            else if (!next)
                next = blob;
        }
        if (!first) return false;
        // With a single blob left the hint starts and ends on it.
        hint = Hint{first, next ? next : first};
        return true;
    }
    if (!tool || !tool->onInTree()) return false;
    if (id == 0) {
        ObjectRef spot;
        // The target depends on the kind of game: with cleanId 0 the first spot that still has
        // dirt, with cleanId 5 the first one not yet picked up.
        if (cleanId == 0) spot = NextToDo(dust, true);
        if (cleanId == 5)
            for (auto& d : dust)
                if (d && d->onInTree()) {
                    spot = d;
                    break;
                }
        if (!spot) return false;
        hint = Hint{ObjectRef(tool), spot};
        return true;
    }
    // A tool with an index other than 0 is treated as the bottle, whose target holds until the
    // spreading is done.
    if (!shamppastParent || shampooDone_) return false;
    hint = Hint{ObjectRef(tool), shamppastParent};
    return true;
}

// Rubs the blobs away with runObj. curID is not touched, so it still names the bottle, and
// finishing here closes the bottle's step.
void CleanBase::onDragFinger() {
    EM::getMousePosition(runObj.get());
    if (!fingerOn_) return;
    for (std::size_t i = 0; i < shampPastes.size() && fingerOn_; ++i) {
        sw::Node* blob = shampPastes[i].get();
        if (EM::getAlpha(blob) <= 0) continue;
        dist = EM::getDistance(runObj.get(), blob);
        if (dist < kFingerReach) {
            AddAlpha(blob, -kFingerStep);
            // The divisor matches the six blobs that ShampooAnim grows. When their alphas add up
            // to 3, the bar stands at half.
            scaleVal = 1 - EM::getAlpha(shampPastes) / 6.f;
            setBar(scaleVal);
        }
        finishCheck();
    }
}

// Pick-up game: the work is done on release, and each spot still shown within reach of the tool is
// removed. One drop can take several; a drop that takes none gets the feedback for a wrong place.
void CleanBase::EndDragZoom() {
    if (cleanId != 5 || curID != 0 || !canWork() || !inPlay(curID)) return;
    sw::Node* tool = curObj.get();
    const float n = static_cast<float>(dust.size());
    bool picked = false;
    for (std::size_t i = 0; i < dust.size() && inPlay(curID) && canWork(); ++i) {
        sw::Node* spot = dust[i].get();
        dist = EM::getDistance(tool, spot);
        sw::Logf("{}", dist);
        // The on() test keeps a spot that was picked up before from being counted again.
        if (dist < kPickReach && Need(spot).on()) {
            picked = true;
            Need(spot).SetOn(false);
            if (rewP) {
                EM::SetPosition(&rewP->node(), ObjectRef(spot));
                rewP->node().SetOn(true);
                rewP->Play();
            }
            settingMngr->RevealSnd();
            // Each spot adds an equal share, so 5 spots give 0.2 each. Rounding may leave the sum
            // just short of 1, which the mark of 0.98 allows for.
            scaleVal += 1 / n;
            setBar(scaleVal);
            Show(loader, true);
        }
        finishCheck();
    }
    if (!picked) PlayNotHere(settingMngr);
}

sw::Routine CleanBase::Settle(ObjectRefs spots, float done) {
    SettlingSpots s(std::move(spots), done);
    do co_await sw::NextFrame();
    while (s.Step(sw::time::DeltaTime()));
}

void CleanBase::finishCheck() {
    if (scaleVal < kDone) return;
    // Which spots to fade depends on fingerOn_, so this choice has to be made before the flag is
    // cleared below.
    if (fingerOn_)
        StartRoutine(Settle(shampPastes, 0));
    else if (cleanId == 0 && curID == 0)
        StartRoutine(Settle(dust, 0));
    scaleVal = 0;
    fingerOn_ = false;
    Show(loader, false);
    showEffect(false);
    settingMngr->StopSounds();
    homes_.Return(curObj.get(), false);
    setBar(kBarRest);
    // The subclass decides what follows. It comes last because it may bring out the next tool or
    // raise OnComplete, and both should find the loader, the sounds and scaleVal already reset.
    finishTool();
}

// Both tool classes call this before they register themselves, since each names CleanBase as its
// base.
void CleanBase::RegisterBase() {
    sw::Register<CleanBase>("CleanBase", [](auto& t) {
        t.Field("hand", &CleanBase::hand);
        t.Field("loader", &CleanBase::loader);
        t.Field("bar", &CleanBase::bar);
        t.Field("runObj", &CleanBase::runObj);
        t.Field("shamppastParent", &CleanBase::shamppastParent);
        t.Field("animShamp", &CleanBase::animShamp);
        t.Field("dust", &CleanBase::dust);
        t.Field("shampPastes", &CleanBase::shampPastes);
        t.Field("rewP", &CleanBase::rewP);
        t.Field("cleanId", &CleanBase::cleanId);
        t.Field("OnComplete", &CleanBase::OnComplete);
        t.Method("BeginDragShamp", &CleanBase::BeginDragShamp);
        t.Method("onDragShamp", &CleanBase::onDragShamp);
        t.Method("EndDragShamp", &CleanBase::EndDragShamp);
        t.Method("onDragFinger", &CleanBase::onDragFinger);
        t.Method("EndDragZoom", &CleanBase::EndDragZoom);
    });
}

// CleanControl -------------------------------------------------------------------------------

void CleanControl::OnStart() {
    settingMngr = FindSettings();
    cleanOrderAry = Digits(cleaningOrder);
    rub = FlagsFor(cleanOrderAry);
    // EnableObj does not set curID; beginTool does so later from the name of the tool. The tool
    // objects therefore have to carry their index as their name.
    curID = sw::At(cleanOrderAry, curStep);
    EnableObj(curID);
}

void CleanControl::EnableObj(int n) {
    sw::Node* tool = sw::At(cleanObjs, n).get();
    Need(tool).SetOn(true);
    EM::EnableDrag(tool, true);
    sw::At(rub, n) = true;
}

void CleanControl::startCleaningProcess() {
    EnableObj(sw::At(cleanOrderAry, curStep));
}

// An index out of range counts as not in play, so the drag handlers can ask about curID without
// checking it first.
bool CleanControl::inPlay(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < rub.size() &&
           rub[static_cast<std::size_t>(id)];
}

ParticleRef CleanControl::effect(int id) const {
    return Entry(cleanParticles, id);
}

sw::Node* CleanControl::touchPoint(int id) const {
    return Entry(cleanObjHit, id).get();
}

void CleanControl::BeginDrag(sw::Node* obj) {
    beginTool(obj);
}

void CleanControl::onDrag() {
    dragTool();
}

void CleanControl::EndDrag() {
    endTool();
}

// After the last tool curStep is back at 0, but the flag of that tool is cleared, so inPlay ends
// the hints.
bool CleanControl::NextHint(Hint& hint) {
    if (curStep >= static_cast<int>(cleanOrderAry.size())) return false;
    const int id = cleanOrderAry[static_cast<std::size_t>(curStep)];
    if (!inPlay(id)) return false;
    return toolHint(Entry(cleanObjs, id).get(), id, hint);
}

// The old tool is closed before the next is enabled, so an order that repeats an index leaves the
// tool open for its second turn.
void CleanControl::finishTool() {
    ++curStep;
    sw::At(rub, curID) = false;
    Show(curObj, false);
    if (curStep < static_cast<int>(cleanOrderAry.size())) {
        EnableObj(sw::At(cleanOrderAry, curStep));
        return;
    }
    // Back to the start, so that startCleaningProcess can bring out the first tool again.
    curStep = 0;
    // The node is faded and not switched off, which would also stop the Settle routine that
    // finishCheck has just started on it.
    EM::VisibleObj(&node(), false);
    Raise(OnComplete);
}

// The blobs become draggable once the spreading is over, which opens the finger step inside this
// same game. finishTool runs when they are rubbed away.
void CleanControl::shampooEnded() {
    EM::EnableDrag(shampPastes, true);
}

void CleanControl::RegisterType() {
    RegisterBase();
    sw::Register<CleanControl>("CleanControl", [](auto& t) {
        t.template Base<CleanBase>();
        t.Field("cleanObjs", &CleanControl::cleanObjs);
        t.Field("cleaningOrder", &CleanControl::cleaningOrder);
        t.Field("cleanObjHit", &CleanControl::cleanObjHit);
        t.Field("cleanParticles", &CleanControl::cleanParticles);
        t.Field("soundStartIndex", &CleanControl::soundStartIndex);
        t.Method("BeginDrag", &CleanControl::BeginDrag);
        t.Method("onDrag", &CleanControl::onDrag);
        t.Method("EndDrag", &CleanControl::EndDrag);
        t.Method("EnableObj", &CleanControl::EnableObj);
        t.Method("startCleaningProcess", &CleanControl::startCleaningProcess);
    });
}

// CleanToolControl ---------------------------------------------------------------------------

void CleanToolControl::OnStart() {
    settingMngr = FindSettings();
}

sw::Node* CleanToolControl::touchPoint(int) const {
    return cleanObjHit.get();
}

// The node is the tool itself, so its name has to be a number; beginTool throws otherwise.
void CleanToolControl::BeginDrag() {
    beginTool(&node());
}

void CleanToolControl::onDrag() {
    dragTool();
}

void CleanToolControl::EndDrag() {
    endTool();
}

bool CleanToolControl::NextHint(Hint& hint) {
    // The bottle's part ends with its spreading; the blobs are the next game's.
    if (done_ || shampooDone_) return false;
    return toolHint(&node(), ToolIndex(node().name()), hint);
}

// Ends a game played by rubbing or picking up. done_ silences the hints, since the faded node is
// still switched on and toolHint could go on offering it.
void CleanToolControl::finishTool() {
    done_ = true;
    EM::VisibleObj(curObj.get(), false);
    EM::VisibleObj(&node(), false);
    Raise(OnComplete);
}

// For the bottle the game is complete when the spreading ends, without passing through finishTool.
void CleanToolControl::shampooEnded() {
    Raise(OnComplete);
}

void CleanToolControl::RegisterType() {
    RegisterBase();
    sw::Register<CleanToolControl>("CleanToolControl", [](auto& t) {
        t.template Base<CleanBase>();
        t.Field("cleanObjHit", &CleanToolControl::cleanObjHit);
        t.Field("cleanParticle", &CleanToolControl::cleanParticle);
        t.Field("soundIndex", &CleanToolControl::soundIndex);
        t.Method("BeginDrag", &CleanToolControl::BeginDrag);
        t.Method("onDrag", &CleanToolControl::onDrag);
        t.Method("EndDrag", &CleanToolControl::EndDrag);
    });
}

// HintPath and StepReveal --------------------------------------------------------------------

void HintPath::OnStart() {
    if (playOnStart) Play();
}

void HintPath::Play() {
    EM::arrowhandAnim(hand.get(), from, to, time);
}

void HintPath::Stop() {
    // A hand that is already hidden is left as it is, so Stop can be called more than once.
    if (hand && hand->on()) EM::HideHand(hand.get());
}

void HintPath::RegisterType() {
    sw::Register<HintPath>("HintPath", [](auto& t) {
        t.Field("hand", &HintPath::hand);
        t.Field("from", &HintPath::from);
        t.Field("to", &HintPath::to);
        t.Field("time", &HintPath::time);
        t.Field("playOnStart", &HintPath::playOnStart);
        t.Method("Play", &HintPath::Play);
        t.Method("Stop", &HintPath::Stop);
    });
}

// Hiding comes first, so an object named in both lists ends up shown.
void StepReveal::Run() {
    for (auto& o : hide)
        if (o) o->SetOn(false);
    for (auto& o : show)
        if (o) o->SetOn(true);
}

void StepReveal::RegisterType() {
    sw::Register<StepReveal>("StepReveal", [](auto& t) {
        t.Field("show", &StepReveal::show);
        t.Field("hide", &StepReveal::hide);
        t.Method("Run", &StepReveal::Run);
    });
}

// CleanBase has no line of its own here, as the last two calls register it.
void RegisterCleaningTypes() {
    HintPath::RegisterType();
    StepReveal::RegisterType();
    CleaningManager::RegisterType();
    CleanControl::RegisterType();
    CleanToolControl::RegisterType();
}

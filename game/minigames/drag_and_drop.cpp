/*
 * Runs drag games in which an item, a tool that catches items, or a moving copy of an item follows
 * the finger and is judged by distance when it is let go. The begin handlers record what is held
 * and where its home is, the drag handlers move it, and the end handlers either count the drop or
 * send it home. These steps share curObj and the home position, so a drag or end call before the
 * first grab does nothing. Which target an item belongs to travels in node names such as
 * "DragObjects-1-4", so names must be set before they are parsed. When a game is complete, its
 * scene bindings are raised, and NextHint reads the same state to tell what to drag next and where
 * to.
 */
#include "game/minigames/drag_and_drop.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <stdexcept>

#include "game/core/common_manager.h"
#include "game/core/scene_behaviours.h"
#include "game/core/settings_manager.h"
#include "game/minigames/activity_scene.h"
#include "platform/anim/particles.h"
#include "platform/anim/tween.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/ui/rect.h"

namespace {
using EM = ExtensionMethods;

constexpr float kItemDropDistance = 2.0f;  // DragAndDropManager: item to its own area
constexpr float kCatchDistance = 0.5f;     // tools: tool (or its catch point) to an item
constexpr float kToolDropDistance = 1.5f;  // tools: caught item to the drop area
constexpr float kReturnSeconds = 0.3f;     // a refused item's way home

const sw::Color kOpaqueWhite{1, 1, 1, 1};

// The decimal number a whole name stands for ("3"); anything else throws.
int NameNumber(const std::string& name) {
    // stoi stops at the first character it cannot use, so "3-1" would read as 3; comparing used
    // with the length turns that into an error. A name without a leading number, the empty one
    // included, already throws inside stoi.
    std::size_t used = 0;
    const int n = std::stoi(name, &used);
    if (used != name.size()) throw std::invalid_argument("'" + name + "' is not a number");
    return n;
}

// Ends a move under way (an item on its way home) where the item stands.
void StopMoving(sw::Node* obj) {
    // The begin handlers read ActiveCount before they call this: once the tweens are gone, nothing
    // tells any more that the object was on its way home, and its place in mid-glide would be
    // stored as its home.
    sw::tween::KillAll(Need(obj));
}

// The last item is in: says so, puts the tool away for good and raises the game's event.
void PutToolAway(const char* line, sw::Node* tool, const std::vector<sw::Binding>& done) {
    // The bindings come last, so whatever they start finds the tool already deaf and hidden.
    sw::Log(line);
    EM::EnableDrag(tool, false);
    Need(tool).SetOn(false);
    sw::InvokeBindings(done);
}

void Reveal(const sw::Ref<SettingsManager>& s) {
    if (s) s->RevealSnd();
}

void NotHere(const sw::Ref<SettingsManager>& s) {
    PlayNotHere(s.get());
}

// Shown and not yet taken away (a placed item is hidden, a copy's item faded out while dragged).
bool OnShow(const ObjectRef& obj) {
    // A node without a Group counts as shown as soon as it is on in the tree. With a Group the
    // alpha decides too: exactly 0 is gone, anything above 0 is still there to be dragged.
    if (!obj || !obj->onInTree()) return false;
    const auto* g = obj->Get<sw::ui::Group>();
    return !g || g->alpha > 0;
}

// Moves the effect before starting it, so the burst begins at the object. It uses p without a
// test; the caller has to make sure it is set.
void PlayAt(const ParticleRef& p, sw::Node* at) {
    EM::SetPosition(&p->node(), ObjectRef(at));
    p->Play();
}

// Turns a place relative to the object's parent into a world place. An object without a parent has
// no frame to convert from, so its local place is returned unchanged.
sw::Vec3 WorldOfLocal(sw::Node* obj, sw::Vec3 local) {
    auto* parent = Need(obj).place().parent();
    return parent ? parent->ToWorld(local) : local;
}
}  // namespace

// Gives the group number for each of count items, filling the groups in order. Sizes {2, 3} and
// count 6 give 0, 0, 1, 1, 1, 1: at i = 2 the total grows from 2 to 5 and s becomes 1; at i = 5
// there is no further size, so the surplus item stays in the last group. A size of 0 is stepped
// over, because the while loop goes on until the total exceeds i.
std::vector<int> GroupsBySize(const std::vector<int>& sizes, int count) {
    std::vector<int> groups;
    std::size_t s = 0;
    // total is the index just past the current group. Without sizes it is set out of reach, which
    // puts all items in group 0; the wide type also keeps a sum of large sizes from overflowing
    // int.
    long long total = sizes.empty() ? LLONG_MAX : sizes[0];
    for (int i = 0; i < count; ++i) {
        while (i >= total && s + 1 < sizes.size()) total += sizes[++s];
        groups.push_back(static_cast<int>(s));
    }
    return groups;
}

// Reads the number between dashes, counting pieces from 0. In "DragObjects-1-4" piece 1 is 1 and
// piece 2 is 4: the second dash is at 13, so start ends at 14 and the rest of the name is "4". Too
// few dashes or a piece that is not a number throws, so asking for piece 0 of that name throws as
// well.
int NamePiece(const std::string& name, int piece) {
    std::size_t start = 0;
    for (int p = 0; p < piece; ++p) {
        start = name.find('-', start);
        if (start == std::string::npos)
            throw std::invalid_argument("'" + name + "' has no part " + std::to_string(piece));
        ++start;
    }
    const std::size_t end = name.find('-', start);
    // Without another dash, npos as the length makes substr take the rest of the name.
    return NameNumber(name.substr(start, end == std::string::npos ? end : end - start));
}

// The same reading as NamePiece, but a name that does not fit gives false instead of an exception,
// which suits hints that look at items nobody has grabbed. Use value only after true: for "3a" it
// has already been set to 3 when the result is false.
bool TryNamePiece(const std::string& name, int piece, int& value) {
    std::size_t start = 0;
    for (int p = 0; p < piece; ++p) {
        start = name.find('-', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    // find gives npos when no dash follows, which is larger than any length, so min picks the end
    // of the name.
    const std::size_t end = std::min(name.find('-', start), name.size());
    const char* first = name.data() + start;
    const char* last = name.data() + end;
    const auto [stop, ec] = std::from_chars(first, last, value);
    // An empty piece, a number too large for int and characters left over after the digits all
    // fail here. Unlike stoi, from_chars does not skip leading spaces either.
    return first != last && ec == std::errc{} && stop == last;
}

// DragAndDropManager -------------------------------------------------------------------------

void DragAndDropManager::OnStart() {
    settingMngr = FindSettingPanel();
    // The set-up runs by name after a delay. Until then the items carry their scene names, which
    // beginDragItems could not parse; dragOn_ keeps it from trying.
    CallLater("startSetup", 1);
}

// Prepares the scene for dragging without opening it: items are made deaf, end pictures are hidden
// if asked for, and the names that the drag handlers read are written.
void DragAndDropManager::startSetup() {
    for (auto& item : DragObjects) EM::EnableDrag(item.get(), false);
    if (hideEndObjects)
        for (auto& twin : DragEndObjects)
            if (twin) twin->SetOn(false);
    // ItemSeparator holds group sizes as text. The list is cleared first, so running the set-up
    // again rebuilds it instead of adding to it.
    tempArr.clear();
    for (auto& s : ItemSeparator) tempArr.push_back(NameNumber(s));
    const auto groups = GroupsBySize(tempArr, static_cast<int>(DragObjects.size()));
    // With sizes {2, 3}, item 4 becomes "DragObjects-1-4": group 1, index 4. beginDragItems takes
    // both numbers back out of the name.
    for (std::size_t i = 0; i < DragObjects.size(); ++i)
        Need(DragObjects[i].get())
            .setName("DragObjects-" + std::to_string(groups[i]) + "-" + std::to_string(i));
    // An area's name is its index, and EndDragItems compares it with the item's index. This is
    // what ties item i to DragHit[i], so the two lists must be in the same order.
    for (std::size_t k = 0; k < DragHit.size(); ++k)
        Need(DragHit[k].get()).setName(std::to_string(k));
    // From here on NextHint may show startHint while the game waits for InitDragFunction.
    setUp_ = true;
    if (DragOnStart) InitDragFunction();
}

void DragAndDropManager::InitDragFunction() {
    // Bound to a tap in the scene: a second tap must not count the items again.
    if (dragOn_) return;
    // Opens the game: beginDragItems ignores grabs until this is set, and the item counters are
    // built up once below.
    dragOn_ = true;
    for (auto& item : DragObjects) {
        EM::EnableDrag(item.get(), true);
        ++TotalDragItems;
        ++RemainingItems;
    }
    // Outside the tutorial neither the hand nor the popup appears. In it, the hand moves from item
    // handStartObj to the area of the same index.
    if (!TutorialMode) return;
    if (HandArrow)
        EM::arrowhandAnim(HandArrow.get(), sw::At(DragObjects, handStartObj),
                          sw::At(DragHit, handStartObj), 1);
    else
        sw::Log("Hand Pointer Missing");
    if (dragPopup) dragPopup->SetOn(true);
}

void DragAndDropManager::beginDragItems(sw::Node* obj) {
    // Before the set-up the items still have their scene names, without group and index.
    if (isFreeze || !dragOn_) return;
    if (TutorialMode && HandArrow) EM::HideHand(HandArrow.get());
    if (DragObjects.empty()) {
        sw::Log("Drag Object Not Set");
        return;
    }
    // An item caught again on its way home goes home from where it started, not from there.
    const bool wasReturning = sw::tween::ActiveCount(Need(obj)) > 0 && curObj.get() == obj;
    // Must follow the test for a running glide above, since it ends that glide.
    StopMoving(obj);
    // Piece 1 is the group and piece 2 the item's own index, which is also the index of its area
    // and of its end picture.
    curDragID = NamePiece(obj->name(), 1);
    CurEndID = NamePiece(obj->name(), 2);
    if (!wasReturning) Pos = EM::GetPosition(obj);
    curObj = obj;
    // The item hangs under OuterParent while it is held; EndDragItems moves it under InnerParent
    // whatever the outcome. Pos has been read before this move.
    if (OuterParent) obj->SetParent(OuterParent.get());
}

void DragAndDropManager::onDragItems() {
    if (isFreeze || DragObjects.empty() || !curObj) return;
    EM::getMousePosition(curObj.get());
}

// Judges a drop. It counts if the item is less than 2 from an area, that area's number is the
// item's index, and no other area is nearer. With its own area at 1.2 and another at 0.8 the item
// is refused; with the two distances swapped it is accepted. A tie is accepted too, because the
// comparison is strict.
void DragAndDropManager::EndDragItems() {
    if (isFreeze || !curObj) return;
    sw::Node* item = curObj.get();
    bool accepted = false;
    // A drop nearer another item's place than its own is meant for that place, and refused,
    // however close its own place lies.
    auto nearerOther = [&](const ObjectRef& own, float d) {
        // Looks through the whole of DragHit, so an area whose item is already placed can still be
        // the nearer one.
        return std::any_of(DragHit.begin(), DragHit.end(), [&](const ObjectRef& other) {
            return other != own && EM::getDistance(item, other) < d;
        });
    };
    if (DragHit.empty()) {
        sw::Log("Drag Hit Object Not Set");
    } else {
        for (auto& area : DragHit) {
            const float d = EM::getDistance(item, area);
            if (d >= kItemDropDistance) continue;
            if (NameNumber(area->name()) != CurEndID) continue;
            if (nearerOther(area, d)) continue;
            accepted = true;
            if (StarParticle)
                PlayAt(StarParticle, item);
            else
                sw::Log("Star Particle Not Set");
            // The item itself disappears on its area; the picture that stays there is its twin
            // from DragEndObjects.
            item->SetOn(false);
            // Counts accepted drops in freeze mode only, as the && skips the increment otherwise.
            // With freezeCount 2 the second drop stops grabbing, dragging, dropping and hints
            // until Unfreeze is called, and the count starts again from 0.
            if (isFreezeMode && ++curFreezeCount >= freezeCount) {
                curFreezeCount = 0;
                isFreeze = true;
            }
            if (dragPopup) dragPopup->SetOn(false);
            if (EndObjectVisible) {
                // A list of end pictures shorter than the items, or an empty entry in it, reads as
                // no twin: the drop still counts and only a log line is written.
                sw::Node* twin = CurEndID < static_cast<int>(DragEndObjects.size())
                                     ? DragEndObjects[static_cast<std::size_t>(CurEndID)].get()
                                     : nullptr;
                if (twin) {
                    twin->SetOn(true);
                    // curEndObj belongs to the class, not to one manager; PlacedTwinPopup reads it
                    // to know which picture to pop up.
                    curEndObj = twin;
                    if (CustomEndMode && LevelName == "Fridge") EM::SetColor(twin, kOpaqueWhite);
                } else {
                    sw::Log("Drag End Item Not Set");
                }
            }
            ++CompletedItems;
            --RemainingItems;
            Reveal(settingMngr);
            break;
        }
        // Comes after the freeze above without asking about it, so a last drop that freezes the
        // game still raises onCompleteDrag.
        if (CompletedItems >= static_cast<int>(DragObjects.size())) {
            sw::Log("DRAG AND DROP FINISHED");
            sw::InvokeBindings(onCompleteDrag);
        }
    }
    // Done before the position is set or the glide begins, for accepted and refused items alike.
    if (InnerParent) item->SetParent(InnerParent.get());
    if (accepted) {
        // The item is hidden by now; it is put back at its start, so it would be found there if it
        // were shown again. Clearing curObj makes later drag calls do nothing.
        EM::SetPosition(item, Pos);
        curObj = nullptr;
    } else {
        // curObj stays set while the item goes home, so that catching it again keeps Pos.
        EM::resetObjPos(item, Pos, false);
        NotHere(settingMngr);
    }
}

void DragAndDropManager::Unfreeze() {
    isFreeze = false;
}

// While frozen there is no hint. Before dragging is open, the hint is startHint without a target,
// once the set-up is done. After that it is the first item in list order still on show; placed
// items drop out because EndDragItems hides them.
bool DragAndDropManager::NextHint(Hint& hint) {
    if (isFreeze) return false;
    if (!dragOn_) {
        if (!setUp_ || !startHint) return false;
        hint = Hint{startHint, nullptr};
        return true;
    }
    // Item i belongs on area i.
    for (std::size_t i = 0; i < DragObjects.size() && i < DragHit.size(); ++i)
        if (OnShow(DragObjects[i])) {
            hint = Hint{DragObjects[i], DragHit[i]};
            return true;
        }
    return false;
}

void DragAndDropManager::RegisterType() {
    sw::Register<DragAndDropManager>("DragAndDropManager", [](auto& t) {
        t.Field("DragObjects", &DragAndDropManager::DragObjects);
        t.Field("DragHit", &DragAndDropManager::DragHit);
        t.Field("DragEndObjects", &DragAndDropManager::DragEndObjects);
        t.Field("ItemSeparator", &DragAndDropManager::ItemSeparator);
        t.Field("HandArrow", &DragAndDropManager::HandArrow);
        t.Field("handStartObj", &DragAndDropManager::handStartObj);
        t.Field("dragPopup", &DragAndDropManager::dragPopup);
        t.Field("OuterParent", &DragAndDropManager::OuterParent);
        t.Field("InnerParent", &DragAndDropManager::InnerParent);
        t.Field("StarParticle", &DragAndDropManager::StarParticle);
        t.Field("LevelName", &DragAndDropManager::LevelName);
        t.Field("DragOnStart", &DragAndDropManager::DragOnStart);
        t.Field("EndObjectVisible", &DragAndDropManager::EndObjectVisible);
        t.Field("hideEndObjects", &DragAndDropManager::hideEndObjects);
        t.Field("TutorialMode", &DragAndDropManager::TutorialMode);
        t.Field("CustomEndMode", &DragAndDropManager::CustomEndMode);
        t.Field("isFreezeMode", &DragAndDropManager::isFreezeMode);
        t.Field("isFreeze", &DragAndDropManager::isFreeze);
        t.Field("onCompleteDrag", &DragAndDropManager::onCompleteDrag);
        t.Field("startHint", &DragAndDropManager::startHint);
        // OnStart asks for this method by this text, so the two must change together.
        t.Method("startSetup", &DragAndDropManager::startSetup);
        t.Method("InitDragFunction", &DragAndDropManager::InitDragFunction);
        t.Method("beginDragItems", &DragAndDropManager::beginDragItems);
        t.Method("onDragItems", &DragAndDropManager::onDragItems);
        t.Method("EndDragItems", &DragAndDropManager::EndDragItems);
        t.Method("Unfreeze", &DragAndDropManager::Unfreeze);
    });
}

// PlacedTwinPopup ----------------------------------------------------------------------------

void PlacedTwinPopup::OnFrame() {
    // Watches the manager's freeze flag frame by frame. The first frozen frame pops the placed
    // twin up from nothing and books Release for when the pop is over; waiting keeps the frames in
    // between from starting it again. A manager in freeze mode needs this or another caller of
    // Unfreeze to go on.
    if (waiting || !manager || !manager->isFreeze) return;
    waiting = true;
    if (sw::Node* twin = DragAndDropManager::curEndObj.get()) EM::popUp(twin, 0, 1, popTime);
    CallLater("Release", popTime);
}

void PlacedTwinPopup::Release() {
    // Cleared together with the freeze, so the next freeze can start a new pop-up.
    waiting = false;
    if (manager) manager->Unfreeze();
}

void PlacedTwinPopup::RegisterType() {
    sw::Register<PlacedTwinPopup>("PlacedTwinPopup", [](auto& t) {
        t.Field("manager", &PlacedTwinPopup::manager);
        t.Field("popTime", &PlacedTwinPopup::popTime);
        // OnFrame books this call by name.
        t.Method("Release", &PlacedTwinPopup::Release);
    });
}

// DragAndDropWithToolManager -----------------------------------------------------------------

void DragAndDropWithToolManager::OnStart() {
    // Sets up at once, without the delay of DragAndDropManager: names, counters and the tutorial
    // hand are ready when this returns.
    settingMngr = FindSettingPanel();
    for (auto& item : DragObjects) EM::EnableDrag(item.get(), false);
    if (hideEndObjects)
        for (auto& twin : DragEndObjects)
            if (twin) twin->SetOn(false);
    tempArr.clear();
    // Reads one size per area, so ItemSeparator needs at least as many entries as DragHit; further
    // entries are ignored.
    for (std::size_t k = 0; k < DragHit.size(); ++k)
        tempArr.push_back(NameNumber(sw::At(ItemSeparator, static_cast<long>(k))));
    const auto groups = GroupsBySize(tempArr, static_cast<int>(DragObjects.size()));
    for (std::size_t i = 0; i < DragObjects.size(); ++i)
        Need(DragObjects[i].get())
            .setName("DragObjects-" + std::to_string(groups[i]) + "-" + std::to_string(i));
    for (std::size_t k = 0; k < DragHit.size(); ++k)
        Need(DragHit[k].get()).setName(std::to_string(k));
    // Without DragOnStart the items stay deaf, the counters are left alone and the tutorial hand
    // does not show.
    if (!DragOnStart) return;
    for (auto& item : DragObjects) {
        EM::EnableDrag(item.get(), true);
        ++TotalDragItems;
        ++RemainingItems;
    }
    if (!TutorialMode) return;
    sw::Log("Hand print");
    if (HandArrow)
        EM::arrowhandAnim(HandArrow.get(), DragTool, sw::At(DragObjects, handStartObj), 1);
    else
        sw::Log("Hand Pointer Missing");
}

// Takes hold of the tool. Pos is its resting place, which EndDragTool uses both after a drop and
// after a miss.
void DragAndDropWithToolManager::beginDragTool(sw::Node* obj) {
    if (TutorialMode && HandArrow) EM::HideHand(HandArrow.get());
    // Caught again on its way back: it still belongs where the earlier drag began.
    const bool wasReturning = sw::tween::ActiveCount(Need(obj)) > 0 && curObj.get() == obj;
    StopMoving(obj);
    curObj = obj;
    if (!wasReturning) Pos = EM::GetPosition(obj);
}

// Moves the tool and, while it is empty, looks for an item within 0.5 of the claws. The first
// match in list order is taken, even if a later one is nearer, and then the search stops until the
// catch has been dropped.
void DragAndDropWithToolManager::onDragTool() {
    if (!curObj) return;
    EM::getMousePosition(curObj.get());
    if (isCatched) return;
    // Caught by the claws, where the caught item shows, not by the tool's middle: what the claws
    // pass over is what they catch.
    sw::Node* claws = hitObjOnTool ? hitObjOnTool.get() : curObj.get();
    for (auto& item : DragObjects) {
        // Items caught earlier are switched off, so this also keeps them from being caught twice.
        if (!item || !item->onInTree()) continue;
        if (EM::getDistance(claws, item) >= kCatchDistance) continue;
        isCatched = true;
        // The first catch of the game shows the way once more, this time from the item to the drop
        // area; later catches bring no hand.
        if (!isFirst) {
            isFirst = true;
            if (HandArrow) EM::arrowhandAnim(HandArrow.get(), item, sw::At(DragHit, 0), 1);
        }
        // The item is not carried. It is hidden where it lay and its picture appears on the claws;
        // curSpr keeps that picture for the end place.
        curSpr = EM::GetSprite(item.get());
        item->SetOn(false);
        EM::SetSprite(hitObjOnTool.get(), curSpr, 130, true);
        if (settingMngr) settingMngr->DropSnd();
        break;
    }
}

// A drop counts when something is caught and the claws are less than 1.5 from DragHit[0], the one
// area this game uses. The tool goes home in either case.
void DragAndDropWithToolManager::EndDragTool() {
    if (!curObj) return;
    if (isCatched && EM::getDistance(hitObjOnTool.get(), sw::At(DragHit, 0)) < kToolDropDistance) {
        if (HandArrow) HandArrow->SetOn(false);
        isCatched = false;
        EM::resetObjPos(curObj.get(), Pos, false);
        hitObjOnTool->SetOn(false);
        // End places fill in the order of the drops, not by item: the third drop puts its picture
        // on DragEndObjects[2]. CompletedItems is therefore read before it is raised below.
        sw::Node* twin = sw::At(DragEndObjects, CompletedItems).get();
        EM::SetSprite(twin, curSpr, 100, true);
        Reveal(settingMngr);
        if (StarParticle) {
            StarParticle->Play();
            EM::SetPosition(&StarParticle->node(), sw::At(DragHit, 0));
        }
        ++CompletedItems;
        --RemainingItems;
        // The number of end places decides, not the number of items: with five items and three
        // places the game is over after the third drop.
        if (CompletedItems == static_cast<int>(DragEndObjects.size()))
            PutToolAway("DRAG AND DROP FINISHED", DragTool.get(), onCompleteDrag);
        return;
    }
    // isCatched is left as it is, so a tool let go too early keeps its catch and the next drag can
    // carry it on to the area.
    EM::resetObjPos(curObj.get(), Pos, false);
    NotHere(settingMngr);
}

// With a catch the hint leads from the tool to the drop area, otherwise from the tool to the first
// item still on show. A tool that was put away gives no hint, which also ends the hints once the
// game is over.
bool DragAndDropWithToolManager::NextHint(Hint& hint) {
    if (!DragTool || !DragTool->onInTree() || DragHit.empty()) return false;
    if (isCatched) {
        hint = Hint{DragTool, DragHit[0]};
        return true;
    }
    for (auto& item : DragObjects)
        if (OnShow(item)) {
            hint = Hint{DragTool, item};
            return true;
        }
    return false;
}

void DragAndDropWithToolManager::RegisterType() {
    sw::Register<DragAndDropWithToolManager>("DragAndDropWithToolManager", [](auto& t) {
        t.Field("DragObjects", &DragAndDropWithToolManager::DragObjects);
        t.Field("DragHit", &DragAndDropWithToolManager::DragHit);
        t.Field("DragEndObjects", &DragAndDropWithToolManager::DragEndObjects);
        t.Field("DragTool", &DragAndDropWithToolManager::DragTool);
        t.Field("hitObjOnTool", &DragAndDropWithToolManager::hitObjOnTool);
        t.Field("HandArrow", &DragAndDropWithToolManager::HandArrow);
        t.Field("handStartObj", &DragAndDropWithToolManager::handStartObj);
        t.Field("StarParticle", &DragAndDropWithToolManager::StarParticle);
        t.Field("ItemSeparator", &DragAndDropWithToolManager::ItemSeparator);
        t.Field("DragOnStart", &DragAndDropWithToolManager::DragOnStart);
        t.Field("hideEndObjects", &DragAndDropWithToolManager::hideEndObjects);
        t.Field("TutorialMode", &DragAndDropWithToolManager::TutorialMode);
        t.Field("onCompleteDrag", &DragAndDropWithToolManager::onCompleteDrag);
        t.Method("beginDragTool", &DragAndDropWithToolManager::beginDragTool);
        t.Method("onDragTool", &DragAndDropWithToolManager::onDragTool);
        t.Method("EndDragTool", &DragAndDropWithToolManager::EndDragTool);
    });
}

// DragToolManager ----------------------------------------------------------------------------

void DragToolManager::OnStart() {
    // A settings manager given by the scene takes precedence over the search.
    if (!settingsMngr) settingsMngr = FindSettingPanel();
}

void DragToolManager::ToolBeginDrag() {
    if (hand) hand->SetOn(false);
    // The tool is not passed in: it is the button of dragToolMngr, and the first of that object's
    // parts is the point that catches items and shows them.
    curObj = dragToolMngr->btn;
    hitObj = sw::At(dragToolMngr->myParts, 0);
    // On its way back the tool already knows where it belongs (pos).
    const bool wasReturning = sw::tween::ActiveCount(Need(curObj.get())) > 0;
    StopMoving(curObj.get());
    if (!wasReturning) pos = EM::GetPosition(curObj.get());
}

// Follows the finger and catches the first shown item within 0.5 of the catch point, one at a
// time. Pictures are handled as in DragAndDropWithToolManager, but a catch also changes the tool's
// home.
void DragToolManager::ToolDrag() {
    if (!curObj) return;
    EM::getMousePosition(curObj.get());
    if (isCatched) return;
    for (auto& item : items) {
        if (!item || !item->onInTree()) continue;
        if (EM::getDistance(hitObj.get(), item) >= kCatchDistance) continue;
        isCatched = true;
        if (!isFirst) {
            isFirst = true;
            if (hand) EM::arrowhandAnim(hand.get(), item, dropPos, 1);
        }
        curSpr = EM::GetSprite(item.get());
        // From now on a tool let go short of the drop place returns to where it caught the item,
        // not to where it started. A successful drop sets pos back to the start.
        pos = EM::GetPosition(item.get());
        item->SetOn(false);
        EM::SetSprite(hitObj.get(), curSpr, 130, true);
        break;
    }
}

// A drop within 1.5 of dropPos fills the next end item and sends the tool to its start; anything
// else sends it to pos with its catch, if it has one, still on it.
void DragToolManager::ToolEndDrag() {
    if (!curObj) return;
    if (isCatched && EM::getDistance(hitObj.get(), dropPos) < kToolDropDistance) {
        if (hand) hand->SetOn(false);
        isCatched = false;
        // Home is now where it belongs, also if it is caught again on the way there.
        pos = WorldOfLocal(curObj.get(), dragToolMngr->myStartPos);
        EM::resetObjPos(curObj.get(), pos, false);
        hitObj->SetOn(false);
        EM::SetSprite(sw::At(endItems, curStep).get(), curSpr, 100, true);
        if (settingsMngr) settingsMngr->RevealSnd();
        if (rewP) rewP->Play();
        ++curStep;
        if (curStep == static_cast<int>(endItems.size())) {
            // Reset before NextStep is raised, so anything it calls finds the count back at 0.
            curStep = 0;
            PutToolAway("Success", curObj.get(), NextStep);
        }
        return;
    }
    EM::resetObjPos(curObj.get(), pos, false);
    if (settingsMngr) PlayNotHere(settingsMngr.get());
}

bool DragToolManager::NextHint(Hint& hint) {
    // The hint may be asked for in a scene that is not fully wired, so the tool's owner, the tool
    // and the drop place are tested before use.
    if (!dragToolMngr) return false;
    const ObjectRef tool = dragToolMngr->btn;
    if (!tool || !tool->onInTree() || !dropPos) return false;
    if (isCatched) {
        hint = Hint{tool, dropPos};
        return true;
    }
    for (auto& item : items)
        if (OnShow(item)) {
            hint = Hint{tool, item};
            return true;
        }
    return false;
}

void DragToolManager::RegisterType() {
    sw::Register<DragToolManager>("DragToolManager", [](auto& t) {
        t.Field("settingsMngr", &DragToolManager::settingsMngr);
        t.Field("hand", &DragToolManager::hand);
        t.Field("dropPos", &DragToolManager::dropPos);
        t.Field("dragToolMngr", &DragToolManager::dragToolMngr);
        t.Field("rewP", &DragToolManager::rewP);
        t.Field("items", &DragToolManager::items);
        t.Field("endItems", &DragToolManager::endItems);
        t.Field("NextStep", &DragToolManager::NextStep);
        t.Method("ToolBeginDrag", &DragToolManager::ToolBeginDrag);
        t.Method("ToolDrag", &DragToolManager::ToolDrag);
        t.Method("ToolEndDrag", &DragToolManager::ToolEndDrag);
    });
}

// SimpleDragManager --------------------------------------------------------------------------

void SimpleDragManager::OnStart() {
    if (!settingMngr) settingMngr = FindSettingPanel();
    // One flag per slot, all free. The lists must keep the same length, as slot and flag are
    // looked up by the same index.
    for (int g = 0; g < 4; ++g) groupTaken(g).assign(groupSlots(g).size(), false);
    if (dragObjsParent) {
        // The helper fills the slots there are; there is one per child.
        dragObjs.assign(static_cast<std::size_t>(dragObjsParent->childCount()), nullptr);
        EM::getObjectsFromGroup(dragObjs, dragObjsParent);
        dragObjsCount = static_cast<int>(dragObjs.size());
    }
    // Read once at the start; EndDragModel uses it to choose which of endObjs to show.
    charID = CommonManager::charID;
}

// Any number outside 0 to 2 gives group 3, so callers that take the number from a name check the
// range first. The list itself is returned, not a copy.
ObjectRefs& SimpleDragManager::groupSlots(int g) {
    switch (g) {
        case 0:
            return group0EndObjs;
        case 1:
            return group1EndObjs;
        case 2:
            return group2EndObjs;
        default:
            return group3EndObjs;
    }
}

// Pairs with groupSlots case by case; writing through the result changes the group's own flags.
std::vector<bool>& SimpleDragManager::groupTaken(int g) {
    switch (g) {
        case 0:
            return isGroup0ObjPlaced;
        case 1:
            return isGroup1ObjPlaced;
        case 2:
            return isGroup2ObjPlaced;
        default:
            return isGroup3ObjPlaced;
    }
}

// Shows the game and opens it to grabs; the begin handlers do nothing before this. A repeated call
// returns at once, so it cannot free slots that are already filled.
void SimpleDragManager::StartDrag() {
    if (playing_) return;
    playing_ = true;
    node().SetOn(true);
    EM::VisibleObj(&node(), true);
    EM::arrowhandAnim(hand.get(), sw::At(dragObjs, 0), sw::At(endObjs, 0), 1);
    for (auto& item : dragObjs) {
        EM::VisibleObj(item.get(), true);
        item->SetOn(true);
    }
    for (auto& target : endObjs) EM::SetColor(target.get(), kOpaqueWhite);
    for (int g = 0; g < 4; ++g) {
        for (auto& slot : groupSlots(g)) EM::SetColor(slot.get(), kOpaqueWhite);
        groupTaken(g).assign(groupSlots(g).size(), false);
    }
}

// Starts a drag in which the item stays in place with alpha 0 while runObj, dressed with its
// picture, rotation, scale and position, follows the finger. There is one runObj for all items, so
// an earlier return has to be finished first. That step must also precede the alpha change: it
// makes the returning item visible again, and that can be the very item now grabbed.
void SimpleDragManager::BeginCopy(sw::Node* obj) {
    ReturnDone();  // a copy still on its way home lands at once
    if (hand) EM::HideHand(hand.get());
    curObj = obj;
    EM::setAlpha(obj, 0);
    curSpr = EM::GetSprite(obj);
    // Where Refuse sends the copy.
    startPos = EM::GetPosition(obj);
    EM::SetRotation(runObj.get(), ObjectRef(obj));
    EM::SetScale(runObj.get(), ObjectRef(obj));
    EM::SetSprite(runObj.get(), curSpr, 100, true);
    EM::SetPosition(runObj.get(), startPos);
}

void SimpleDragManager::BeginDrag(sw::Node* obj) {
    if (!playing_ || ended_) return;
    // The whole name must be a number here; it is the index of the item's target in endObjs.
    curId = NameNumber(Need(obj).name());
    BeginCopy(obj);
}

void SimpleDragManager::BeginDragGroup(sw::Node* obj) {
    if (!playing_ || ended_) return;
    // A name such as "2-5" means group 2, number 5.
    curGId = NamePiece(Need(obj).name(), 0);
    curId = NamePiece(obj->name(), 1);
    if (curGId >= 0 && curGId <= 3) {
        curGroupEndObjs = groupSlots(curGId);
        // The working flags are loaded afresh at each grab of a group item, which is why
        // EndDragGroup has to record a filled slot in the group's own flags as well.
        isCurGroupObjPlaced = groupTaken(curGId);
    }
    BeginCopy(obj);
}

void SimpleDragManager::Drag() {
    if (!curObj) return;
    EM::getMousePosition(runObj.get());
}

// The copy flies back to the item, which shows again when it lands (ReturnDone).
void SimpleDragManager::Refuse() {
    // The item waits in returning while curObj is cleared, so further drag or end calls leave the
    // flying copy alone. NextHint is silent until returning is empty again.
    returning = curObj;
    curObj = nullptr;
    sw::tween::Handle h = sw::tween::Move(*runObj, startPos, kReturnSeconds);
    sw::tween::OnComplete(h, sw::Ref<sw::Node>(&node()), "ReturnDone");
    NotHere(settingMngr);
}

// Reached when the glide ends, or early from BeginCopy when the next item is grabbed. Stopping the
// tween matters in the second case, as it would go on moving the copy in the new drag. With
// nothing returning it just hides the copy.
void SimpleDragManager::ReturnDone() {
    if (runObj) {
        StopMoving(runObj.get());
        runObj->SetOn(false);
    }
    if (returning) EM::setAlpha(returning.get(), 1);
    returning = nullptr;
}

void SimpleDragManager::Burst(sw::Node* at) {
    if (!rewP) return;
    EM::SetPosition(&rewP->node(), ObjectRef(at));
    rewP->Play();
}

// One item, one target: the copy must be nearer than hitValue to endObjs[curId]. On success both
// copy and item disappear and the target shows instead.
void SimpleDragManager::EndDrag() {
    if (!curObj) return;
    sw::Node* target = sw::At(endObjs, curId).get();
    dist = EM::getDistance(runObj.get(), ObjectRef(target));
    if (dist >= hitValue) return Refuse();
    runObj->SetOn(false);
    curObj->SetOn(false);
    // Cleared before Count, which may end the game and raise OnComplete.
    curObj = nullptr;
    target->SetOn(true);
    // Placed here and played in Count.
    if (rewP) EM::SetPosition(&rewP->node(), ObjectRef(target));
    Count();
}

// An item of a group fits any free slot of that group. The first free slot in list order within
// reach is taken, not the nearest: with hitValue 0.5, slot 1 at 0.4 wins over slot 2 at 0.2. If
// none is free and near, the copy goes back.
void SimpleDragManager::EndDragGroup() {
    if (!curObj) return;
    for (std::size_t i = 0; i < curGroupEndObjs.size(); ++i) {
        sw::Node* slot = curGroupEndObjs[i].get();
        if (isCurGroupObjPlaced.at(i)) continue;
        if (EM::getDistance(runObj.get(), ObjectRef(slot)) >= hitValue) continue;
        isCurGroupObjPlaced.at(i) = true;
        // Marked in the group's own list too, otherwise the next grab would load this slot as
        // free.
        if (curGId >= 0 && curGId <= 3) groupTaken(curGId).at(i) = true;
        runObj->SetOn(false);
        curObj->SetOn(false);
        curObj = nullptr;
        EM::popUp(slot, 0, 1, 0.7f);
        slot->SetOn(true);
        if (rewP) EM::SetPosition(&rewP->node(), ObjectRef(slot));
        Count();
        return;
    }
    Refuse();
}

// A drop on the model shows the entry of endObjs for charID, whichever item was dropped. It does
// not go through Count, so it raises no completion itself.
void SimpleDragManager::EndDragModel() {
    if (!curObj) return;
    dist = EM::getDistance(runObj.get(), model);
    if (dist >= hitValue) return Refuse();
    runObj->SetOn(false);
    sw::At(endObjs, charID)->SetOn(true);
    ++count;
    curObj->SetOn(false);
    curObj = nullptr;
    Burst(model.get());
    Reveal(settingMngr);
}

void SimpleDragManager::EndDragFeed() {
    if (!curObj) return;
    dist = EM::getDistance(runObj.get(), mouth);
    // Refused if it is too far from the mouth, if it is not the food asked for, or if the previous
    // bite is still shrinking away.
    if (dist >= hitValue || curId != curFoodId || isEating) return Refuse();
    runObj->SetOn(false);
    isEating = true;
    ++count;
    curObj->SetOn(false);
    curObj = nullptr;
    EM::SetSprite(animFood.get(), curSpr, 100, false);
    EM::SetPosition(animFood.get(), mouth);
    // The previous bite shrank this object to 0, so it needs its full size back before it is
    // shown.
    EM::SetScale(animFood.get(), 1, 1, 1);
    animFood->SetOn(true);
    // FeedEndCheck runs when the shrinking is over; until then isEating blocks further food and
    // hints.
    EM::scaleTo(animFood.get(), 0, 0, 0, 5, ObjectRef(&node()), "FeedEndCheck");
    Burst(mouth.get());
    Reveal(settingMngr);
}

// Raises OnComplete after each bite without calling End, so the game stays open and another food
// can follow. isEating is cleared first, so the bindings find the mouth free.
void SimpleDragManager::FeedEndCheck() {
    isEating = false;
    animFood->SetOn(false);
    sw::InvokeBindings(OnComplete);
}

// Starts a drag of the item itself, without a copy. Its home is where it was grabbed, or the
// model's place if it is already worn; a grab during the glide home keeps the earlier startPos.
void SimpleDragManager::BeginDragObj(sw::Node* obj) {
    if (!playing_ || !obj) return;
    if (hand) EM::HideHand(hand.get());
    // Caught again on its way home: it still belongs where the earlier drag began.
    const bool wasReturning = sw::tween::ActiveCount(Need(obj)) > 0 && goingHome.get() == obj;
    StopMoving(obj);
    curObj = obj;
    goingHome = nullptr;
    if (!wasReturning) startPos = worn(obj) ? EM::GetPosition(model.get()) : EM::GetPosition(obj);
    if (dragObjsEndparent) obj->SetParent(dragObjsEndparent.get());
}

bool SimpleDragManager::worn(const sw::Node* obj) const {
    return std::any_of(worn_.begin(), worn_.end(),
                       [&](const ObjectRef& w) { return w.get() == obj; });
}

void SimpleDragManager::DragObj() {
    if (!curObj) return;
    EM::getMousePosition(curObj.get());
}

void SimpleDragManager::EndDragModelObj() {
    if (!curObj) return;
    sw::Node* obj = curObj.get();
    dist = EM::getDistance(obj, model);
    // Asked before the distance, so a worn item let go on the model again is not counted a second
    // time. startPos is the model's place for such an item, hence the glide puts it back on.
    if (worn(obj)) {
        // Taken off again: it counted once and goes back on, visible, wherever it is let go.
        goingHome = obj;
        curObj = nullptr;
        EM::resetObjPos(obj, startPos, false);
        // The refusal sound is left for worn items dropped away from the model.
        if (dist >= hitValue) NotHere(settingMngr);
        return;
    }
    if (dist < hitValue) {
        ++count;
        EM::SetPosition(obj, model);
        obj->SetOn(true);
        worn_.emplace_back(obj);
        curObj = nullptr;
        Burst(model.get());
        Reveal(settingMngr);
        // The first item put on ends the game; the number of items plays no part.
        End();
        return;
    }
    // A refused item leaves the drag parent before it glides home. goingHome then lets
    // BeginDragObj recognise it if it is caught on the way.
    if (dragObjsParent) obj->SetParent(dragObjsParent.get());
    goingHome = obj;
    curObj = nullptr;
    EM::resetObjPos(obj, startPos, false);
    NotHere(settingMngr);
}

// Single targets and group slots together: two in endObjs and three in group 0 make 5, so the
// fifth drop that goes through Count ends the game.
int SimpleDragManager::TotalTargets() {
    return static_cast<int>(endObjs.size() + group0EndObjs.size() + group1EndObjs.size() +
                            group2EndObjs.size() + group3EndObjs.size());
}

void SimpleDragManager::Count() {
    if (rewP) rewP->Play();
    Reveal(settingMngr);
    ++count;
    const int total = TotalTargets();
    sw::Log(std::to_string(total));
    if (count == total) {
        // Reset before End, so the bindings it raises see a count of 0.
        count = 0;
        End();
    }
}

void SimpleDragManager::End() {
    // Set before the bindings run: from here BeginDrag and BeginDragGroup ignore grabs and
    // NextHint stays silent.
    ended_ = true;
    EM::VisibleObj(&node(), false);
    sw::InvokeBindings(OnComplete);
}

// Derives the kind of game from what the scene has wired. The order matters: a mouth wins over a
// model, and a model with dragObjsEndparent means that the item itself is dragged rather than a
// copy.
SimpleDragManager::Variant SimpleDragManager::variant() const {
    if (mouth) return Variant::Feed;
    if (model && dragObjsEndparent) return Variant::Object;
    if (model) return Variant::Model;
    return Variant::Copy;
}

// Finds where one item should go, or returns false if it has nowhere to go at the moment; NextHint
// then tries the next item. Names are read without exceptions, so an oddly named item is passed
// over.
bool SimpleDragManager::hintFor(sw::Node* item, Hint& hint) {
    const std::string& name = item->name();
    int a = 0, b = 0;
    switch (variant()) {
        case Variant::Feed:
            // Food needs a plain number as its name. "3-1" has a valid first piece, so the dash is
            // tested separately.
            if (!TryNamePiece(name, 0, a) || name.find('-') != std::string::npos) return false;
            if (a != curFoodId) return false;
            hint = Hint{ObjectRef(item), mouth};
            return true;
        case Variant::Object:
        case Variant::Model:
            hint = Hint{ObjectRef(item), model};
            return true;
        case Variant::Copy:
            break;
    }
    // A name without a dash is an index into endObjs, as in BeginDrag.
    if (name.find('-') == std::string::npos) {
        if (!TryNamePiece(name, 0, a) || a < 0 || a >= static_cast<int>(endObjs.size()))
            return false;
        hint = Hint{ObjectRef(item), endObjs[static_cast<std::size_t>(a)]};
        return true;
    }
    // The range test comes before groupSlots, which would treat a number such as 7 as group 3.
    if (!TryNamePiece(name, 0, a) || !TryNamePiece(name, 1, b) || a < 0 || a > 3) return false;
    ObjectRefs& slots = groupSlots(a);
    const std::vector<bool>& taken = groupTaken(a);
    // The first free slot, in the order in which EndDragGroup tries them; a full group gives no
    // hint.
    for (std::size_t i = 0; i < slots.size() && i < taken.size(); ++i)
        if (!taken[i]) {
            hint = Hint{ObjectRef(item), slots[i]};
            return true;
        }
    return false;
}

bool SimpleDragManager::NextHint(Hint& hint) {
    // No hint while something is held, a copy is flying back or a bite is being eaten.
    if (!playing_ || ended_ || isEating || curObj || returning) return false;
    for (auto& item : dragObjs) {
        // Worn items stay visible on the model, so being on show is not enough to tell that they
        // are still to be placed.
        if (!OnShow(item) || worn(item.get())) continue;
        if (hintFor(item.get(), hint)) return true;
    }
    return false;
}

void SimpleDragManager::RegisterType() {
    sw::Register<SimpleDragManager>("SimpleDragManager", [](auto& t) {
        t.Field("settingMngr", &SimpleDragManager::settingMngr);
        t.Field("hand", &SimpleDragManager::hand);
        t.Field("runObj", &SimpleDragManager::runObj);
        t.Field("dragObjsParent", &SimpleDragManager::dragObjsParent);
        t.Field("dragObjsEndparent", &SimpleDragManager::dragObjsEndparent);
        t.Field("model", &SimpleDragManager::model);
        t.Field("mouth", &SimpleDragManager::mouth);
        t.Field("animFood", &SimpleDragManager::animFood);
        t.Field("rewP", &SimpleDragManager::rewP);
        t.Field("hitValue", &SimpleDragManager::hitValue);
        t.Field("endObjs", &SimpleDragManager::endObjs);
        t.Field("group0EndObjs", &SimpleDragManager::group0EndObjs);
        t.Field("group1EndObjs", &SimpleDragManager::group1EndObjs);
        t.Field("group2EndObjs", &SimpleDragManager::group2EndObjs);
        t.Field("group3EndObjs", &SimpleDragManager::group3EndObjs);
        t.Field("curFoodId", &SimpleDragManager::curFoodId);
        t.Field("OnComplete", &SimpleDragManager::OnComplete);
        t.Method("StartDrag", &SimpleDragManager::StartDrag);
        t.Method("BeginDrag", &SimpleDragManager::BeginDrag);
        t.Method("BeginDragGroup", &SimpleDragManager::BeginDragGroup);
        t.Method("Drag", &SimpleDragManager::Drag);
        t.Method("EndDrag", &SimpleDragManager::EndDrag);
        t.Method("EndDragGroup", &SimpleDragManager::EndDragGroup);
        t.Method("EndDragModel", &SimpleDragManager::EndDragModel);
        t.Method("EndDragFeed", &SimpleDragManager::EndDragFeed);
        // EndDragFeed names this method as the end of the shrinking, so the text must match there.
        t.Method("FeedEndCheck", &SimpleDragManager::FeedEndCheck);
        t.Method("BeginDragObj", &SimpleDragManager::BeginDragObj);
        t.Method("DragObj", &SimpleDragManager::DragObj);
        t.Method("EndDragModelObj", &SimpleDragManager::EndDragModelObj);
        // Refuse hands this name to the tween as its completion call.
        t.Method("ReturnDone", &SimpleDragManager::ReturnDone);
    });
}

/*
 * Lets the player drag pictures from a panel of slots onto the parts of a model and keeps track of
 * which parts are done. StartDressup has to come first: it caches the slots that ShowPanel3Props
 * later fills for one part, and BeginDrag, OnDrag and EndDrag then share one button through
 * curObj. isScrollAvailable chooses between two sets of panels throughout. A locked prop goes from
 * UnlockReward through PlayVideoAds and startVideo to either unlock or VideoAdNotFinished. Chosen
 * pictures reach DressedLook through the shared CommonManager::dress.
 */
#include "game/minigames/dressup.h"

#include <algorithm>

#include "framework/ads/glue/video_ad_handler.h"
#include "framework/ads/glue/video_ads_manager.h"
#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "framework/ads/mediation/mediation_common.h"
#include "game/core/common_manager.h"
#include "game/core/parent_gate.h"
#include "game/core/progress.h"
#include "game/core/scene_behaviours.h"
#include "game/core/settings_manager.h"
#include "game/minigames/activity_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/ui/rect.h"

using EM = ExtensionMethods;

namespace {

constexpr const char* kVideoTag = "DressUp";

// A position outside the string, or a character that is no digit, counts as an empty group of 0
// props, so callers need no range check of their own.
int Digit(const std::string& groups, int i) {
    if (i < 0 || i >= static_cast<int>(groups.size())) return 0;
    const char c = groups[static_cast<std::size_t>(i)];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The node has to be there, but its Animator is optional: without one no state is played.
void PlayState(sw::Node* obj, const std::string& state) {
    if (auto* ac = Need(obj).Get<sw::anim::Animator>()) ac->Play(state);
}

// The emitter is moved before it is switched on again, so the new burst starts at the target. A
// null emitter is allowed because callers pass one when the particles list is too short.
void Restart(sw::anim::Particles* p, sw::Node* at) {
    if (!p) return;
    EM::SetPosition(&p->node(), ObjectRef(at));
    p->node().SetOn(false);
    p->node().SetOn(true);
    p->Play();
}

// stoi stops at the first character it can't use, so the used length is checked too: "12" gives
// 12, while "12a" uses 2 of 3 characters and throws. A name with no leading number makes stoi
// itself throw.
int ParseIndex(const std::string& name) {
    std::size_t used = 0;
    const int v = std::stoi(name, &used);
    if (used != name.size()) throw std::invalid_argument("prop button name " + name);
    return v;
}

}  // namespace

// The start is the part's block plus the sizes of the groups before this one. With groups "343",
// part 2, group 1 and stride 10, base is 20 + 3 = 23 and count is 4, so props 23 to 26 are on
// show.
DressupManager::GroupSpan DressupManager::PagedGroup(const std::string& groups, int part, int group,
                                                     int stride) {
    GroupSpan s;
    s.base = stride * part;
    for (int g = 0; g < group; ++g) s.base += Digit(groups, g);
    s.count = Digit(groups, group);
    return s;
}

void DressupManager::OnStart() {
    hAd = sw::World::Get().Find("housead300x250");
    if (hAd) EM::HAdHideAndSetDefaultPos(hAd.get());
    if (sw::Node* sp = sw::World::Get().Find("SettingPanel"))
        settingsMngr = sp->Get<SettingsManager>();
    // One flag per model part; EndDrag sets them and the level counts as done when all are set.
    isPartsCompleted.assign(modelParts.size(), false);
    // The slot counts are taken here and StartDressup relies on them, so this has to run before
    // it.
    P3PropsCount = Panel3PropsParent ? static_cast<int>(Panel3PropsParent->children().size()) : 0;
    p3ContentPropsCount = panel3Content ? static_cast<int>(panel3Content->children().size()) : 0;
    // All four panels go off before StartDressup, which switches on only the parts panel of the
    // layout in use.
    for (auto* o : {panel2.get(), panel2S.get(), panel3.get(), panel3S.get()})
        if (o) o->SetOn(false);
    if (defaultStart) StartDressup();
}

void DressupManager::OnDestroy() {
    // The watch calls back into this object, so it must not outlive it.
    closeWatch_.Drop();
}

sw::Node* DressupManager::propsParent() const {
    // Slots, reward buttons and a dropped prop button all have to go under the same parent, so the
    // layout is chosen in this one place.
    return isScrollAvailable ? panel3Content.get() : Panel3PropsParent.get();
}

void DressupManager::StartDressup() {
    // A second start would place the reward buttons twice.
    if (started_) return;
    started_ = true;
    panel3PropsImg.clear();
    sw::Node* slots = propsParent();
    const int n = isScrollAvailable ? p3ContentPropsCount : P3PropsCount;
    // The order of the children sets the slot numbers used from here on. The references are kept,
    // so later changes of parent don't renumber the slots.
    for (int i = 0; i < n; ++i)
        panel3PropsImg.emplace_back(
            &NeedComponent<sw::ui::Image>(Need(slots).child(static_cast<std::size_t>(i))));
    sw::Node* panel = isScrollAvailable ? panel3S.get() : panel3.get();
    if (isScrollAvailable) {
        scrollable = true;
        Need(panel2S.get()).SetOn(true);
        if (panel2) panel2->SetOn(false);
    } else {
        if (panel2S) panel2S->SetOn(false);
        Need(panel2.get()).SetOn(true);
    }
    // The reward buttons are listed once, while they are all still under their holder. lockRewards
    // moves some of them out later, and only this list still finds them all.
    if (rewardBtnsParent) {
        rewardBtnsParent->SetParent(&Need(panel));
        rewardBtns.clear();
        for (auto* c : rewardBtnsParent->children()) rewardBtns.emplace_back(c);
    }
    // Button pictures may differ from the worn ones; where none was given, the model's picture
    // serves for both. The list only grows, so extra button pictures are kept.
    if (panel3PropsSpr.size() < modelPropsSpr.size()) panel3PropsSpr.resize(modelPropsSpr.size());
    for (std::size_t i = 0; i < modelPropsSpr.size(); ++i)
        if (!panel3PropsSpr[i]) panel3PropsSpr[i] = modelPropsSpr[i];
    if (Panel3PropsParent)
        CommonManager::parentStartY = Panel3PropsParent->place().ownPosition().y;
    // Btns is static and can still hold buttons from an earlier scene, so it is emptied before the
    // first four slots, or fewer if there are fewer, go in.
    CommonManager::Btns.clear();
    for (std::size_t i = 0; i < 4 && i < panel3PropsImg.size(); ++i)
        CommonManager::Btns.emplace_back(&panel3PropsImg[i]->node());
    CommonManager::panel3 = panel3;
    CommonManager::resize = Panel3PropsParent;
    // Parts start with the pictures chosen earlier. This doesn't mark them as completed, so each
    // still has to be dressed here.
    if (isSpriteGetMode)
        for (std::size_t i = 0; i < modelPartImgs.size() && i < CommonManager::dress.size(); ++i)
            if (CommonManager::dress[i] && modelPartImgs[i])
                modelPartImgs[i]->sprite = CommonManager::dress[i];
    if (isRewardAvailable) {
        InitiateVideoAds();
        // rewardChecks runs parallel to rewardIds. With rewardIds {4, 17} and levelMode "Dress",
        // prop 17 is index 1 and its stored flag is under "Dress1"; only a stored 1 counts as
        // unlocked. Reordering rewardIds would therefore hand old unlocks to other props.
        rewardChecks.assign(rewardIds.size(), 0);
        auto& prefs = sw::prefs::Global();
        for (std::size_t j = 0; j < rewardIds.size(); ++j)
            rewardChecks[j] = prefs.GetInt(RewardKey(levelMode, static_cast<int>(j)), 0) == 1;
    }
}

void DressupManager::InitiateVideoAds() {
    if (!videoAdObj) return;
    videoAdsMngr = videoAdObj->Get<VideoAdsManager>();
    // Off and then on, so that a node which was already on is switched on afresh as well.
    videoAdObj->SetOn(false);
    videoAdObj->SetOn(true);
    if (videoReadyNow()) relay("RewardedVideoAdAvailable");
}

// The props panel, phase by phase: which group of which part, every slot back to free and
// hidden, the props of the group on show, their locks and fixed ones, then the panel itself.
void DressupManager::ShowPanel3Props(int partID) {
    // A refused request returns before anything is touched, so the group on show stays as it was.
    if (!pickGroup(partID)) return;
    resetSlots();
    const GroupSpan span = spanOnShow();
    curItemCount = span.count;
    showProps(span);
    if (isRewardAvailable) lockRewards(span);
    fixNonDragables(span.count);
    showPropsPanel();
    if (settingsMngr) settingsMngr->BtnClickSnd();
}

// A part (partID >= 0) at its first group, or the next (-1) or previous (-2) group of the part
// on show. False when there is nothing to show: a part beyond the model, or past either end of
// the part's groups.
bool DressupManager::pickGroup(int partID) {
    // The step is worked out on a copy and stored only once accepted. With groups "343", stepping
    // on from group 2 gives 3, which is refused, and curP3GID stays 2.
    int group = curP3GID;
    if (partID >= 0) {
        if (partID >= static_cast<int>(modelParts.size())) return false;
        curPartID = partID;
        group = 0;
    } else if (partID == -1 || partID == -2) {
        group += partID == -1 ? 1 : -1;
        // Only the paged layout has ends to run past; the list shows the whole part and spanOnShow
        // ignores the group number there.
        if (!isScrollAvailable) {
            const std::string& g = sw::At(p3Groups, curPartID);
            if (group < 0 || group >= static_cast<int>(g.size())) return false;
        }
    }
    curP3GID = group;
    return true;
}

// Every slot free and hidden, every reward button idle under its holder.
void DressupManager::resetSlots() {
    for (std::size_t i = 0; i < panel3PropsImg.size(); ++i) {
        // lockRewards takes reward buttons from the front, at most one for each prop on show, so
        // putting back as many as there are slots is enough.
        if (i < rewardBtns.size()) {
            sw::Node* rb = rewardBtns[i].get();
            rb->SetOn(false);
            rb->SetParent(rewardBtnsParent.get());
            NeedComponent<ObjManager>(rb).myParts.assign(1, ObjectRef());
        }
        auto& om = NeedComponent<ObjManager>(&panel3PropsImg[i]->node());
        // Two separate switches are undone here: isDragable, cleared by fixNonDragables, and the
        // drag setting of the button, turned off by lockRewards.
        om.isDragable = true;
        EM::EnableDrag(om.btn.get(), true);
        // One empty entry, not an empty list: myParts[0] stands for the link to a reward button,
        // and empty means there is none.
        om.myParts.assign(1, ObjectRef());
        Need(om.btn.get()).SetOn(false);
    }
}

// The global prop indices on show: the whole list of the part, or the group of the paged layout;
// never more than there are slots to show them in.
DressupManager::GroupSpan DressupManager::spanOnShow() const {
    GroupSpan span;
    if (isScrollAvailable) {
        span.count = static_cast<int>(panel3PropsImg.size());
        // Each part owns as many indices as there are list slots: with 12 slots, part 2 covers 24
        // to 35.
        span.base = p3ContentPropsCount * curPartID;
    } else {
        span = PagedGroup(sw::At(p3Groups, curPartID), curPartID, curP3GID, panel3PropsCount);
    }
    // Slots before tempIndx are left out, so with 10 slots and tempIndx 2 at most 8 props fit. A
    // count of zero or less simply makes the loops over the span do nothing.
    span.count = std::min(span.count, static_cast<int>(panel3PropsImg.size()) - tempIndx);
    return span;
}

// Each prop with a picture on its slot, named by its index; in the list layout the shown
// buttons are laid out in a column.
void DressupManager::showProps(const GroupSpan& span) {
    for (int i = 0; i < span.count; ++i) {
        const int index = span.base + i;
        // A prop without a picture leaves its slot hidden, as resetSlots left it, and the props
        // after it keep their own slots.
        if (index >= static_cast<int>(panel3PropsSpr.size()) ||
            !panel3PropsSpr[static_cast<std::size_t>(index)])
            continue;
        const sw::Sprite& pic = panel3PropsSpr[static_cast<std::size_t>(index)];
        auto& om = NeedComponent<ObjManager>(&sw::At(panel3PropsImg, tempIndx + i)->node());
        sw::Node* btn = om.btn.get();
        if (levelMode == "Dress") {
            const float ratio = curPartID == 0 ? 55.f : curPartID == 1 ? 60.f : 120.f;
            CommonManager::SetSprite(btn, pic, ratio);
        } else {
            CommonManager::SetSpriteG(btn, pic, panel3.get(), Panel3PropsParent.get(),
                                      CommonManager::Btns);
        }
        om.myID = index;
        // The name carries the index to EndDrag, which parses it back, so it must stay a plain
        // number.
        Need(btn).setName(std::to_string(index));
        btn->SetOn(true);
    }
    if (levelMode != "Dress") CommonManager::checkHeight();
}

// A reward button over every locked prop on show, linked both ways; the prop goes deaf.
void DressupManager::lockRewards(const GroupSpan& span) {
    // resetSlots has returned every reward button, so handing them out starts again from the
    // first.
    rewardBtnCount = 0;
    for (int i = 0; i < span.count; ++i) {
        auto& slot = NeedComponent<ObjManager>(&sw::At(panel3PropsImg, tempIndx + i)->node());
        // A hidden slot got no picture this time and may still carry the myID of an earlier group,
        // so it must not be matched against rewardIds.
        if (!Need(slot.btn.get()).on()) continue;
        auto it = std::find(rewardIds.begin(), rewardIds.end(), slot.myID);
        if (it == rewardIds.end()) continue;
        const auto j = static_cast<std::size_t>(it - rewardIds.begin());
        if (rewardChecks[j] != 0) continue;
        sw::Node* rb = sw::At(rewardBtns, rewardBtnCount).get();
        Need(rb).SetParent(propsParent());
        rb->setName("Reward" + std::to_string(slot.myID));
        auto& rom = NeedComponent<ObjManager>(rb);
        rom.myID = slot.myID;
        // This link leads from the reward button to its prop, and unlock follows it to find what
        // to free. The link back is set on the slot below.
        rom.myParts.assign(1, slot.btn);
        rb->SetOn(true);
        // Out and back in: the parent's last child, drawn over the prop buttons.
        sw::Node* parent = rb->parent();
        rb->SetParent(nullptr);
        rb->SetParent(parent);
        EM::SetPosition(rb, slot.btn);
        EM::EnableDrag(slot.btn.get(), false);
        slot.myParts.assign(1, ObjectRef(rb));
        ++rewardBtnCount;
    }
}

// The props that only answer a press, found from slot 0 on.
void DressupManager::fixNonDragables(int count) {
    // Indices within a span are unique, so the search for an id ends at its first match. An id
    // from another part or group finds no slot and changes nothing.
    for (int id : nonDragableIds)
        for (int i = 0; i < count && i < static_cast<int>(panel3PropsImg.size()); ++i) {
            auto& om =
                NeedComponent<ObjManager>(&panel3PropsImg[static_cast<std::size_t>(i)]->node());
            if (om.myID == id) {
                om.isDragable = false;
                break;
            }
        }
}

// The panel of the layout in use comes in; the paged one shows the arrows there are groups for.
void DressupManager::showPropsPanel() {
    if (!isScrollAvailable) {
        const int groups = static_cast<int>(sw::At(p3Groups, curPartID).size());
        // With three groups, group 0 shows only the down arrow, group 1 both, and group 2 only the
        // up arrow. A part with a single group shows neither.
        if (p3BtnUp) p3BtnUp->SetOn(curP3GID > 0);
        if (p3BtnDown) p3BtnDown->SetOn(curP3GID < groups - 1);
        Need(panel3.get()).SetOn(true);
        PlayState(panel3.get(), "Pane3Anim");
    } else {
        Need(panel3S.get()).SetOn(true);
        PlayState(panel3S.get(), "Pane3Anim");
    }
}

// 0 shows the first page and 1 the second; any other number leaves the pages alone and only plays
// the click.
void DressupManager::ShowPanel2Group(int n) {
    if (n == 1) {
        Need(panel2G1.get()).SetOn(false);
        Need(panel2G2.get()).SetOn(true);
    } else if (n == 0) {
        Need(panel2G1.get()).SetOn(true);
        Need(panel2G2.get()).SetOn(false);
    }
    if (settingsMngr) settingsMngr->BtnClickSnd();
}

namespace {
// Only y is replaced, so the content keeps its horizontal offset. Just one arrow stays on, the one
// leading back to the other end.
void ScrollTo(sw::Node* content, float y, sw::Node* up, sw::Node* down, bool atEnd) {
    auto& rt = NeedComponent<sw::ui::Rect>(content);
    sw::Vec2 a = rt.offset();
    a.y = y;
    rt.setOffset(a);
    if (down) down->SetOn(!atEnd);
    if (up) up->SetOn(atEnd);
}
// The value falls from 1 at the top to 0 at the bottom: 0.9 leaves only the down arrow, 0.1 only
// the up arrow, and 0.3 to 0.7 inclusive shows both.
void ScrollButtons(float v, sw::Node* up, sw::Node* down) {
    if (v > 0.7f) {
        if (down) down->SetOn(true);
        if (up) up->SetOn(false);
    } else if (v < 0.3f) {
        if (down) down->SetOn(false);
        if (up) up->SetOn(true);
    } else {
        if (down) down->SetOn(true);
        if (up) up->SetOn(true);
    }
}
}  // namespace

void DressupManager::ShowPanel2Content(int n) {
    // Scroll2 is held off while the content jumps, so that it can't overwrite the arrows ScrollTo
    // has just set. The flag and the delayed call are shared with ShowPanel3Content, so a press in
    // either panel pauses both.
    scrollable = false;
    ScrollTo(panel2Content.get(), n != 0 ? 500.f : 0.f, p2BtnUp.get(), p2BtnDown.get(), n != 0);
    // The pause runs from the last press: an earlier press must not end it sooner.
    CancelCalls("EnableScroll");
    CallLater("EnableScroll", 0.2f);
    if (settingsMngr) settingsMngr->BtnClickSnd();
}

void DressupManager::ShowPanel3Content(int n) {
    scrollable = false;
    ScrollTo(panel3Content.get(), n != 0 ? 470.f : 0.f, p3BtnUpS.get(), p3BtnDownS.get(), n != 0);
    // The pause runs from the last press: an earlier press must not end it sooner.
    CancelCalls("EnableScroll");
    CallLater("EnableScroll", 0.2f);
    if (settingsMngr) settingsMngr->BtnClickSnd();
}

void DressupManager::Scroll2(sw::Node* bar) {
    if (!scrollable) return;
    ScrollButtons(NeedComponent<sw::ui::Scrollbar>(bar).value, p2BtnUp.get(), p2BtnDown.get());
}

void DressupManager::Scroll3(sw::Node* bar) {
    if (!scrollable) return;
    ScrollButtons(NeedComponent<sw::ui::Scrollbar>(bar).value, p3BtnUpS.get(), p3BtnDownS.get());
}

void DressupManager::BeginDrag(sw::Node* obj) {
    // The button is remembered even when it can't be dragged, which is why OnDrag and EndDrag test
    // isDragable again. curObjMngr is a plain pointer, so it may only be used after curObj has
    // been found alive.
    curObj = obj;
    curObjMngr = &NeedComponent<ObjManager>(obj);
    if (!curObjMngr->isDragable) return;
    // The place is noted before the button moves under the model; EndDrag puts it back under the
    // panel first and then restores this position.
    startPos = obj->place().position();
    obj->SetParent(model.get());
}

void DressupManager::OnDrag() {
    if (curObj && curObjMngr && curObjMngr->isDragable) EM::getMousePosition(curObj.get());
}

void DressupManager::EndDrag() {
    if (!curObj || !curObjMngr || !curObjMngr->isDragable) return;
    sw::Node* obj = curObj.get();
    obj->SetParent(propsParent());
    if (settingsMngr) settingsMngr->StopSounds();
    const int index = ParseIndex(obj->name());
    sw::Node* part = sw::At(modelParts, curPartID).get();
    // Three things must hold: the drop is nearer than hitValue, the index lies within the model's
    // pictures, and there is a picture at it. A prop that has only a button picture is therefore
    // turned away like a miss.
    const bool worn = EM::getDistance(part, ObjectRef(obj)) < hitValue &&
                      index < static_cast<int>(modelPropsSpr.size()) &&
                      modelPropsSpr[static_cast<std::size_t>(index)];
    if (!worn) PlayNotHere(settingsMngr.get());
    if (worn) {
        EM::popUp(part, 0, 1, 0.7f);
        auto& img = NeedComponent<sw::ui::Image>(part);
        img.sprite = modelPropsSpr[static_cast<std::size_t>(index)];
        part->SetOn(true);
        Restart(particles.empty() ? nullptr : particles[0].get(), part);
        // The choice is stored by part number for other scenes, and only where dress already has a
        // place for it; the list is not extended here.
        if (isSpriteSetMode && curPartID < static_cast<int>(CommonManager::dress.size()))
            CommonManager::dress[static_cast<std::size_t>(curPartID)] = img.sprite;
        if (settingsMngr) settingsMngr->RevealSnd();
        isPartsCompleted[static_cast<std::size_t>(curPartID)] = true;
        // The flags are counted afresh rather than adding one, since a part can be dressed again:
        // dressing part 0 twice still counts as 1.
        noOfPartCompleted =
            static_cast<int>(std::count(isPartsCompleted.begin(), isPartsCompleted.end(), true));
        if (noOfPartCompleted >= static_cast<int>(isPartsCompleted.size())) {
            sw::Log("Level Done");
            Need(doneBtn.get()).SetOn(true);
        }
    }
    // Hit or miss, the button goes back to where it was picked up. Only the picture goes onto the
    // part, so the prop can be used again.
    obj->place().setPosition(startPos);
    curObj.Reset();
    curObjMngr = nullptr;
}

void DressupManager::OnClick(sw::Node* obj) {
    auto& om = NeedComponent<ObjManager>(obj);
    if (!om.isDragable) sw::Log("On click " + std::to_string(om.myID));
}

bool DressupManager::videoReadyNow() const {
    VideoAdHandler* h = VideoAdHandler::Instance.get();
    return h && h->IsRewardedVideoAvailable();
}

void DressupManager::UnlockReward(sw::Node* obj) {
    curRewardBtn = obj;
    // What is loaded now decides: a video reported once may since have been watched, and the
    // next one may still be loading.
    if (videoAdsMngr && videoReadyNow()) relay("RewardedVideoAdAvailable");
    // isVideoAdAvailable is never cleared once set, so with a manager present readiness is asked
    // again. Without a manager the flag alone decides. popups[0] makes the offer and popups[1] is
    // the refusal.
    const bool offer = isVideoAdAvailable && (!videoAdsMngr || videoReadyNow());
    if (!offer)
        if (auto* mediation = Drovan_MediationHandler::Instance.get())
            mediation->RequestRewardBasedVideo();
    Need(sw::At(popups, offer ? 0 : 1).get()).SetOn(true);
    if (settingsMngr) settingsMngr->BtnClickSnd();
}

void DressupManager::PlayVideoAds() {
    Need(sw::At(popups, 0).get()).SetOn(false);
    // Nothing to unlock, or a video already under way: a second press must not start another.
    if (!curRewardBtn || videoPending_) return;
    // The answer may come after this behaviour is gone, so the callback holds a reference it can
    // test instead of a bare this.
    sw::Ref<DressupManager> self(this);
    ParentGate::Ask([self] {
        if (self) self->startVideo();
    });
}

void DressupManager::startVideo() {
    // Without a manager there is no video to play, and the prop is unlocked straight away.
    if (!videoAdsMngr) {
        VideoAdComplete();
        return;
    }
    videoAdsMngr->ShowRewardedAd();
    VideoAdHandler* h = VideoAdHandler::Instance.get();
    if (!h || !h->IsRewardedVideoAvailable()) {
        if (h) h->ShowRewardVideo([] {});  // asks for one to load
        relay("RewardedVideoAdShowFailed");
        return;
    }
    // The flags and the watch are set before the video is asked for. Were rewarded_ cleared after
    // the call, a completion reported during it would be lost and the close would count as
    // incomplete.
    videoPending_ = true;
    rewarded_ = false;
    closeWatch_.Watch(*this, &DressupManager::onVideoClosed);
    sw::Ref<DressupManager> self(this);
    h->ShowRewardVideo([self] {
        if (self) self->relay("RewardedVideoAdResultComplete");
    });
}

void DressupManager::onVideoClosed() {
    closeWatch_.Drop();
    if (!videoPending_) return;
    videoPending_ = false;
    // Closing is a failure only if no reward came first; after a reward, unlock has already done
    // the work.
    if (!rewarded_) relay("RewardedVideoAdResultIncomplete");
}

void DressupManager::relay(const char* method) {
    // Reports go out by method name, with the tag as their argument. Without a manager they are
    // dropped.
    if (!videoAdsMngr) return;
    sw::InvokeBinding(sw::Binding{sw::Ref<sw::Node>(&videoAdsMngr->node()), "VideoAdsManager",
                                  method, std::string(kVideoTag)});
}

void DressupManager::VideoAdAvailable() {
    isVideoAdAvailable = true;
    sw::Log("Video Available");
}

void DressupManager::VideoAdComplete() {
    // Set even when no button is waiting, because onVideoClosed reads it to tell a finished video
    // from one that was broken off.
    rewarded_ = true;
    // A second report of the same video finds nothing pending: nothing is unlocked twice.
    if (!curRewardBtn) return;
    sw::Node* rb = curRewardBtn.get();
    curRewardBtn.Reset();
    unlock(rb);
}

void DressupManager::VideoAdNotFinished() {
    videoPending_ = false;
    curRewardBtn.Reset();
    if (popups.size() > 1 && popups[1]) popups[1]->SetOn(true);
}

void DressupManager::ClosePopups() {
    for (auto& p : popups)
        if (p) p->SetOn(false);
    // While a video is running its button is kept, since VideoAdComplete needs it to know which
    // prop to unlock.
    if (!videoPending_) curRewardBtn.Reset();
    if (settingsMngr) settingsMngr->BtnClickSnd();
}

// Undoes what lockRewards did for one prop, after storing the unlock. The flag in rewardChecks
// keeps the lock away when the group is shown again, and the preference does so in later runs.
void DressupManager::unlock(sw::Node* rb) {
    auto& rom = NeedComponent<ObjManager>(rb);
    auto it = std::find(rewardIds.begin(), rewardIds.end(), rom.myID);
    if (it != rewardIds.end()) {
        const auto j = static_cast<std::size_t>(it - rewardIds.begin());
        rewardChecks[j] = 1;
        const std::string key = RewardKey(levelMode, static_cast<int>(j));
        sw::prefs::Global().SetInt(key, 1);
        progress::RememberUnlock(key);
    }
    // The prop is read out here because the link is cleared further down.
    sw::Node* covered = rom.myParts.empty() ? nullptr : rom.myParts[0].get();
    if (covered) Restart(particles.size() > 1 ? particles[1].get() : nullptr, covered);
    rb->setName("Reward-1");
    rb->SetOn(false);
    rb->SetParent(rewardBtnsParent.get());
    if (covered) {
        EM::EnableDrag(covered, true);
        if (auto* pom = covered->Get<ObjManager>()) pom->myParts.assign(1, ObjectRef());
    }
    rom.myParts.assign(1, ObjectRef());
    // -1 matches no prop index, so the idle button no longer stands for a reward.
    rom.myID = -1;
    if (settingsMngr) settingsMngr->RevealSnd();
}

void DressupManager::LevelFinished() {
    // From here on NextHint gives no more hints.
    finished_ = true;
    if (settingsMngr) settingsMngr->BtnClickSnd();
    Need(doneBtn.get()).SetOn(false);
    // The panels on show leave: in the list layout those are the list panels.
    PlayState(isScrollAvailable ? panel2S.get() : panel2.get(), "Pane2AnimR");
    PlayState(isScrollAvailable ? panel3S.get() : panel3.get(), "Pane3AnimR");
    sw::InvokeBindings(OnComplete);
}

void DressupManager::LevelFinished1() {
    if (nextBtn) nextBtn->SetOn(true);
    if (settingsMngr) settingsMngr->LevelFinishSnd();
    // The house ad that OnStart hid comes back only now.
    if (hAd) hAd->SetOn(true);
    if (moreBtn) moreBtn->SetOn(true);
}

// Finds the next step, first match first: no hint before the start, after the end, during a video
// or under an open popup; then the done button; then a prop for the part on show if it is still
// undressed; then the first undressed part. With part 0 dressed and its props on show, the hint
// leads to part 1.
bool DressupManager::NextHint(Hint& hint) {
    if (!started_ || finished_ || videoPending_) return false;
    for (auto& p : popups)
        if (p && p->onInTree()) return false;
    if (doneBtn && doneBtn->onInTree()) {
        hint = Hint{doneBtn, nullptr};
        return true;
    }
    const sw::Node* props = isScrollAvailable ? panel3S.get() : panel3.get();
    const bool propsOnShow = props && props->onInTree();
    const auto part = static_cast<std::size_t>(curPartID);
    if (propsOnShow && part < isPartsCompleted.size() && !isPartsCompleted[part])
        return propHint(hint);
    for (std::size_t p = 0; p < isPartsCompleted.size(); ++p)
        if (!isPartsCompleted[p]) return partHint(static_cast<int>(p), hint);
    return false;
}

// A prop of the part on show onto the part; where none can be taken here, the way to more.
bool DressupManager::propHint(Hint& hint) const {
    // The first slot that can be dragged and pressed wins, with the model part as the target of
    // the drag. If none will do, an arrow is hinted, down before up.
    for (auto& img : panel3PropsImg) {
        const auto* om = img ? img->node().Get<ObjManager>() : nullptr;
        if (!om || !om->isDragable || !om->btn || !Pressable(om->btn.get())) continue;
        hint = Hint{om->btn, sw::At(modelParts, curPartID)};
        return true;
    }
    for (const ObjectRef& more : {p3BtnDown, p3BtnDownS, p3BtnUpS, p3BtnUp})
        if (more && more->onInTree()) {
            hint = Hint{more, nullptr};
            return true;
        }
    return false;
}

// The part's button, or the page of the parts panel it is on.
bool DressupManager::partHint(int part, Hint& hint) const {
    const ObjectRef btn = part < static_cast<int>(partBtns.size())
                              ? partBtns[static_cast<std::size_t>(part)]
                              : ObjectRef();
    if (!btn) return false;
    // A button already visible can be pressed directly; otherwise the page holding it has to be
    // turned to first.
    if (btn->onInTree()) {
        hint = Hint{btn, nullptr};
        return true;
    }
    const ObjectRef pages[] = {panel2G1, panel2G2};
    for (std::size_t page = 0; page < 2; ++page) {
        if (!pages[page]) continue;
        // The page is found by climbing from the button through its parents. If panel2G2 is among
        // them, page is 1 and the hint is pageBtns[1], so pageBtns must keep the order of the
        // pages.
        for (const sw::Node* n = btn.get(); n; n = n->parent())
            if (n == pages[page].get() && page < pageBtns.size() && pageBtns[page]) {
                hint = Hint{pageBtns[page], nullptr};
                return true;
            }
    }
    return false;
}

void DressupManager::RegisterType() {
    using D = DressupManager;
    // Members are published under these strings, apart from their C++ names. EnableScroll is also
    // named by string in CancelCalls and CallLater, so the spellings have to stay in step.
    sw::Register<D>("DressupManager", [](auto& t) {
        t.Field("model", &D::model);
        t.Field("modelParts", &D::modelParts);
        t.Field("modelPartImgs", &D::modelPartImgs);
        t.Field("modelPropsSpr", &D::modelPropsSpr);
        t.Field("panel3PropsSpr", &D::panel3PropsSpr);
        t.Field("panel2", &D::panel2);
        t.Field("panel2S", &D::panel2S);
        t.Field("panel2G1", &D::panel2G1);
        t.Field("panel2G2", &D::panel2G2);
        t.Field("panel2Content", &D::panel2Content);
        t.Field("p2BtnUp", &D::p2BtnUp);
        t.Field("p2BtnDown", &D::p2BtnDown);
        t.Field("panel3", &D::panel3);
        t.Field("panel3S", &D::panel3S);
        t.Field("Panel3PropsParent", &D::Panel3PropsParent);
        t.Field("panel3Content", &D::panel3Content);
        t.Field("p3BtnUp", &D::p3BtnUp);
        t.Field("p3BtnDown", &D::p3BtnDown);
        t.Field("p3BtnUpS", &D::p3BtnUpS);
        t.Field("p3BtnDownS", &D::p3BtnDownS);
        t.Field("panel3PropsCount", &D::panel3PropsCount);
        t.Field("tempIndx", &D::tempIndx);
        t.Field("p3Groups", &D::p3Groups);
        t.Field("hitValue", &D::hitValue);
        t.Field("levelMode", &D::levelMode);
        t.Field("isRewardAvailable", &D::isRewardAvailable);
        t.Field("isScrollAvailable", &D::isScrollAvailable);
        t.Field("defaultStart", &D::defaultStart);
        t.Field("isSpriteSetMode", &D::isSpriteSetMode);
        t.Field("isSpriteGetMode", &D::isSpriteGetMode);
        t.Field("rewardIds", &D::rewardIds);
        t.Field("nonDragableIds", &D::nonDragableIds);
        t.Field("popups", &D::popups);
        t.Field("particles", &D::particles);
        t.Field("rewardBtnsParent", &D::rewardBtnsParent);
        t.Field("videoAdObj", &D::videoAdObj);
        t.Field("doneBtn", &D::doneBtn);
        t.Field("nextBtn", &D::nextBtn);
        t.Field("moreBtn", &D::moreBtn);
        t.Field("OnComplete", &D::OnComplete);
        t.Field("partBtns", &D::partBtns);
        t.Field("pageBtns", &D::pageBtns);
        t.Method("StartDressup", &D::StartDressup);
        t.Method("ShowPanel3Props", &D::ShowPanel3Props);
        t.Method("ShowPanel2Group", &D::ShowPanel2Group);
        t.Method("ShowPanel2Content", &D::ShowPanel2Content);
        t.Method("ShowPanel3Content", &D::ShowPanel3Content);
        t.Method("Scroll2", &D::Scroll2);
        t.Method("Scroll3", &D::Scroll3);
        t.Method("BeginDrag", &D::BeginDrag);
        t.Method("OnDrag", &D::OnDrag);
        t.Method("EndDrag", &D::EndDrag);
        t.Method("OnClick", &D::OnClick);
        t.Method("UnlockReward", &D::UnlockReward);
        t.Method("PlayVideoAds", &D::PlayVideoAds);
        t.Method("VideoAdAvailable", &D::VideoAdAvailable);
        t.Method("VideoAdComplete", &D::VideoAdComplete);
        t.Method("VideoAdNotFinished", &D::VideoAdNotFinished);
        t.Method("InitiateVideoAds", &D::InitiateVideoAds);
        t.Method("ClosePopups", &D::ClosePopups);
        t.Method("LevelFinished", &D::LevelFinished);
        t.Method("LevelFinished1", &D::LevelFinished1);
        t.Method("EnableScroll", &D::EnableScroll);
    });
}

void DressedLook::OnStart() {
    // Stops at the shorter of the two lists, so parts and dress need not be equally long. dress is
    // read just once, here, so it has to be filled before this starts.
    for (std::size_t i = 0; i < parts.size() && i < CommonManager::dress.size(); ++i)
        if (CommonManager::dress[i] && parts[i]) {
            parts[i]->sprite = CommonManager::dress[i];
            // A part may be hidden until something is chosen for it, so it is switched on along
            // with its new picture.
            parts[i]->node().SetOn(true);
        }
}

void DressedLook::RegisterType() {
    sw::Register<DressedLook>("DressedLook",
                              [](auto& t) { t.Field("parts", &DressedLook::parts); });
}

void RegisterDressupTypes() {
    DressupManager::RegisterType();
    DressedLook::RegisterType();
}

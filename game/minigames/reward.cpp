/*
 * Unlocks scene objects in exchange for watched videos and keeps the result in the preferences.
 * OnStart prepares buttons and flags; a click then goes through rewardAdClick, closeAndPlayAd, the
 * gate and startVideo. From there either the reward reaches onVideoComplete, which unlocks and
 * saves, or the close event reaches onVideoClosed, which gives up. curRewardBtn and curRewardId
 * remember the choice in between, and pending_ tells whether a video is still to be settled.
 */
#include "game/minigames/reward.h"

#include "framework/ads/glue/video_ad_handler.h"
#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "framework/ads/mediation/mediation_common.h"
#include "game/core/drag_id.h"
#include "game/core/parent_gate.h"
#include "game/core/progress.h"
#include "game/core/settings_manager.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"

using EM = ExtensionMethods;

void RewardManager::OnStart() {
    // Without such a node settingsMngr stays empty, which is why the sounds further down test it
    // first.
    if (sw::Node* sp = sw::World::Get().Find("SettingPanel"))
        settingsMngr = sp->Get<SettingsManager>();
    rewardLength = static_cast<int>(rewardBtns.size());
    rewardDefault.clear();
    for (int i = 0; i < rewardLength; ++i) {
        // One locked flag for each button: three buttons give "000".
        rewardDefault += "0";
        sw::Node* btn = &Need(rewardBtns[static_cast<std::size_t>(i)].get());
        // rewardAdClick reads the index back out of this name, so the number has to match the
        // position in rewardBtns.
        btn->setName("RewardBtn-" + std::to_string(i));
        if (alignWithObj) {
            // The button takes the object's place shifted by BtnOffset in x and y; z is the
            // object's own.
            sw::Vec3 p = EM::GetPosition(sw::At(rewardObjs, i).get());
            EM::SetPosition(btn, p.x + BtnOffset.x, p.y + BtnOffset.y, p.z);
        }
    }
    levelsComplete.assign(static_cast<std::size_t>(rewardLength), "");
    auto& prefs = sw::prefs::Global();
    // Only this scene's flags: wiping the whole store would take the other scenes' unlocks
    // and every setting with it.
    if (resetAll) prefs.DeleteKey(rewardName);
    if (isTesting) isAvailable = true;
    // Comes after the reset, so a key that was just deleted is written anew with every flag
    // locked, and before applyFlags, which reads it.
    if (prefs.GetString(rewardName, "").empty()) prefs.SetString(rewardName, rewardDefault);
    if (rewardOnStart) applyFlags();
}

// Copies the stored string into levelsComplete and then sets the scene to match. With three
// buttons and "10" stored the flags become 1, 0, 0: the first button is hidden and its object can
// be dragged, the other two stay locked.
void RewardManager::applyFlags() {
    const std::string stored = sw::prefs::Global().GetString(rewardName, "");
    if (isTesting) sw::Log("Start Check: " + stored);
    // A stored string shorter than the buttons (buttons added later) reads as locked beyond it.
    for (int i = 0; i < rewardLength; ++i) {
        const auto k = static_cast<std::size_t>(i);
        levelsComplete[k] = k < stored.size() ? std::string(1, stored[k]) : "0";
    }
    for (int i = 0; i < rewardLength; ++i) {
        // Only "1" unlocks; a different character counts as locked.
        const bool unlocked = levelsComplete[static_cast<std::size_t>(i)] == "1";
        Need(sw::At(rewardBtns, i).get()).SetOn(!unlocked);
        EM::EnableDrag(sw::At(rewardObjs, i).get(), unlocked);
    }
}

void RewardManager::rewardAdClick(sw::Node* rew) {
    VideoAdHandler* videos = VideoAdHandler::Instance.get();
    if (!videos || !videos->IsRewardedVideoAvailable()) {
        // Nothing to show yet: a video is requested for a later try, and the click selects no
        // button.
        if (auto* mediation = Drovan_MediationHandler::Instance.get())
            mediation->RequestRewardBasedVideo();
        Need(adPop2.get()).SetOn(true);
        return;
    }
    Need(adPop1.get()).SetOn(true);
    // The number in the name becomes the index into rewardObjs and levelsComplete once the reward
    // arrives.
    curRewardId = DragIdPiece(Need(rew).name(), 1);
    curRewardBtn = rew;
}

void RewardManager::closeAndPlayAd() {
    Need(adPop1.get()).SetOn(false);
    // Goes on only with a chosen button and no video already under way; in testing mode the popup
    // just closes.
    if (isTesting || !curRewardBtn || pending_) return;
    // The reward may come after the scene is gone: the callbacks hold a weak reference.
    sw::Ref<RewardManager> self(this);
    ParentGate::Ask([self] {
        if (self) self->startVideo();
    });
}

void RewardManager::startVideo() {
    VideoAdHandler* videos = VideoAdHandler::Instance.get();
    // Gone since the offer (watched meanwhile, or expired): ask for the next one and say so.
    if (!videos || !videos->IsRewardedVideoAvailable()) {
        // The empty callback matters: should this call ever lead to a reward, it unlocks nothing
        // here.
        if (videos)
            videos->ShowRewardVideo([] {});  // asks for one to load
        else if (auto* mediation = Drovan_MediationHandler::Instance.get())
            mediation->RequestRewardBasedVideo();
        RewardedVideoAdShowFailed(rewardName);
        noVideo();
        return;
    }
    // Both flags and the close watch are set before the video is shown, so an event that comes at
    // once already finds them in place.
    pending_ = true;
    rewarded_ = false;
    closeWatch_.Watch(*this, &RewardManager::onVideoClosed);
    sw::Ref<RewardManager> self(this);
    // This callback outlives the call, so it too goes through the weak reference and does nothing
    // once the manager is gone.
    videos->ShowRewardVideo([self] {
        if (self) self->RewardedVideoAdResultComplete(self->rewardName);
    });
}

void RewardManager::onVideoClosed() {
    closeWatch_.Drop();
    // onVideoComplete clears pending_, so the close that follows a rewarded video ends here and no
    // failure popup appears.
    if (!pending_) return;
    pending_ = false;
    if (rewarded_) return;
    RewardedVideoAdResultIncomplete(rewardName);
    noVideo();
}

// Forgetting the button means that a reward reported later finds nothing to unlock.
void RewardManager::noVideo() {
    curRewardBtn.Reset();
    Need(adPop2.get()).SetOn(true);
}

void RewardManager::OnDestroy() {
    // The ad can outlive this scene, so its close event must no longer lead to this object.
    closeWatch_.Drop();
}

void RewardManager::ClosePopups() {
    for (auto* p : {adPop1.get(), adPop2.get()})
        if (p) p->SetOn(false);
    // While a video is under way the choice is kept; otherwise closing a popup would lose the
    // reward still to come.
    if (!pending_) curRewardBtn.Reset();
    if (settingsMngr) settingsMngr->BtnClickSnd();
}

void RewardManager::onVideoComplete() {
    // Set ahead of the early return below, so the video counts as settled even when no button is
    // waiting.
    rewarded_ = true;
    pending_ = false;
    // Nothing pending (a second report of the same video): nothing to unlock again.
    if (!curRewardBtn) return;
    sw::Node* btn = curRewardBtn.get();
    // Cleared before the unlocking starts, so a repeated report stops at the test above.
    curRewardBtn.Reset();
    EM::VisibleObj(btn, false);
    if (rewardPart) {
        EM::SetPosition(&rewardPart->node(), ObjectRef(btn));
        rewardPart->node().SetOn(true);
        rewardPart->Play();
    }
    EM::EnableDrag(sw::At(rewardObjs, curRewardId).get(), true);
    sw::At(levelsComplete, curRewardId) = "1";
    std::string joined;
    // The whole string is rebuilt from the flags: 1, 0, 0 with index 2 just unlocked is saved as
    // "101".
    for (auto& f : levelsComplete) joined += f;
    sw::prefs::Global().SetString(rewardName, joined);
    progress::RememberUnlock(rewardName);
    if (isTesting) sw::Log("End Check: " + joined);
    if (settingsMngr) settingsMngr->RevealSnd();
}

void RewardManager::videoAvailable(const std::string&) {
    isAvailable = true;
}

void RewardManager::ShowRewardedAd() {
    sw::Log("RewardAd - ShowRewardedAd - Begin");
}

void RewardManager::RewardedVideoAdResultComplete(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdResultComplete - adTag " + adTag);
    // The log line aside, this is the same path as calling onVideoComplete directly.
    onVideoComplete();
}

void RewardManager::RewardedVideoAdResultIncomplete(const std::string& adTag) {
    // Only logs; the popup and the reset of the choice are left to the caller, onVideoClosed.
    sw::Log("RewardAd - RewardedVideoAdResultIncomplete - adTag " + adTag);
}

void RewardManager::RewardedVideoAdAvailable(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdAvailable - adTag " + adTag);
    isAvailable = true;
}

void RewardManager::RewardedVideoAdFetchFailed(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdFetchFailed - adTag " + adTag);
}

void RewardManager::RewardedVideoAdShowFailed(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdShowFailed - adTag " + adTag);
}

void RewardManager::RegisterType() {
    // curRewardBtn is public but not listed: it is set by a click, not by the scene.
    sw::Register<RewardManager>("RewardManager", [](auto& t) {
        t.Field("rewardBtns", &RewardManager::rewardBtns);
        t.Field("rewardObjs", &RewardManager::rewardObjs);
        t.Field("rewardName", &RewardManager::rewardName);
        t.Field("adPop1", &RewardManager::adPop1);
        t.Field("adPop2", &RewardManager::adPop2);
        t.Field("rewardPart", &RewardManager::rewardPart);
        t.Field("alignWithObj", &RewardManager::alignWithObj);
        t.Field("BtnOffset", &RewardManager::BtnOffset);
        t.Field("rewardOnStart", &RewardManager::rewardOnStart);
        t.Field("isTesting", &RewardManager::isTesting);
        t.Field("resetAll", &RewardManager::resetAll);
        t.Method("rewardAdClick", &RewardManager::rewardAdClick);
        t.Method("closeAndPlayAd", &RewardManager::closeAndPlayAd);
        t.Method("onVideoComplete", &RewardManager::onVideoComplete);
        t.Method("videoAvailable", &RewardManager::videoAvailable);
        t.Method("ShowRewardedAd", &RewardManager::ShowRewardedAd);
        t.Method("ClosePopups", &RewardManager::ClosePopups);
        t.Method("RewardedVideoAdResultComplete", &RewardManager::RewardedVideoAdResultComplete);
        t.Method("RewardedVideoAdResultIncomplete",
                 &RewardManager::RewardedVideoAdResultIncomplete);
        t.Method("RewardedVideoAdAvailable", &RewardManager::RewardedVideoAdAvailable);
        t.Method("RewardedVideoAdFetchFailed", &RewardManager::RewardedVideoAdFetchFailed);
        t.Method("RewardedVideoAdShowFailed", &RewardManager::RewardedVideoAdShowFailed);
    });
}

void RegisterRewardTypes() {
    RewardManager::RegisterType();
}

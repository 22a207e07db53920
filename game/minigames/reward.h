// Objects of a scene locked behind reward buttons: a locked object does not react until the
// rewarded video of its button was watched to the end. Which ones are unlocked is stored as a
// string of flags, one character per button ("1" unlocked, "0" locked), under the scene's
// rewardName key. Buttons are named "RewardBtn-<index>". The watch button of adPop1 calls
// closeAndPlayAd; the grown-ups' gate asks before the video starts. A video that cannot be
// shown or is closed before its end unlocks nothing and shows adPop2.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "game/minigames/video_close_watch.h"
#include "platform/anim/particles.h"
#include "platform/core/behaviour.h"
#include "platform/mobileads/mobileads.h"

class SettingsManager;

class RewardManager : public sw::Behaviour {
  public:
    static void RegisterType();

    void rewardAdClick(sw::Node* rew);
    void closeAndPlayAd();
    void onVideoComplete();
    void videoAvailable(const std::string& tag);
    void ShowRewardedAd();
    // The popups' close buttons: both go, and no button waits for a video any more.
    void ClosePopups();

    ObjectRefs rewardBtns;
    ObjectRefs rewardObjs;
    std::string rewardName;
    ObjectRef adPop1;
    ObjectRef adPop2;
    sw::Ref<sw::anim::Particles> rewardPart;
    bool alignWithObj = false;
    sw::Vec2 BtnOffset;
    bool rewardOnStart = true;
    bool isTesting = false;
    bool resetAll = false;
    ObjectRef curRewardBtn;

    const std::vector<std::string>& flags() const { return levelsComplete; }
    bool videoPending() const { return pending_; }

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    void applyFlags();
    void startVideo();
    void onVideoClosed();
    void noVideo();
    void RewardedVideoAdResultComplete(const std::string& adTag);
    void RewardedVideoAdResultIncomplete(const std::string& adTag);
    void RewardedVideoAdAvailable(const std::string& adTag);
    void RewardedVideoAdFetchFailed(const std::string& adTag);
    void RewardedVideoAdShowFailed(const std::string& adTag);

    int rewardLength = 0;
    std::string rewardDefault;
    int curRewardId = 0;
    std::vector<std::string> levelsComplete;
    bool isAvailable = false;
    sw::Ref<SettingsManager> settingsMngr;
    bool pending_ = false;
    bool rewarded_ = false;
    VideoCloseWatch closeWatch_;
};

void RegisterRewardTypes();

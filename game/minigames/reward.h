// Objects of a scene locked behind reward buttons: a locked object does not react until the
// rewarded video of its button was watched to the end. Which ones are unlocked is stored as a
// string of flags, one character per button ("1" unlocked, "0" locked), under the scene's
// rewardName key. Buttons are named "RewardBtn-<index>". The watch button of adPop1 calls
// closeAndPlayAd; a parent gate, where the scene has one, stands before that button.
#pragma once
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "platform/anim/particles.h"
#include "platform/core/behaviour.h"

class RewardManager : public sw::Behaviour {
  public:
    static void RegisterType();

    void rewardAdClick(sw::Node* rew);
    void closeAndPlayAd();
    void onVideoComplete();
    void videoAvailable(const std::string& tag);
    void ShowRewardedAd();

    ObjectRefs rewardBtns;
    ObjectRefs rewardObjs;
    std::string rewardName;
    ObjectRef adPop1;
    ObjectRef adPop2;
    sw::Ref<sw::anim::ParticleSystem> rewardPart;
    bool alignWithObj = false;
    sw::Vec2 BtnOffset;
    bool rewardOnStart = true;
    bool isTesting = false;
    bool resetAll = false;
    ObjectRef curRewardBtn;

    const std::vector<std::string>& flags() const { return levelsComplete; }

  protected:
    void OnStart() override;

  private:
    void applyFlags();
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
};

void RegisterRewardTypes();

// A rewarded-ad relay for the dress-up scene, with three events its scene wires to listeners.
// Showing only logs for now; the result handlers are there for an ad source to report to,
// by name from scene bindings.
#pragma once
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"

class VideoAdsManager : public sw::Behaviour {
  public:
    static void RegisterType();

    std::vector<sw::Binding> OnComplete;
    std::vector<sw::Binding> OnNotReady;
    std::vector<sw::Binding> OnAvailable;

    void ShowRewardedAd();

  private:
    void RewardedVideoAdResultComplete(const std::string& adTag);
    void RewardedVideoAdResultIncomplete(const std::string& adTag);
    void RewardedVideoAdAvailable(const std::string& adTag);
    void RewardedVideoAdFetchFailed(const std::string& adTag);
    void RewardedVideoAdShowFailed(const std::string& adTag);
};

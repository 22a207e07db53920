// Rewarded videos for game scripts: shows one through Drovan_MediationHandler and calls the
// caller back when the player has earned the reward. Only one show is pending at a time; a
// new show replaces the callbacks of an earlier one. The SDK's events are handled on the main
// thread, so the callback may touch the scene.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/mobileads/mobileads.h"

class VideoAdHandler : public sw::Behaviour {
  public:
    using Callback = std::function<void()>;

    static void RegisterType();

    static sw::Ref<VideoAdHandler> Instance;

    // A mediation handler exists and its rewarded video is loaded.
    bool IsRewardedVideoAvailable() const;
    // Without a loaded video these only ask for one to load; no callback is called.
    void ShowRewardVideo(Callback cb);
    void ShowRewardVideo(Callback onComplete, Callback onFail, Callback onStart);

    void OnVideoCompleted();
    void OnVideoClosed();
    void OnVideoFailed(const std::string& name);
    void OnStartCallback(const std::string& value);

  protected:
    void OnCreate() override;

  private:
    // One show's two subscriptions on the shared video.
    struct Subscription {
        std::weak_ptr<sw::mobileads::RewardBasedVideoAd> video;
        sw::mobileads::Token rewarded = 0, closed = 0;
    };

    void OnRewarded(const sw::mobileads::Reward&) { OnVideoCompleted(); }

    static Callback callBack;
    static Callback failedCallback;
    static Callback startCallback;
    // Most recent last: a close takes back the newest pair.
    std::vector<Subscription> subscriptions_;
};

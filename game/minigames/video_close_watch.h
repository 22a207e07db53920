// The close event of the rewarded video now showing, watched for one owner. The video handler
// reports only a reward; the close is what tells a video left before its end. Watching again
// drops the earlier watch; the owner drops it when it goes.
#pragma once
#include <memory>

#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "framework/ads/mediation/mediation_common.h"
#include "platform/mobileads/mobileads.h"

class VideoCloseWatch {
  public:
    template <class T>
    void Watch(T& owner, void (T::*onClosed)()) {
        Drop();
        auto video = Drovan_MediationHandler::Instance->rewardBasedVideo;
        watched_ = video;
        token_ = Mediation::Relay(video->OnAdClosed, owner, onClosed);
    }

    void Drop() {
        if (auto v = watched_.lock()) v->OnAdClosed.Disconnect(token_);
        watched_.reset();
        token_ = 0;
    }

  private:
    std::weak_ptr<sw::mobileads::RewardBasedVideoAd> watched_;
    sw::mobileads::Token token_ = 0;
};

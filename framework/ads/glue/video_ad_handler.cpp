/*
 * Runs a rewarded-video show from request to reward. A show stores the caller's callbacks,
 * subscribes to the shared video's reward and close events, and then asks the mediation handler to
 * play it. The reward event runs the completion callback; the close event removes the
 * subscriptions and requests the next video. Failure and start reports come in separately, through
 * methods registered by name.
 */
#include "framework/ads/glue/video_ad_handler.h"

#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "framework/ads/mediation/mediation_common.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"

sw::Ref<VideoAdHandler> VideoAdHandler::Instance;
// Static, so the pending callbacks belong to the class and not to one component.
VideoAdHandler::Callback VideoAdHandler::callBack;
VideoAdHandler::Callback VideoAdHandler::failedCallback;
VideoAdHandler::Callback VideoAdHandler::startCallback;

namespace {
void RequestNextVideo() {
    if (auto* mediation = Drovan_MediationHandler::Instance.get())
        mediation->RequestRewardBasedVideo();
}
}  // namespace

void VideoAdHandler::OnCreate() {
    Instance = this;
    sw::KeepAcrossScenes(&node());
}

bool VideoAdHandler::IsRewardedVideoAvailable() const {
    auto* mediation = Drovan_MediationHandler::Instance.get();
    // The order matters: each test guards the dereference in the next one.
    return mediation && mediation->rewardBasedVideo && mediation->rewardBasedVideo->IsLoaded();
}

void VideoAdHandler::ShowRewardVideo(Callback cb) {
    if (IsRewardedVideoAvailable())
        ShowRewardVideo(std::move(cb), {}, {});
    else
        RequestNextVideo();
}

void VideoAdHandler::ShowRewardVideo(Callback onComplete, Callback onFail, Callback onStart) {
    // Tested here too, because callers can use this overload directly. Past this point the handler
    // and its video are known to exist, so both are dereferenced without a check.
    if (!IsRewardedVideoAvailable()) {
        RequestNextVideo();
        return;
    }
    callBack = std::move(onComplete);
    failedCallback = std::move(onFail);
    auto& mediation = *Drovan_MediationHandler::Instance;
    auto& video = *mediation.rewardBasedVideo;
    // Subscribed before the show starts, so that no event of this show can be missed. The tokens
    // go in the order of Subscription's fields, rewarded then closed; swapped, each would be
    // disconnected from the wrong event.
    subscriptions_.push_back(
        {mediation.rewardBasedVideo,
         Mediation::Relay(video.OnAdRewarded, *this, &VideoAdHandler::OnRewarded),
         Mediation::Relay(video.OnAdClosed, *this, &VideoAdHandler::OnVideoClosed)});
    mediation.ShowRewardBasedVideo();
    if (onStart) startCallback = std::move(onStart);
}

// Cleared before the call, so a callback that starts the next show keeps that show's callbacks.
void VideoAdHandler::OnVideoCompleted() {
    auto cb = std::move(callBack);
    callBack = nullptr;
    failedCallback = nullptr;
    startCallback = nullptr;
    if (cb) cb();
}

void VideoAdHandler::OnVideoClosed() {
    // A close without a recorded show skips the clean-up but still requests a video.
    if (!subscriptions_.empty()) {
        Subscription s = subscriptions_.back();
        subscriptions_.pop_back();
        // The record holds the video weakly, so a video that is already gone leaves nothing to
        // disconnect.
        if (auto video = s.video.lock()) {
            video->OnAdRewarded.Disconnect(s.rewarded);
            video->OnAdClosed.Disconnect(s.closed);
        }
    }
    RequestNextVideo();
    sw::Log("VideAdhandler: -OnVideoCompleted");
}

// A failure also drops the completion callback, so a reward reported afterwards runs nothing. As
// in OnVideoCompleted, the callback is moved out first so that it may start another show.
void VideoAdHandler::OnVideoFailed(const std::string&) {
    auto cb = std::move(failedCallback);
    callBack = nullptr;
    failedCallback = nullptr;
    startCallback = nullptr;
    if (cb) cb();
}

// Clears only the start callback: the show is still running, and its reward or failure is yet to
// come.
void VideoAdHandler::OnStartCallback(const std::string&) {
    auto cb = std::move(startCallback);
    startCallback = nullptr;
    if (cb) cb();
}

void VideoAdHandler::RegisterType() {
    sw::Register<VideoAdHandler>("VideoAdHandler", [](auto& t) {
        t.Method("OnVideoFailed", &VideoAdHandler::OnVideoFailed);
        t.Method("OnStartCallback", &VideoAdHandler::OnStartCallback);
    });
}

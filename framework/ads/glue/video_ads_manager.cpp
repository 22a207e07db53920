/*
 * Turns reports about a rewarded ad into scene events: each result method logs its tag and then
 * runs one of three binding lists. The tag goes no further than the log, so listeners learn the
 * outcome but not which ad it concerns.
 */
#include "framework/ads/glue/video_ads_manager.h"

#include "platform/core/log.h"
#include "platform/reflect/registry.h"

void VideoAdsManager::ShowRewardedAd() { sw::Log("RewardAd - ShowRewardedAd - Begin"); }

void VideoAdsManager::RewardedVideoAdResultComplete(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdResultComplete - adTag " + adTag);
    sw::InvokeBindings(OnComplete);
}

// Shares OnNotReady with the fetch and show failures below, so listeners cannot tell the three
// apart; only the log line does.
void VideoAdsManager::RewardedVideoAdResultIncomplete(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdResultIncomplete - adTag " + adTag);
    sw::InvokeBindings(OnNotReady);
}

// Reports that an ad can be had, not that one was watched: a reward belongs on OnComplete.
void VideoAdsManager::RewardedVideoAdAvailable(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdAvailable - adTag " + adTag);
    sw::InvokeBindings(OnAvailable);
}

void VideoAdsManager::RewardedVideoAdFetchFailed(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdFetchFailed - adTag " + adTag);
    sw::InvokeBindings(OnNotReady);
}

void VideoAdsManager::RewardedVideoAdShowFailed(const std::string& adTag) {
    sw::Log("RewardAd - RewardedVideoAdShowFailed - adTag " + adTag);
    sw::InvokeBindings(OnNotReady);
}

// The result methods are private, yet their addresses can be taken here because this is a member
// of the class. The strings are the names scene bindings use, so they must stay unchanged when a
// method is renamed.
void VideoAdsManager::RegisterType() {
    using M = VideoAdsManager;
    sw::Register<M>("VideoAdsManager", [](auto& t) {
        t.Field("OnComplete", &M::OnComplete);
        t.Field("OnNotReady", &M::OnNotReady);
        t.Field("OnAvailable", &M::OnAvailable);
        t.Method("ShowRewardedAd", &M::ShowRewardedAd);
        t.Method("RewardedVideoAdResultComplete", &M::RewardedVideoAdResultComplete);
        t.Method("RewardedVideoAdResultIncomplete", &M::RewardedVideoAdResultIncomplete);
        t.Method("RewardedVideoAdAvailable", &M::RewardedVideoAdAvailable);
        t.Method("RewardedVideoAdFetchFailed", &M::RewardedVideoAdFetchFailed);
        t.Method("RewardedVideoAdShowFailed", &M::RewardedVideoAdShowFailed);
    });
}

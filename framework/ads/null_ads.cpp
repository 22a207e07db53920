/*
 * Answers interstitial and rewarded video shows at once, inside the call, without an ad. The
 * handler runs the callbacks it was given, while the network raises its own failure events with
 * one fixed text. In both, the tagged overloads drop the tag and delegate to the untagged ones, so
 * each outcome is decided in one place.
 */
#include "framework/ads/null_ads.h"

#include <utility>

namespace Tarnvale::Ads::Api {

namespace {
// An empty action is skipped, so a caller may leave out a callback.
void Run(const Action& a) {
    if (a) a();
}
}  // namespace

void NullAdHandler::ShowInterstitialAd(Action onClosed, Action onFailed) {
    Run(onClosed);
    Run(onFailed);
}

void NullAdHandler::ShowInterstitialAd(const std::string&, Action onClosed, Action onFailed) {
    ShowInterstitialAd(std::move(onClosed), std::move(onFailed));
}

// Same outcome as the tagged form: closed, then failed, never a reward.
void NullAdHandler::ShowRewardedVideoAd(Action, Action onClosed, Action onFailed) {
    Run(onClosed);
    Run(onFailed);
}

void NullAdHandler::ShowRewardedVideoAd(const std::string&, Action onSucces, Action onClosed,
                                        Action onFailed) {
    ShowRewardedVideoAd(std::move(onSucces), std::move(onClosed), std::move(onFailed));
}

void NullAdNetwork::PreloadInterstitialAd() {
    // Listeners have to be subscribed before the call, since the event is raised during it.
    OnInterstitialAdFetchFailed().Raise(Message);
}
void NullAdNetwork::PreloadInterstitialAd(const std::string&) {
    PreloadInterstitialAd();
}
void NullAdNetwork::ShowInterstitialAd() {
    OnInterstitialAdShowFailed().Raise(Message);
}
void NullAdNetwork::ShowInterstitialAd(const std::string&) {
    ShowInterstitialAd();
}

void NullAdNetwork::PreloadRewardedVideoAd() {
    OnRewardedVideoAdFetchFailed().Raise(Message);
}
void NullAdNetwork::PreloadRewardedVideoAd(const std::string&) {
    PreloadRewardedVideoAd();
}
void NullAdNetwork::ShowRewardedVideoAds() {
    OnRewardedVideoAdShowFailed().Raise(Message);
}
void NullAdNetwork::ShowRewardedVideoAds(const std::string&) {
    ShowRewardedVideoAds();
}

}  // namespace Tarnvale::Ads::Api

/*
 * Puts the IAdvertisement interface in front of an ad handler that is passed in once and held for
 * the object's life. The constructor refuses a null handler, and that check is what lets the other
 * methods use the pointer without testing it. Callbacks travel straight through to the handler and
 * none is stored here.
 */
#include "framework/ads/advertisement.h"

#include <utility>

#include "framework/common/errors.h"

namespace Tarnvale::Ads::Api {

TarnvaleAdvertisement::TarnvaleAdvertisement(std::shared_ptr<IAdHandler> adHandler)
    : _adHandler(std::move(adHandler)) {
    // Tests the member, not the parameter: the move above has already left the parameter empty, so
    // testing that would reject valid handlers too.
    if (!_adHandler) throw ArgumentNullException("adHandler");
}

void TarnvaleAdvertisement::ShowInterstitialAd(Action onClosed, Action onFailed) {
    // The callbacks were taken by value, so moving them on hands over this call's own copies
    // without copying again.
    _adHandler->ShowInterstitialAd(std::move(onClosed), std::move(onFailed));
}

void TarnvaleAdvertisement::ShowInterstitialAd(const std::string& tag, Action onClosed,
                                               Action onFailed) {
    _adHandler->ShowInterstitialAd(tag, std::move(onClosed), std::move(onFailed));
}

void TarnvaleAdvertisement::ShowRewardedVideoAd(Action onSucces, Action onClosed, Action onFailed) {
    _adHandler->ShowRewardedVideoAd(std::move(onSucces), std::move(onClosed), std::move(onFailed));
}

void TarnvaleAdvertisement::ShowRewardedVideoAd(const std::string& tag, Action onSucces,
                                                Action onClosed, Action onFailed) {
    _adHandler->ShowRewardedVideoAd(tag, std::move(onSucces), std::move(onClosed),
                                    std::move(onFailed));
}

void TarnvaleAdvertisement::ShowBannerAd() {
    _adHandler->ShowBannerAd();
}
void TarnvaleAdvertisement::HideBannerAd() {
    _adHandler->HideBannerAd();
}
void TarnvaleAdvertisement::PreloadInterstitialAd() {
    _adHandler->PreloadInterstitialAd();
}
void TarnvaleAdvertisement::PreloadRewardedVideoAd() {
    _adHandler->PreloadRewardedVideoAd();
}

}  // namespace Tarnvale::Ads::Api

/*
 * Two scene components that each ask the advertisement facade for one preload on start, one for an
 * interstitial and one for a rewarded video.
 */
#include "framework/ads/glue/preload_ads.h"

#include "framework/ads/ad_interfaces.h"
#include "framework/tarnvale_manager.h"
#include "platform/reflect/registry.h"

// Reading the facade builds the hub's services on first use.
void PreloadInterstitialAd::OnStart() {
    // With no facade the preload is skipped, not queued for later.
    if (auto ads = Tarnvale::TarnvaleManager::Advertisement()) ads->PreloadInterstitialAd();
}

void PreloadRewardedVideoAd::OnStart() {
    if (auto ads = Tarnvale::TarnvaleManager::Advertisement()) ads->PreloadRewardedVideoAd();
}

void PreloadInterstitialAd::RegisterType() {
    sw::Register<PreloadInterstitialAd>("PreloadInterstitialAd");
}

void PreloadRewardedVideoAd::RegisterType() {
    sw::Register<PreloadRewardedVideoAd>("PreloadRewardedVideoAd");
}

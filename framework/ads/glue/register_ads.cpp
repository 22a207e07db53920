/*
 * Collects the registration of the ad components behind one function. Each RegisterType enters its
 * class in the engine's registry under a text name, some with fields and methods as well, and
 * scenes reach the components through those names.
 */
#include "framework/ads/glue/register_ads.h"

#include "framework/ads/glue/ad_handler_debugger.h"
#include "framework/ads/glue/banner_activate.h"
#include "framework/ads/glue/preload_ads.h"
#include "framework/ads/glue/reward_video_button.h"
#include "framework/ads/glue/test_code_request_video_reward.h"
#include "framework/ads/glue/video_ad_handler.h"
#include "framework/ads/glue/video_ads_manager.h"
#include "framework/ads/mediation/chief_mediation_handler.h"
#include "framework/ads/mediation/drovan_mediation_handler.h"

// A new ad component needs its call here; until then the registry does not know its name.
void RegisterAdTypes() {
    Drovan_MediationHandler::RegisterType();
    ChiefMediationHandler::RegisterType();
    VideoAdHandler::RegisterType();
    VideoAdsManager::RegisterType();
    BannerActivate::RegisterType();
    PreloadInterstitialAd::RegisterType();
    PreloadRewardedVideoAd::RegisterType();
    TestCode_RequestVideoReward::RegisterType();
    RewardVideoButton::RegisterType();
    Tarnvale::Ads::Debugging::AdHandlerDebugger::RegisterType();
}

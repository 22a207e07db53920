/*
 * Writes one log line for each of thirteen text events of the framework's ad handler. A static
 * table pairs a function that reaches an event with a callback that logs its name and text. On
 * start the component looks the handler up through TarnvaleManager and subscribes every pair.
 */
#include "framework/ads/glue/ad_handler_debugger.h"

#include <array>
#include <string>

#include "framework/ads/ad_interfaces.h"
#include "framework/tarnvale_manager.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"

namespace Tarnvale::Ads::Debugging {

namespace {
using Api::IAdHandler;

// The event is reached through a function, not a stored reference, so the table needs no handler
// when it is built.
struct Logged {
    TextEvent& (*event)(IAdHandler&);
    TextCallback log;
};

// Captures the pointer, not the characters, so the prefix must outlive the callback; the literals
// in Table() do. Prefix "OnBannerAdShow " with text "x" would log "OnBannerAdShow x".
TextCallback LogWith(const char* prefix) {
    return MakeCallback<const std::string&>(
        [prefix](const std::string& text) { sw::Log(std::string(prefix) + text); });
}

// Made once and shared by every debugger, so a second debugger subscribes the same callbacks.
const std::array<Logged, 13>& Table() {
    // Keep the size equal to the number of rows: a missing row would still compile but leave a
    // null event pointer, which OnStart would call.
    static const std::array<Logged, 13> table{{
        {[](IAdHandler& h) -> TextEvent& { return h.OnBannerAdError(); },
         LogWith("OnBannerAdError ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnBannerAdLoaded(); },
         LogWith("OnBannerAdLoaded ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnInterstitialAdAvailable(); },
         LogWith("OnInterstitialAdAvailable ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnInterstitialAdFetchFailed(); },
         LogWith("OnInterstitialAdFetchFailed ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnInterstitialAdHide(); },
         LogWith("OnInterstitialAdHide ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnInterstitialAdShow(); },
         LogWith("OnInterstitialAdShow ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnInterstitialAdShowFailed(); },
         LogWith("OnInterstitialAdShowFailed ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnRewardedVideoAdAvailable(); },
         LogWith("OnRewardedVideoAdAvailable ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnRewardedVideoAdFetchFailed(); },
         LogWith("OnRewardedVideoAdFetchFailed ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnRewardedVideoAdHide(); },
         LogWith("OnRewardedVideoAdHide ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnRewardedVideoAdResultComplete(); },
         LogWith("OnRewardedVideoAdResultComplete ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnRewardedVideoAdShow(); },
         LogWith("OnRewardedVideoAdShow ")},
        {[](IAdHandler& h) -> TextEvent& { return h.OnRewardedVideoAdShowFailed(); },
         LogWith("OnRewardedVideoAdShowFailed ")},
    }};
    return table;
}
}  // namespace

// Never unsubscribes: the handler lives for the whole run.
void AdHandlerDebugger::OnStart() {
    auto ads = TarnvaleManager::Advertisement();
    // Either the facade or its handler may be null; then nothing is subscribed, and OnStart makes
    // no second attempt.
    auto handler = ads ? ads->AdHandler() : nullptr;
    if (!handler) return;
    for (const auto& e : Table()) e.event(*handler).Subscribe(e.log);
}

void AdHandlerDebugger::RegisterType() {
    sw::Register<AdHandlerDebugger>("AdHandlerDebugger");
}

}  // namespace Tarnvale::Ads::Debugging

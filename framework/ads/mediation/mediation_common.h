// What the two mediation handlers share: ad unit ids from the ads configuration, SDK events
// handed to the main thread, and the debug panel's frame-rate text and buttons.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/main_queue.h"
#include "platform/mobileads/config.h"
#include "platform/mobileads/signal.h"

namespace Mediation {

// The log line of every SDK event; a failure's message is appended.
namespace Line {
inline constexpr const char* kAdLoaded = "HandleAdLoaded event received";
inline constexpr const char* kAdFailedToLoad = "HandleFailedToReceiveAd event received with message: ";
inline constexpr const char* kAdOpened = "HandleAdOpened event received";
inline constexpr const char* kAdClosed = "HandleAdClosed event received";
inline constexpr const char* kAdLeftApplication = "HandleAdLeftApplication event received";
inline constexpr const char* kInterstitialLoaded = "HandleInterstitialLoaded event received";
inline constexpr const char* kInterstitialFailedToLoad = "HandleInterstitialFailedToLoad event received with message: ";
inline constexpr const char* kInterstitialOpened = "HandleInterstitialOpened event received";
inline constexpr const char* kInterstitialClosed = "HandleInterstitialClosed event received";
inline constexpr const char* kInterstitialLeftApplication = "HandleInterstitialLeftApplication event received";
inline constexpr const char* kVideoLoaded = "HandleRewardBasedVideoLoaded event received";
inline constexpr const char* kVideoFailedToLoad = "HandleRewardBasedVideoFailedToLoad event received with message: ";
inline constexpr const char* kVideoOpened = "HandleRewardBasedVideoOpened event received";
inline constexpr const char* kVideoStarted = "HandleRewardBasedVideoStarted event received";
inline constexpr const char* kVideoClosed = "HandleRewardBasedVideoClosed event received";
inline constexpr const char* kVideoLeftApplication = "HandleRewardBasedVideoLeftApplication event received";
inline constexpr const char* kInterstitialNotReady = "Interstitial is not ready yet";
inline constexpr const char* kVideoNotReady = "Reward based video ad is not ready yet";
// "... for AMOUNT TYPE", the amount in its shortest form (10, not 10.0).
std::string VideoRewarded(const sw::mobileads::Reward& reward);
}  // namespace Line

// A scene value wins over the configuration only when it is set.
inline const std::string& Pick(const std::string& sceneValue, const std::string& configured) {
    return sceneValue.empty() ? configured : sceneValue;
}

// Connects `method` of `target` to an SDK event. The SDK may raise it on its own thread, so
// the call is posted to the main thread, in arrival order, and dropped if the target is gone.
template <class T, class... A>
sw::mobileads::Token Relay(sw::mobileads::Signal<A...>& event, T& target,
                           void (T::*method)(const A&...)) {
    return event.Connect([ref = sw::Ref<T>(&target), method](A... args) {
        sw::main_queue::Post([ref, method, args...] {
            if (T* t = ref.get()) (t->*method)(args...);
        });
    });
}

// deltaTime + (frame - deltaTime) * 0.1
float SmoothDeltaTime(float deltaTime, float frameSeconds);
// 1 / deltaTime as the nearest whole number and " fps"; "-- fps" before any frame was timed.
std::string FpsText(float deltaTime);

struct PanelButton {
    int column;  // 0 left, 1 right
    float y;     // fraction of the screen height
    std::string caption;
    std::function<void()> action;
};

// Draws the panel on the screen in pixels: the frame-rate label, the buttons (running the
// action of a pressed one) and the output line.
void DrawPanel(const std::string& fps, const std::vector<PanelButton>& buttons,
               const std::string& output);

}  // namespace Mediation

// What the ads SDK stand-in has on screen, for the overlay and for input blocking.
#pragma once
#include <vector>

namespace sw::mobileads {

enum class AdPosition { Top, Bottom };

enum class FullscreenAd { None, Interstitial, RewardedVideo };

// A full-screen test ad shows its close button this long after it opened (within 5 s, as
// interstitials must); a rewarded video can be closed at once, which forfeits the reward.
inline constexpr double kCloseButtonDelaySeconds = 1.0;

struct ShownAds {
    std::vector<AdPosition> banners;  // loaded, not destroyed banner views, oldest first
    FullscreenAd fullscreen = FullscreenAd::None;
    double secondsShown = 0;  // of the full-screen ad
    bool closeVisible = false;
    double secondsLeft = 0;  // of a rewarded video, until it rewards
    bool operator==(const ShownAds&) const = default;
};

}  // namespace sw::mobileads

/*
 * Builds a fresh draw list from a snapshot of the shown ads and keeps no state between calls.
 * Banner items come first, then the full-screen ad's backdrop, texts and close button, so later
 * items cover earlier ones. Strip and button positions come from the header's shared geometry,
 * which pointer hit tests can use too.
 */
#include "platform/mobileads/overlay.h"

#include <cmath>

namespace sw::mobileads {

namespace {
constexpr float kW = 1280.f, kH = 720.f;
constexpr Color kBannerFill{1.f, 0.92f, 0.55f, 1.f};
constexpr Color kScreenFill{0.1f, 0.1f, 0.14f, 0.96f};
constexpr Color kDarkText{0.1f, 0.1f, 0.1f, 1.f};
constexpr Color kLightText{1.f, 1.f, 1.f, 1.f};
constexpr Color kButtonFill{0.85f, 0.2f, 0.2f, 1.f};
}  // namespace

OverlayRect BannerRect(AdPosition position) {
    // A bottom strip starts at 720 - 64 = 656 and ends at the screen's lower edge.
    return {0.f, position == AdPosition::Top ? 0.f : kH - kBannerHeight, kW, kBannerHeight};
}

std::vector<OverlayItem> OverlayItems(const ShownAds& shown) {
    std::vector<OverlayItem> items;
    for (AdPosition p : shown.banners) {
        OverlayRect r = BannerRect(p);
        items.push_back({OverlayKind::Panel, r, kBannerFill, ""});
        items.push_back({OverlayKind::Label, r, kDarkText, "TEST AD"});
    }
    if (shown.fullscreen == FullscreenAd::None) return items;
    // Items from this index on belong to the full-screen ad; the last loop flags them and leaves
    // the banners before it unflagged.
    const std::size_t firstOfScreen = items.size();

    items.push_back({OverlayKind::Panel, {0.f, 0.f, kW, kH}, kScreenFill, ""});
    items.push_back({OverlayKind::Label, {0.f, 260.f, kW, 120.f}, kLightText, "TEST AD"});
    if (shown.fullscreen == FullscreenAd::RewardedVideo) {
        // Whole seconds left, rounded up, so it never shows 0 while the video still runs.
        int left = static_cast<int>(std::ceil(shown.secondsLeft));
        items.push_back({OverlayKind::Label,
                         {0.f, 400.f, kW, 60.f},
                         kLightText,
                         "Reward in " + std::to_string(left)});
    }
    if (shown.closeVisible) {
        const OverlayRect& b = kCloseButtonRect;
        items.push_back({OverlayKind::Button, b, kButtonFill, ""});
        // The cross sits in a square at the button's left end, the word to its right.
        float side = b.h;
        // For the button at 1100, 20 with height 56 the centre is 1128, 48; the bar starts at
        // 1111.2, 45 and measures 33.6 x 6, so both turned copies cross at that centre.
        float cx = b.x + side / 2, cy = b.y + side / 2;
        OverlayRect bar{cx - side * 0.3f, cy - 3.f, side * 0.6f, 6.f};
        items.push_back({OverlayKind::Panel, bar, kLightText, "", 45.f});
        items.push_back({OverlayKind::Panel, bar, kLightText, "", -45.f});
        items.push_back(
            {OverlayKind::Label, {b.x + side - 8.f, b.y, b.w - side, b.h}, kLightText, "Close"});
    }
    for (std::size_t i = firstOfScreen; i < items.size(); ++i) items[i].fullscreen = true;
    return items;
}

}  // namespace sw::mobileads

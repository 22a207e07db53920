// Turns what the stand-in shows into simple draw items in reference pixels (1280 x 720), so the
// renderer can draw clearly marked test ads over the game without knowing about ads.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/mobileads/shown.h"

namespace sw::mobileads {

struct OverlayRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator==(const OverlayRect&) const = default;
};

enum class OverlayKind { Panel, Label, Button };

struct OverlayItem {
    OverlayKind kind = OverlayKind::Panel;
    OverlayRect rect;
    Color color;              // fill of a panel or button, text colour of a label
    std::string text;         // empty for a panel
    float rotation = 0;       // degrees clockwise about the rectangle's centre
    bool fullscreen = false;  // part of a full-screen ad (else of a banner): drawn over dialogs
};

inline constexpr float kBannerHeight = 64.f;
// Where a full-screen ad's close button is drawn, for hit tests of the pointer path.
inline constexpr OverlayRect kCloseButtonRect{1100.f, 20.f, 160.f, 56.f};

// The strip a banner at that edge covers; it takes the pointer there.
OverlayRect BannerRect(AdPosition position);

// Back to front. The close button carries a white cross (two bars at +-45 degrees) and the word
// "Close", so a child who cannot read still finds the way out.
std::vector<OverlayItem> OverlayItems(const ShownAds& shown);

}  // namespace sw::mobileads

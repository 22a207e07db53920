/*
 * Supplies the text and drawing of the debug panel. A caller smooths its frame time with
 * SmoothDeltaTime, turns the result into a label with FpsText, and passes that to DrawPanel with
 * its buttons and output line. Nothing is kept between calls, so the caller must store the
 * smoothed time.
 */
#include "framework/ads/mediation/mediation_common.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/ui/camera.h"
#include "platform/ui/gui.h"

namespace Mediation {

namespace gui = sw::ui::gui;

std::string Line::VideoRewarded(const sw::mobileads::Reward& reward) {
    return fmt::format("HandleRewardBasedVideoRewarded event received for {} {}", reward.amount,
                       reward.type);
}

// Moves a tenth of the way to the new frame time. Starting from 0 with frames of 0.02 s it gives
// 0.002, then 0.0038, so the first readings are far too high (500, then 263 fps) before they
// settle near 50.
float SmoothDeltaTime(float deltaTime, float frameSeconds) {
    return deltaTime + (frameSeconds - deltaTime) * 0.1f;
}

std::string FpsText(float deltaTime) {
    // Written as a negated test so that NaN is caught along with zero and negative times.
    if (!(deltaTime > 0)) return "-- fps";
    // Halves round away from zero, as the panel's number format does.
    return fmt::format("{} fps", std::lround(1.0 / static_cast<double>(deltaTime)));
}

void DrawPanel(const std::string& fps, const std::vector<PanelButton>& buttons,
               const std::string& output) {
    const auto& vp = sw::ui::CurrentViewport();
    const float W = static_cast<float>(vp.windowWidth), H = static_cast<float>(vp.windowHeight);
    gui::Label({0, 0, W, H}, fps, std::trunc(H * 0.06f), {0, 0, 0.5f, 1},
               sw::ui::TextAnchor::LowerRight);
    // Cut to whole pixels: a window 1080 wide gives 37.8, so 37.
    const float buttonFont = std::trunc(W * 0.035f);
    for (const auto& b : buttons) {
        // Sizes are fractions of the window. At a width of 1000 the left column covers 100 to 450
        // and the right 550 to 900; a column other than 0 counts as right.
        gui::Rect r{b.column == 0 ? 0.1f * W : 0.55f * W, b.y * H, 0.35f * W, 0.15f * H};
        // The button call comes first, so a button without an action is still drawn.
        if (gui::Button(r, b.caption, buttonFont) && b.action) b.action();
    }
    constexpr float kDefaultFont = 14;  // the label style's own size, not the buttons'
    gui::Label({0.55f * W, 0.925f * H, 0.35f * W, 0.05f * H}, output, kDefaultFont);
}

}  // namespace Mediation

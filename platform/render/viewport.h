// Where the 1280 x 720 reference screen lands in a window of any size: scaled uniformly and
// letterboxed to 16:9, so the pointer can be turned back into reference pixels the same way.
#pragma once
#include "platform/core/math.h"

namespace sw::render {

inline constexpr int kReferenceWidth = 1280;
inline constexpr int kReferenceHeight = 720;

// A rectangle in whole window pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

struct Viewport {
    int windowWidth = kReferenceWidth;
    int windowHeight = kReferenceHeight;
    float scale = 1;  // window pixels per reference pixel
    Vec2 offset;      // top-left corner of the reference screen, window pixels

    bool operator==(const Viewport&) const = default;

    // The fit for a window of that size (sizes below one pixel count as one).
    static Viewport Fit(int windowWidth, int windowHeight);

    Vec2 ToWindow(Vec2 reference) const { return offset + reference * scale; }
    Vec2 ToReference(Vec2 window) const { return (window - offset) * (1 / scale); }
    // The reference screen in whole window pixels; everything outside it is a black bar.
    PixelRect Content() const;
    // True when the window point lies on the reference screen, not on a bar.
    bool Contains(Vec2 window) const;
};

}  // namespace sw::render

/*
 * Fits the reference screen into a window by one uniform scale and a centring offset, from which
 * the covered pixels and the point test follow.
 */
#include "platform/render/viewport.h"

#include <algorithm>
#include <cmath>

namespace sw::render {

Viewport Viewport::Fit(int windowWidth, int windowHeight) {
    Viewport v;
    v.windowWidth = std::max(windowWidth, 1);
    v.windowHeight = std::max(windowHeight, 1);
    v.scale = std::min(static_cast<float>(v.windowWidth) / kReferenceWidth,
                       static_cast<float>(v.windowHeight) / kReferenceHeight);
    // Half of what is left over: 1920 x 1200 gives scale 1.5 and offset (0, 60).
    v.offset = {(v.windowWidth - kReferenceWidth * v.scale) / 2,
                (v.windowHeight - kReferenceHeight * v.scale) / 2};
    return v;
}

PixelRect Viewport::Content() const {
    // Edges are rounded, not the size, so the far edge is never more than about half a pixel out.
    int x0 = static_cast<int>(std::lround(offset.x));
    int y0 = static_cast<int>(std::lround(offset.y));
    int x1 = static_cast<int>(std::lround(offset.x + kReferenceWidth * scale));
    int y1 = static_cast<int>(std::lround(offset.y + kReferenceHeight * scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Viewport::Contains(Vec2 window) const {
    Vec2 r = ToReference(window);
    return r.x >= 0 && r.y >= 0 && r.x < kReferenceWidth && r.y < kReferenceHeight;
}

}  // namespace sw::render

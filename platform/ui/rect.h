// UI rectangles, canvases and group settings.
//
// A Rect describes the object's rectangle in its own local units (reference pixels
// under a canvas of scale 0.01): `size` wide and high, with its point `pivot` (0..1, from
// the bottom-left corner) at the object's local position. The object's local position is the
// one truth for where the element is: the anchored position is derived from it,
//
//     ownPosition.xy = anchorPoint + offset
//     anchorPoint      = (anchor - parentPivot) * parentSize
//
// where the parent's rectangle is its Rect, or the 1280 x 720 reference screen
// centred on a canvas without one, or nothing (anchorPoint 0). setOffset writes the
// local position; moving the object (tweens, SetPosition) moves the anchored position with
// it. In a scene file, "offset" is applied once the whole tree is built and wins over
// the object's "position". Changing the anchor, the pivot or the parent's size later keeps the
// local position as it is.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace sw::ui {

class Rect : public Component {
  public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchor{0.5f, 0.5f};

    Vec2 offset() const;
    void setOffset(Vec2 p);
    // Where this element's anchor lies in the parent's local space.
    Vec2 AnchorPoint() const;
};

// The root of a UI tree. Its own scale (0.01 in the scenes) makes child units reference pixels.
// Canvases with a higher drawOrder draw (and take the pointer) above lower ones, within their
// draw layer ("Default", or "Dialog" for what must be answered before anything else: over
// particles and the ads' banners, see draw.h).
class Canvas : public Component {
  public:
    int drawOrder = 0;
    std::string drawLayer = "Default";
};

// Group settings: apply to the object and all its children, multiplying down the tree.
class Group : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool takesPointer = true;  // false: neither this object nor its children take the pointer
};

// An object's rectangle in its local space: [min, max].
struct LocalRect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// The object's rectangle: its Rect, else the extent of its image's picture (pixel
// size / pixels per unit, centred), else nothing.
bool RectOf(const Node& go, LocalRect& out);

// Products of the group settings from the object up to its root.
float GroupAlpha(const Node& go);
bool GroupInteractable(const Node& go);
bool GroupTakesPointer(const Node& go);

}  // namespace sw::ui

// UI rectangles, canvases and group settings.
//
// A RectTransform describes the object's rectangle in its own local units (reference pixels
// under a canvas of scale 0.01): `sizeDelta` wide and high, with its point `pivot` (0..1, from
// the bottom-left corner) at the object's local position. The object's local position is the
// one truth for where the element is: the anchored position is derived from it,
//
//     localPosition.xy = anchorPoint + anchoredPosition
//     anchorPoint      = (anchor - parentPivot) * parentSize
//
// where the parent's rectangle is its RectTransform, or the 1280 x 720 reference screen
// centred on a canvas without one, or nothing (anchorPoint 0). setAnchoredPosition writes the
// local position; moving the object (tweens, SetPosition) moves the anchored position with
// it. In a scene file, "anchoredPosition" is applied once the whole tree is built and wins over
// the object's "position". Changing the anchor, the pivot or the parent's size later keeps the
// local position as it is.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace sw::ui {

class RectTransform : public Component {
  public:
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchor{0.5f, 0.5f};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    // Where this element's anchor lies in the parent's local space.
    Vec2 AnchorPoint() const;
};

// The root of a UI tree. Its own scale (0.01 in the scenes) makes child units reference pixels.
// Canvases with a higher sortingOrder draw (and take the pointer) above lower ones, within their
// sorting layer ("Default", or "Dialog" for what must be answered before anything else: over
// particles and the ads' banners, see draw.h).
class Canvas : public Component {
  public:
    int sortingOrder = 0;
    std::string sortingLayer = "Default";
};

// Group settings: apply to the object and all its children, multiplying down the tree.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;  // false: neither this object nor its children take the pointer
};

// An object's rectangle in its local space: [min, max].
struct LocalRect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// The object's rectangle: its RectTransform, else the extent of its image's picture (pixel
// size / pixels per unit, centred), else nothing.
bool RectOf(const Node& go, LocalRect& out);

// Products of the group settings from the object up to its root.
float GroupAlpha(const Node& go);
bool GroupInteractable(const Node& go);
bool GroupBlocksRaycasts(const Node& go);

}  // namespace sw::ui

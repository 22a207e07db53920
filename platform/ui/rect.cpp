/*
 * Works out where UI rectangles lie and what an object inherits from the groups above it.
 * Positions are not stored here: offset and setOffset convert to and from the object's own
 * position through AnchorPoint, which asks ParentRect for the parent's size and pivot.
 */
#include "platform/ui/rect.h"

#include "platform/render/viewport.h"
#include "platform/ui/graphics.h"

namespace sw::ui {

namespace {
// The parent's rectangle, for anchoring.
bool ParentRect(const Node& go, Vec2& size, Vec2& pivot) {
    Node* p = go.parent();
    if (!p) return false;
    // A Rect wins over a Canvas on the same parent, so the reference screen is only the fallback.
    if (auto* rt = p->Get<Rect>()) {
        size = rt->size;
        pivot = rt->pivot;
        return true;
    }
    if (p->Get<Canvas>()) {
        size = {static_cast<float>(render::kReferenceWidth),
                static_cast<float>(render::kReferenceHeight)};
        pivot = {0.5f, 0.5f};
        return true;
    }
    return false;
}
}  // namespace

Vec2 Rect::AnchorPoint() const {
    Vec2 size, ppivot;
    if (!ParentRect(node(), size, ppivot)) return {};
    // Anchor (1, 1) under a 1280 x 720 parent with a centred pivot gives (640, 360), its top right
    // corner.
    return {(anchor.x - ppivot.x) * size.x, (anchor.y - ppivot.y) * size.y};
}

Vec2 Rect::offset() const {
    Vec3 p = place().ownPosition();
    return Vec2{p.x, p.y} - AnchorPoint();
}

void Rect::setOffset(Vec2 a) {
    Vec3 p = place().ownPosition();
    Vec2 at = AnchorPoint() + a;
    place().setOwnPosition({at.x, at.y, p.z});
}

bool RectOf(const Node& go, LocalRect& out) {
    if (auto* rt = go.Get<Rect>()) {
        Vec2 s = rt->size;
        // Size 200 x 100 with pivot (0, 1) spans (0, -100) to (200, 0).
        out.min = {-rt->pivot.x * s.x, -rt->pivot.y * s.y};
        out.max = out.min + s;
        return true;
    }
    if (auto* img = go.Get<Image>(); img && img->sprite) {
        Vec2 s{img->sprite->width / img->sprite->pixelsPerUnit,
               img->sprite->height / img->sprite->pixelsPerUnit};
        out.min = s * -0.5f;
        out.max = s * 0.5f;
        return true;
    }
    return false;
}

// Includes the object's own group. The drawing walk builds the same product from the root down, so
// a change to the rule belongs in both.
float GroupAlpha(const Node& go) {
    float a = 1;
    for (const Node* g = &go; g; g = g->parent())
        if (auto* cg = g->Get<Group>()) a *= cg->alpha;
    return a;
}

bool GroupInteractable(const Node& go) {
    for (const Node* g = &go; g; g = g->parent())
        if (auto* cg = g->Get<Group>(); cg && !cg->interactable) return false;
    return true;
}

bool GroupTakesPointer(const Node& go) {
    for (const Node* g = &go; g; g = g->parent())
        if (auto* cg = g->Get<Group>(); cg && !cg->takesPointer) return false;
    return true;
}

}  // namespace sw::ui

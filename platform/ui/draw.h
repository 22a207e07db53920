// Drawing the scene: a walk over every active object in hierarchy order that turns images,
// texts and other drawables into render::DrawItems.
//
// Opacity = product of the group alphas up the tree x render opacity (the colour's own alpha is
// applied by the renderer). Draw layers: a draw layer ("Default" 0, "Particle" 1, "Dialog" 3)
// above the canvas order, so a particle effect in "Particle" draws over every default canvas,
// and within a draw layer a canvas with a higher drawOrder (-49 .. 49) draws over lower
// ones. The ads' banners sit between "Particle" and "Dialog" (kBannerLayer): a dialog canvas
// such as the exit panel dims them too, while a full-screen ad (kFullscreenAdLayer) covers
// everything, dialogs included, as it does on a phone. The pointer is hit-tested in the same
// order (platform/ui/event_system.h).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace sw::ui {

// Sorting layers by name; unknown names are the default layer.
int DrawLayerIndex(std::string_view name);

// Where the ads draw among the scene's layers.
inline constexpr int kBannerLayer = 200;
inline constexpr int kFullscreenAdLayer = 1000;

class DrawContext;

// A component that draws something of its own (particle effects).
class Drawable {
  public:
    virtual ~Drawable() = default;
    virtual void CollectDraws(DrawContext& ctx) = 0;
    std::string drawLayer = "Default";
};

// Where the walk puts its items: a list, or straight into a renderer's frame.
class DrawSink {
  public:
    explicit DrawSink(std::vector<render::DrawItem>& out) : list_(&out) {}
    explicit DrawSink(render::Renderer& r) : renderer_(&r) {}
    // A default item at the end, filled in place; valid until the next Add.
    render::DrawItem& Add() { return renderer_ ? renderer_->Add() : list_->emplace_back(); }

  private:
    std::vector<render::DrawItem>* list_ = nullptr;
    render::Renderer* renderer_ = nullptr;
};

// What a drawable needs while the scene is walked.
class DrawContext {
  public:
    DrawContext(DrawSink& out, const Node& object, float groupAlpha, int layer)
        : out_(out), object_(object), groupAlpha_(groupAlpha), layer_(layer) {}
    const Node& object() const { return object_; }
    float groupAlpha() const { return groupAlpha_; }  // product of the group alphas above
    // Reference pixels of a world point, and reference pixels per world unit.
    Vec2 WorldToReference(Vec3 world) const;
    float PixelsPerUnit() const;
    // Adds an item in the drawable's layer (the item's own layer is overwritten).
    void Add(render::DrawItem item);

  private:
    DrawSink& out_;
    const Node& object_;
    float groupAlpha_;
    int layer_;
};

// The scene's draw items (immediate-mode GUI items of the last pass come after them).
void CollectDraws(std::vector<render::DrawItem>& out);
// Submits those items to a renderer between its BeginFrame and EndFrame.
void SubmitScene(render::Renderer& r);
// A Draw-phase system that submits the scene to `r` on frames where frameWanted() holds. Add it
// after the system that begins the renderer's frame.
int AddDrawSystem(render::Renderer& r, std::function<bool()> frameWanted);

// The walk behind drawing and hit tests: every object active in the hierarchy, in hierarchy
// order, with what it inherits from above.
struct Visit {
    Node* object;
    float groupAlpha;     // product of group alphas, this object included
    bool takesPointer;  // every group up the tree takes the pointer
    int canvasOrder;      // drawOrder of the nearest canvas
    int canvasLayer;      // draw layer index of the nearest canvas
};
void WalkScene(const std::function<void(const Visit&)>& fn);
int DrawLayer(int drawLayer, int canvasOrder);

}  // namespace sw::ui

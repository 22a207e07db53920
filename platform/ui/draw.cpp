#include "platform/ui/draw.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/gui.h"
#include "platform/ui/rect.h"

namespace sw::ui {

int DrawLayerIndex(std::string_view name) {
    return name == "Particle" ? 1 : name == "Dialog" ? 3 : 0;
}

int DrawLayer(int drawLayer, int canvasOrder) {
    return drawLayer * 100 + std::clamp(canvasOrder, -49, 49);
}

Vec2 DrawContext::WorldToReference(Vec3 world) const {
    return ui::WorldToReference(world);
}
float DrawContext::PixelsPerUnit() const {
    return ui::PixelsPerUnit();
}

void DrawContext::Add(render::DrawItem item) {
    item.layer = layer_;
    out_.Add() = std::move(item);
}

namespace {

void Walk(Node* go, Visit v, const std::function<void(const Visit&)>& fn) {
    if (!go->onInTree() || go->destroyPending()) return;
    if (auto* cg = go->Get<Group>()) {
        v.groupAlpha *= cg->alpha;
        v.takesPointer = v.takesPointer && cg->takesPointer;
    }
    if (auto* c = go->Get<Canvas>()) {
        v.canvasOrder = c->drawOrder;
        v.canvasLayer = DrawLayerIndex(c->drawLayer);
    }
    v.object = go;
    fn(v);
    for (std::size_t i = 0; i < go->children().size(); ++i) Walk(go->children()[i], v, fn);
}

// Where an element lands on the reference screen: centre, size and clockwise rotation.
struct ScreenSpot {
    Vec2 position, size;
    float rotation = 0;
    float scaleY = 1;  // reference pixels per local unit, vertically
};

// The camera's mapping, taken once per walk.
struct View {
    Camera* camera = Camera::Main();
    float ppu = camera ? camera->PixelsPerUnit() : ui::PixelsPerUnit();
    Vec2 ToReference(Vec3 world) const {
        return camera ? camera->WorldToReference(world) : ui::WorldToReference(world);
    }
};

bool Locate(const Node& go, const View& view, ScreenSpot& p) {
    LocalRect r;
    if (!RectOf(go, r)) return false;
    const Place& t = go.place();
    Vec2 c = (r.min + r.max) * 0.5f;
    Vec3 s = t.worldScale();
    p.position = view.ToReference(t.ToWorld({c.x, c.y, 0}));
    p.size = {r.size().x * std::fabs(s.x) * view.ppu, r.size().y * std::fabs(s.y) * view.ppu};
    p.rotation = -t.angles().z;
    p.scaleY = std::fabs(s.y) * view.ppu;
    return true;
}

// A new item at the element's place, in its layer.
render::DrawItem& AddPlaced(DrawSink& out, const ScreenSpot& p, int layer) {
    render::DrawItem& d = out.Add();
    d.position = p.position;
    d.size = p.size;
    d.rotation = p.rotation;
    d.layer = layer;
    return d;
}

void DrawObject(const Visit& v, const View& view, DrawSink& out) {
    Node& go = *v.object;
    int layer = DrawLayer(v.canvasLayer, v.canvasOrder);
    // Placed once, by the first image or text that needs it; an object without a rectangle
    // draws neither.
    ScreenSpot p;
    enum { Unplaced, Placed, NoRect } placed = Unplaced;
    auto place = [&] {
        if (placed == Unplaced) placed = Locate(go, view, p) ? Placed : NoRect;
        return placed == Placed;
    };
    for (auto& comp : go.components()) {
        Component* c = comp.get();
        if (auto* img = dynamic_cast<Image*>(c); img && img->enabled()) {
            if (!place()) continue;
            render::DrawItem& d = AddPlaced(out, p, layer);
            d.kind = img->sprite ? render::DrawKind::Picture : render::DrawKind::Rect;
            d.picture = img->sprite;
            d.color = img->color;
            d.opacity = v.groupAlpha * img->renderOpacity();
            d.fill = img->fillMethod;
            d.fillOrigin = img->fillOrigin;
            d.fillAmount = std::clamp(img->fillAmount, 0.f, 1.f);
        } else if (auto* txt = dynamic_cast<Text*>(c); txt && txt->enabled()) {
            // A text that has not met its words yet (it came from a scene check, a copy, or
            // waited off through a change of language) takes them as it is first drawn.
            if (!txt->Current()) txt->Resolve();
            if (txt->text.empty() || !place()) continue;
            render::DrawItem& d = AddPlaced(out, p, layer);
            d.kind = render::DrawKind::Text;
            d.text.assign(txt->text);  // into the slot's kept buffer
            d.fontSize = txt->fontSize * p.scaleY;
            d.bold = txt->bold;
            d.color = txt->color;
            d.opacity = v.groupAlpha;
            d.hAlign = HorizontalOf(txt->alignment);
            d.vAlign = VerticalOf(txt->alignment);
        } else if (auto* dr = dynamic_cast<Drawable*>(c)) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (b && !b->enabled()) continue;
            // Never below its canvas: an effect in a dialog stays over what the dialog covers.
            int own = std::max(DrawLayerIndex(dr->drawLayer), v.canvasLayer);
            DrawContext ctx(out, go, v.groupAlpha, DrawLayer(own, v.canvasOrder));
            Guarded(c->typeName(), "CollectDraws", [&] { dr->CollectDraws(ctx); });
        }
    }
}

void Collect(DrawSink& out) {
    View view;
    WalkScene([&](const Visit& v) { DrawObject(v, view, out); });
    for (const auto& g : gui::LastPassItems()) out.Add() = g;
}

}  // namespace

void WalkScene(const std::function<void(const Visit&)>& fn) {
    // The roots of every scene, the kept objects last, copied first: a drawable must not change
    // the lists under us. The copy's buffer is kept from walk to walk.
    static std::vector<Node*> kept;
    std::vector<Node*> roots;
    roots.swap(kept);  // a walk inside a walk starts a list of its own
    roots.clear();
    World::Get().ForEachScene(
        [&](const SceneInfo& s) { roots.insert(roots.end(), s.roots.begin(), s.roots.end()); });
    for (Node* r : roots) Walk(r, Visit{r, 1.f, true, 0, 0}, fn);
    roots.clear();
    kept.swap(roots);
}

void CollectDraws(std::vector<render::DrawItem>& out) {
    DrawSink sink(out);
    Collect(sink);
}

void SubmitScene(render::Renderer& r) {
    DrawSink sink(r);
    Collect(sink);
}

int AddDrawSystem(render::Renderer& r, std::function<bool()> frameWanted) {
    return World::Get().AddSystem(Phase::Draw, [&r, wanted = std::move(frameWanted)] {
        if (!wanted || wanted()) SubmitScene(r);
    });
}

}  // namespace sw::ui

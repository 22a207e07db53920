#include "platform/ui/draw.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/gui.h"
#include "platform/ui/rect.h"

namespace sw::ui {

int SortingLayerIndex(std::string_view name) {
    return name == "Particle" ? 1 : 0;
}

int DrawLayer(int sortingLayer, int canvasOrder) {
    return sortingLayer * 100 + std::clamp(canvasOrder, -49, 49);
}

Vec2 DrawContext::WorldToReference(Vec3 world) const {
    return ui::WorldToReference(world);
}
float DrawContext::PixelsPerUnit() const {
    return ui::PixelsPerUnit();
}

void DrawContext::Add(render::DrawItem item) {
    item.layer = layer_;
    out_.push_back(std::move(item));
}

namespace {

void Walk(Node* go, Visit v, const std::function<void(const Visit&)>& fn) {
    if (!go->activeInHierarchy() || go->destroyPending()) return;
    if (auto* cg = go->GetComponent<CanvasGroup>()) {
        v.groupAlpha *= cg->alpha;
        v.blocksRaycasts = v.blocksRaycasts && cg->blocksRaycasts;
    }
    if (auto* c = go->GetComponent<Canvas>()) v.canvasOrder = c->sortingOrder;
    v.object = go;
    fn(v);
    for (std::size_t i = 0; i < go->children().size(); ++i) Walk(go->children()[i], v, fn);
}

// The element's rectangle on the reference screen: centre, size and clockwise rotation.
bool Place(const Node& go, render::DrawItem& d, float& scaleY) {
    LocalRect r;
    if (!RectOf(go, r)) return false;
    const NodeTransform& t = go.transform();
    Vec2 c = (r.min + r.max) * 0.5f;
    Vec3 s = t.lossyScale();
    float ppu = PixelsPerUnit();
    d.position = WorldToReference(t.TransformPoint({c.x, c.y, 0}));
    d.size = {r.size().x * std::fabs(s.x) * ppu, r.size().y * std::fabs(s.y) * ppu};
    d.pivot = {0.5f, 0.5f};
    d.rotation = -t.eulerAngles().z;
    scaleY = std::fabs(s.y) * ppu;
    return true;
}

void DrawObject(const Visit& v, std::vector<render::DrawItem>& out) {
    Node& go = *v.object;
    int layer = DrawLayer(0, v.canvasOrder);
    for (auto& comp : go.components()) {
        Component* c = comp.get();
        if (auto* img = dynamic_cast<Image*>(c); img && img->enabled()) {
            render::DrawItem d;
            float scaleY = 1;
            if (!Place(go, d, scaleY)) continue;
            d.kind = img->sprite ? render::DrawKind::Picture : render::DrawKind::Rect;
            d.picture = img->sprite;
            d.color = img->color;
            d.opacity = v.groupAlpha * img->renderOpacity();
            d.fill = img->fillMethod;
            d.fillOrigin = img->fillOrigin;
            d.fillAmount = std::clamp(img->fillAmount, 0.f, 1.f);
            d.layer = layer;
            out.push_back(std::move(d));
        } else if (auto* txt = dynamic_cast<Text*>(c);
                   txt && txt->enabled() && !txt->text.empty()) {
            render::DrawItem d;
            float scaleY = 1;
            if (!Place(go, d, scaleY)) continue;
            d.kind = render::DrawKind::Text;
            d.text = txt->text;
            d.fontSize = txt->fontSize * scaleY;
            d.bold = txt->bold;
            d.color = txt->color;
            d.opacity = v.groupAlpha;
            d.hAlign = HorizontalOf(txt->alignment);
            d.vAlign = VerticalOf(txt->alignment);
            d.layer = layer;
            out.push_back(std::move(d));
        } else if (auto* dr = dynamic_cast<Drawable*>(c)) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (b && !b->enabled()) continue;
            DrawContext ctx(out, go, v.groupAlpha,
                            DrawLayer(SortingLayerIndex(dr->sortingLayerName), v.canvasOrder));
            Guarded(c->typeName(), "CollectDraws", [&] { dr->CollectDraws(ctx); });
        }
    }
}

}  // namespace

void WalkScene(const std::function<void(const Visit&)>& fn) {
    auto& w = World::Get();
    std::vector<const SceneInfo*> scenes = w.Scenes();
    if (const SceneInfo* keep = w.Scene(0)) scenes.push_back(keep);
    for (const SceneInfo* s : scenes) {
        auto roots = s->roots;  // a drawable must not change the list under us
        for (Node* r : roots) Walk(r, Visit{r, 1.f, true, 0}, fn);
    }
}

void CollectDraws(std::vector<render::DrawItem>& out) {
    WalkScene([&](const Visit& v) { DrawObject(v, out); });
    const auto& g = gui::LastPassItems();
    out.insert(out.end(), g.begin(), g.end());
}

void SubmitScene(render::Renderer& r) {
    std::vector<render::DrawItem> items;
    CollectDraws(items);
    for (auto& d : items) r.Submit(std::move(d));
}

int AddDrawSystem(render::Renderer& r, std::function<bool()> frameWanted) {
    return World::Get().AddSystem(Phase::Draw, [&r, wanted = std::move(frameWanted)] {
        if (!wanted || wanted()) SubmitScene(r);
    });
}

}  // namespace sw::ui

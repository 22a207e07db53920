/*
 * Turns each frame's pointer events into presses, clicks and drags on scene objects. DispatchInput
 * drains the event queue: Down finds the topmost object with HitTest and climbs its parents for
 * handlers, and Move and Up then work on the targets it remembered. That press and the attached
 * renderer are the state shared between calls, held in S(). HitTest sorts by the same layer
 * numbers as drawing, so what is drawn on top is asked first.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/draw.h"
#include "platform/ui/graphics.h"
#include "platform/ui/gui.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui.h"

namespace sw::ui {

namespace {

constexpr float kPointerDepth = 100;

// The press in progress. Targets are Refs because handlers run between events and may destroy
// them, so each use starts by asking get() again.
struct Press {
    bool held = false;
    Vec2 downWindow;
    Ref<Node> clickTarget, dragTarget;
    bool dragging = false;
};

struct State {
    Press press;
    // Not owned, and read every frame by DispatchInput: detach it with AttachRenderer(nullptr)
    // before destroying it.
    render::Renderer* renderer = nullptr;
};

State& S() {
    static State s;
    return s;
}

template <typename T>
T* Enabled(const Node& go) {
    auto* c = go.Get<T>();
    return c && c->enabled() ? c : nullptr;
}

bool HasPressHandler(const Node& go) {
    auto* pb = Enabled<PointerBindings>(go);
    return pb && !pb->onPointerDown.empty();
}
// Interactability is not asked here: a button that is not interactable still claims the click, so
// it does not pass to a parent.
bool HasClickHandler(const Node& go) {
    auto* pb = Enabled<PointerBindings>(go);
    return Enabled<Button>(go) || Enabled<Toggle>(go) || (pb && !pb->onPointerClick.empty());
}
bool HasDragHandler(const Node& go) {
    auto* pb = Enabled<PointerBindings>(go);
    return Enabled<Scrollbar>(go) ||
           (pb && (!pb->onBeginDrag.empty() || !pb->onDrag.empty() || !pb->onEndDrag.empty()));
}
// Starts with `from` itself, so the nearest handler wins and a label inside a button finds the
// button.
Node* Bubble(Node* from, bool (*has)(const Node&)) {
    for (Node* g = from; g; g = g->parent())
        if (has(*g)) return g;
    return nullptr;
}

// The pointer in the object's local space (its own z, so depth does not matter).
bool LocalPoint(const Node& go, Vec2 window, Vec2& out) {
    const Place& t = go.place();
    Vec3 s = t.worldScale();
    if (s.x == 0 || s.y == 0) return false;  // a collapsed element has no area
    Vec3 w = ScreenToWorld(window, kPointerDepth);
    Vec3 l = t.FromWorld({w.x, w.y, t.position().z});
    out = {l.x, l.y};
    return true;
}

bool Over(const Node& go, Vec2 window) {
    LocalRect r;
    Vec2 p;
    return RectOf(go, r) && LocalPoint(go, window, p) && r.Contains(p);
}

void Call(const std::vector<Binding>& bs, Node& self) {
    InvokeBindings(bs, Arg{Ref<Node>(&self)});
}

// Maps the pointer's place across the rectangle to a value: with a width of 200 and min.x of -100,
// a local x of 50 gives 150 / 200 = 0.75. A drag goes on outside the rectangle, so SetValue can be
// handed less than 0 or more than 1.
void ScrollTo(Scrollbar& sb, Vec2 window) {
    LocalRect r;
    Vec2 p;
    if (!sb.IsInteractable() || !RectOf(sb.node(), r) || !LocalPoint(sb.node(), window, p)) return;
    float w = r.size().x;
    if (w > 0) sb.SetValue((p.x - r.min.x) / w);
}

void Down(Vec2 window) {
    auto& pr = S().press;
    pr = Press{};
    pr.held = true;
    pr.downWindow = window;
    Node* hit = HitTest(window);
    if (!hit) return;
    // Click and drag targets are found separately, so a button within a draggable panel can take
    // the click while the panel takes the drag. Both are stored before the press handler runs,
    // since it may change the tree.
    pr.clickTarget.Reset(Bubble(hit, HasClickHandler));
    pr.dragTarget.Reset(Bubble(hit, HasDragHandler));
    if (Node* t = Bubble(hit, HasPressHandler))
        Call(t->Get<PointerBindings>()->onPointerDown, *t);
}

void Move(Vec2 window) {
    auto& pr = S().press;
    if (!pr.held) return;
    Node* t = pr.dragTarget.get();
    if (!t) return;
    auto* pb = Enabled<PointerBindings>(*t);
    // There is no distance threshold: the first Move after Down begins the drag, and that same
    // event also goes on to onDrag.
    if (!pr.dragging) {
        pr.dragging = true;
        if (pb) Call(pb->onBeginDrag, *t);
    }
    if ((t = pr.dragTarget.get()) == nullptr) return;  // a handler may destroy it
    if ((pb = Enabled<PointerBindings>(*t))) Call(pb->onDrag, *t);
    if (auto* sb = Enabled<Scrollbar>(*t)) ScrollTo(*sb, window);
}

// One component answers, in the order button, toggle, bindings: onPointerClick does not run on an
// object that has an enabled Button or Toggle.
void Click(Node& t) {
    if (auto* b = Enabled<Button>(t)) {
        if (b->IsInteractable()) b->Press();
    } else if (auto* tg = Enabled<Toggle>(t)) {
        if (tg->IsInteractable()) tg->SetIsOn(!tg->isOn);
    } else if (auto* pb = Enabled<PointerBindings>(t)) {
        Call(pb->onPointerClick, t);
    }
}

void Up(Vec2 window) {
    Press pr = S().press;
    // Cleared before any handler runs, so a handler finds no press in progress; the rest works on
    // the copy.
    S().press = Press{};
    if (!pr.held) return;
    gui::RecordTap(pr.downWindow, window);
    if (Node* c = pr.clickTarget.get()) {
        // The release must lead to the same handler as the press, though not to the same child:
        // down on a button's icon and up on its caption is a click. A drag does not cancel it.
        Node* hit = HitTest(window);
        if (hit && Bubble(hit, HasClickHandler) == c) Click(*c);
    }
    if (Node* d = pr.dragTarget.get(); d && pr.dragging)
        if (auto* pb = Enabled<PointerBindings>(*d)) Call(pb->onEndDrag, *d);
}

}  // namespace

bool TakesPointer(const Node& go) {
    auto* img = Enabled<Image>(go);
    return (img && img->takesPointer) || Enabled<PointerBindings>(go) || Enabled<Button>(go) ||
           Enabled<Toggle>(go) || Enabled<Scrollbar>(go);
}

// Candidates are objects that take the pointer themselves and whose groups all allow it. With
// aboveLayer 200, a "Dialog" canvas of order 2 (3 * 100 + 2 = 302) is tested, while a default
// canvas is not.
Node* HitTest(Vec2 window, int aboveLayer) {
    struct Candidate {
        Node* go;
        int layer;
    };
    std::vector<Candidate> cs;
    WalkScene([&](const Visit& v) {
        if (v.takesPointer && TakesPointer(*v.object))
            cs.push_back({v.object, DrawLayer(v.canvasLayer, v.canvasOrder)});
    });
    // The sort must be stable: within a layer the walk order is kept, and the reverse scan below
    // then meets the object drawn last first.
    std::stable_sort(cs.begin(), cs.end(),
                     [](const Candidate& a, const Candidate& b) { return a.layer < b.layer; });
    for (auto it = cs.rbegin(); it != cs.rend() && it->layer > aboveLayer; ++it)
        if (Over(*it->go, window)) return it->go;
    return nullptr;
}

// The window point of the rectangle's centre, which differs from the object's position when the
// pivot is off centre.
Vec2 ScreenPointOf(const Node& go) {
    LocalRect r;
    Vec2 c;
    if (RectOf(go, r)) c = (r.min + r.max) * 0.5f;
    return WorldToScreen(go.place().ToWorld({c.x, c.y, 0}));
}

void DispatchInput() {
    // Refreshed before the events are handled, so hit tests use the renderer's present viewport.
    if (S().renderer) SetViewport(S().renderer->GetViewport());
    input::BeginFrame();
    // Must precede the loop: Up records this frame's taps for the GUI pass.
    gui::ClearTaps();
    while (auto ev = input::NextPointerEvent()) {
        switch (ev->kind) {
            case input::PointerEventKind::Down:
                Down(ev->position);
                break;
            case input::PointerEventKind::Move:
                Move(ev->position);
                break;
            case input::PointerEventKind::Up:
                Up(ev->position);
                break;
        }
    }
}

void AttachRenderer(render::Renderer* r) {
    S().renderer = r;
    SetViewport(r ? r->GetViewport()
                  : render::Viewport::Fit(render::kReferenceWidth, render::kReferenceHeight));
}

void InstallUi() {
    RegisterUiTypes();
    S().press = Press{};
    input::Reset();
    gui::Reset();
    auto& w = World::Get();
    w.AddSystem(Phase::Input, DispatchInput);
    w.AddSystem(Phase::Gui, gui::BeginPass);
    w.AddSystem(Phase::PostGui, gui::EndPass);
}

}  // namespace sw::ui

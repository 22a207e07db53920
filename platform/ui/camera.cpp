/*
 * Converts points between the world, the reference screen and the window. Window points pass
 * through g_viewport, while the camera's position and half height link reference pixels to world
 * units. The free functions in ui ask Camera::Main first and use the default view when it gives
 * null. Window results therefore depend on the last viewport given to SetViewport.
 */
#include "platform/ui/camera.h"

#include "platform/core/world.h"
#include "platform/time/clock.h"

namespace sw {

namespace {
render::Viewport g_viewport =
    render::Viewport::Fit(render::kReferenceWidth, render::kReferenceHeight);

constexpr float kHalfW = render::kReferenceWidth / 2.f;
constexpr float kHalfH = render::kReferenceHeight / 2.f;
// Equals the initial halfHeight of Camera, so a scene without a camera is shown at the same scale;
// change both together.
constexpr float kDefaultSize = 3.6f;
constexpr float kDefaultZ = -100.f;

// The size is half the visible height, hence the doubling: 720 / (2 * 3.6) = 100. It must not be
// 0.
float Ppu(float orthoSize) {
    return render::kReferenceHeight / (2 * orthoSize);
}

// World y points up and reference y down, so y is subtracted. With the eye at (0, 0) and size 3.6,
// world (1, 1) lands on (740, 260).
Vec2 ToReference(Vec3 eye, float orthoSize, Vec3 world) {
    float ppu = Ppu(orthoSize);
    return {kHalfW + (world.x - eye.x) * ppu, kHalfH - (world.y - eye.y) * ppu};
}

// Inverse of ToReference for x and y. Depth counts from the eye, so 100 from z = -100 reaches the
// plane z = 0.
Vec3 FromReference(Vec3 eye, float orthoSize, Vec2 ref, float depth) {
    float ppu = Ppu(orthoSize);
    return {eye.x + (ref.x - kHalfW) / ppu, eye.y + (kHalfH - ref.y) / ppu, eye.z + depth};
}
}  // namespace

float Camera::PixelsPerUnit() const {
    return Ppu(halfHeight);
}

Vec2 Camera::WorldToReference(Vec3 world) const {
    return ToReference(place().position(), halfHeight, world);
}

Vec3 Camera::ReferenceToWorld(Vec2 reference, float depth) const {
    return FromReference(place().position(), halfHeight, reference, depth);
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    return ReferenceToWorld(g_viewport.ToReference({screen.x, screen.y}), screen.z);
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    Vec2 w = g_viewport.ToWindow(WorldToReference(world));
    return {w.x, w.y, world.z - place().position().z};
}

Camera* Camera::Main() {
    // Looked up once per frame: drawing and hit tests ask for it for every object. The camera
    // found stays the answer while it is alive, active and so named.
    static const std::string kName = "Main Camera";
    static Ref<Camera> cached;
    static long cachedFrame = -1;
    // A null result isn't reused: without a camera, each call searches again.
    if (Camera* c = cached.get(); c && cachedFrame == time::FrameCount() && !c->destroyPending() &&
                                  c->node().onInTree() && !c->node().destroyPending() &&
                                  c->node().name() == kName)
        return c;
    Node* go = World::Get().Find(kName);
    Camera* c = go ? go->Get<Camera>() : nullptr;
    if (c && c->destroyPending()) c = nullptr;  // going at the end of this frame: not the camera
    cached.Reset(c);
    cachedFrame = time::FrameCount();
    return c;
}

namespace ui {

void SetViewport(const render::Viewport& v) {
    g_viewport = v;
}
const render::Viewport& CurrentViewport() {
    return g_viewport;
}

Vec3 ScreenToWorld(Vec2 window, float depth) {
    if (Camera* c = Camera::Main()) return c->ScreenToWorld({window.x, window.y, depth});
    return FromReference({0, 0, kDefaultZ}, kDefaultSize, g_viewport.ToReference(window), depth);
}

Vec2 WorldToReference(Vec3 world) {
    if (Camera* c = Camera::Main()) return c->WorldToReference(world);
    return ToReference({0, 0, kDefaultZ}, kDefaultSize, world);
}

Vec2 WorldToScreen(Vec3 world) {
    return g_viewport.ToWindow(WorldToReference(world));
}

float PixelsPerUnit() {
    if (Camera* c = Camera::Main()) return c->PixelsPerUnit();
    return Ppu(kDefaultSize);
}

}  // namespace ui
}  // namespace sw

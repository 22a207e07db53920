// The game camera: orthographic, on the object "Main Camera", looking along +z at the plane
// z = 0 from z = -100. It shows 2 x halfHeight world units vertically (7.2 by default,
// so 12.8 x 7.2 on the 16:9 reference screen: 100 reference pixels per unit).
//
// Screen points are WINDOW pixels (x right, y down); they pass through the letterboxing of the
// current viewport (sw::ui::SetViewport), the same one the renderer draws with.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/render/viewport.h"

namespace sw {

class Camera : public Behaviour {
  public:
    float halfHeight = 3.6f;  // half the visible height, world units

    // The point `depth` units in front of the camera under window pixel (x, y).
    Vec3 ScreenToWorld(Vec3 screen) const;
    // Window pixel (x, y) of a world point; z = its distance in front of the camera.
    Vec3 WorldToScreen(Vec3 world) const;

    // The same, in reference pixels (1280 x 720, y down), as draw items use.
    Vec2 WorldToReference(Vec3 world) const;
    Vec3 ReferenceToWorld(Vec2 reference, float depth) const;
    float PixelsPerUnit() const;  // reference pixels per world unit

    // The camera on "Main Camera", or nullptr.
    static Camera* Main();
};

namespace ui {
// The window the pointer and the camera refer to (1280 x 720 unless set).
void SetViewport(const render::Viewport& v);
const render::Viewport& CurrentViewport();

// The main camera's mapping, or that of a default camera at (0, 0, -100) when the scene has
// none (hit tests and drawing still work in a scene without one).
Vec3 ScreenToWorld(Vec2 window, float depth);
Vec2 WorldToScreen(Vec3 world);
Vec2 WorldToReference(Vec3 world);
float PixelsPerUnit();
}  // namespace ui

}  // namespace sw

// Particle effects: sprites emitted from the object's world position that fly in a straight
// line, grow or shrink and fade over their lifetime. Simulated in the Late phase on scaled game
// time while the object is active; drawn in the draw layer `drawLayer` ("Particle" draws
// over the default layer). Particles live in world space: moving the emitter leaves the ones
// already out where they are. Random values come from the engine's generator, so a seeded run
// repeats exactly.
#pragma once
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/behaviour.h"
#include "platform/ui/draw.h"

namespace sw::anim {

class Particles : public Behaviour, public ui::Drawable {
public:
    Sprite sprite;               // none: a square in `color`
    float lifetime = 1;          // seconds
    float startSpeedMin = 1;     // world units per second
    float startSpeedMax = 2;
    float direction = 90;        // degrees, counter-clockwise from +x (90 = up)
    float spread = 360;          // width of the cone around `direction`, degrees
    float sizeStart = 0.2f;      // world units (a picture keeps its aspect: this is its width)
    float sizeEnd = 0.2f;
    Color color;
    bool fadeOut = true;         // opacity runs down to 0 over the lifetime
    float rate = 10;     // particles per second while playing
    int burst = 0;               // particles emitted at once by Play
    float duration = 0;          // seconds of emission after Play; 0 = until Stop
    int maxParticles = 100;
    bool playOnCreate = true;     // play whenever the object becomes active

    void Play();
    void Stop();  // emission ends; particles already out live on
    void Emit(int n);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void CollectDraws(ui::DrawContext& ctx) override;

    // Late phase: ages, moves and emits.
    void Simulate(float dt);

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };
    std::vector<Particle> particles_;
    bool playing_ = false;
    float playedFor_ = 0;
    float owed_ = 0;  // fractional particles of the rate not yet emitted
};

}  // namespace sw::anim

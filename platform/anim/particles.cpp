/*
 * Emits, moves and draws simple particles. An emitter that becomes enabled joins a per-world list
 * of refs; in the Late phase the list's Tick calls Simulate, which ages, drops and emits
 * particles, and CollectDraws turns those still alive into draw items. Stop only ends emission,
 * while disabling the emitter also takes it off the list and discards its particles.
 */
#include "platform/anim/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/world_state.h"
#include "platform/core/random.h"
#include "platform/time/clock.h"

namespace sw::anim {

namespace {

struct Emitters {
    std::vector<Ref<Particles>> list;
    void Tick() {
        float dt = time::DeltaTime();
        // A copy, so the walk stays valid should the list change during it.
        auto now = list;
        for (auto& r : now)
            if (Particles* p = r.get(); p && p->enabledInTree()) p->Simulate(dt);
        std::erase_if(list, [](const Ref<Particles>& r) { return !r; });
    }
};

Emitters& Registry() { return detail::WorldState<Emitters>(); }

constexpr float kDegToRad = 3.14159265f / 180.f;

}  // namespace

void detail::InstallParticles() { Registry(); }

void Particles::Play() {
    playing_ = true;
    playedFor_ = 0;
    owed_ = 0;
    Emit(burst);
}

void Particles::Stop() { playing_ = false; }

void Particles::Emit(int n) {
    Vec3 origin = place().position();
    // At maxParticles the rest of n is dropped, not saved for later.
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction of 90 with a spread of 60 gives angles from 60 to 120 degrees.
        float angle = (direction + random::Range(-spread / 2, spread / 2)) * kDegToRad;
        float speed = random::Range(startSpeedMin, startSpeedMax);
        particles_.push_back({origin, Vec3{std::cos(angle), std::sin(angle), 0} * speed, 0});
    }
}

void Particles::OnEnable() {
    auto& list = Registry().list;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
    if (playOnCreate) Play();
}

void Particles::OnDisable() {
    std::erase_if(Registry().list, [this](const Ref<Particles>& r) { return r.get() == this || !r; });
    playing_ = false;
    particles_.clear();
}

void Particles::Simulate(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones come, which frees their places under maxParticles.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (!playing_) return;
    playedFor_ += dt;
    if (duration > 0 && playedFor_ >= duration) {
        playing_ = false;
        return;
    }
    owed_ += rate * dt;
    // Only whole particles go out and the fraction is carried: rate 10 at 1/60 s owes about 0.17 a
    // step, so one leaves roughly every sixth step.
    int n = static_cast<int>(owed_);
    owed_ -= static_cast<float>(n);
    Emit(n);
}

void Particles::CollectDraws(ui::DrawContext& ctx) {
    float ppu = ctx.PixelsPerUnit();
    float aspect = sprite && sprite->width > 0 ? static_cast<float>(sprite->height) / static_cast<float>(sprite->width) : 1.f;
    for (const auto& p : particles_) {
        // A lifetime of 0 counts as run out, which avoids the division.
        float f = lifetime > 0 ? std::clamp(p.age / lifetime, 0.f, 1.f) : 1.f;
        float size = (sizeStart + (sizeEnd - sizeStart) * f) * ppu;
        render::DrawItem d;
        d.kind = sprite ? render::DrawKind::Picture : render::DrawKind::Rect;
        d.picture = sprite;
        d.position = ctx.WorldToReference(p.position);
        d.size = {size, size * aspect};
        d.color = color;
        d.opacity = ctx.groupAlpha() * (fadeOut ? 1 - f : 1);
        ctx.Add(std::move(d));
    }
}

}  // namespace sw::anim

/*
 * Registers the fields and methods of Animator and Particles by name and installs the animation
 * systems in the current world. InstallAnimation does both: types first, then tweens, animators
 * and particles.
 */
#include "platform/anim/anim.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/anim/tween.h"
#include "platform/anim/world_state.h"
#include "platform/reflect/registry.h"

namespace sw::anim {

void RegisterAnimTypes() {
    Register<Animator>("Animator", [](auto& t) {
        t.Field("states", &Animator::states);
        t.Field("defaultState", &Animator::defaultState);
        t.Field("realTime", &Animator::realTime);
    });
    // drawLayer is inherited from ui::Drawable, so its member pointer has that class's type; the
    // cast below makes it a member pointer of Particles like the other fields.
    Register<Particles>("Particles", [](auto& t) {
        t.Field("sprite", &Particles::sprite);
        t.Field("lifetime", &Particles::lifetime);
        t.Field("startSpeedMin", &Particles::startSpeedMin);
        t.Field("startSpeedMax", &Particles::startSpeedMax);
        t.Field("direction", &Particles::direction);
        t.Field("spread", &Particles::spread);
        t.Field("sizeStart", &Particles::sizeStart);
        t.Field("sizeEnd", &Particles::sizeEnd);
        t.Field("color", &Particles::color);
        t.Field("fadeOut", &Particles::fadeOut);
        t.Field("rate", &Particles::rate);
        t.Field("burst", &Particles::burst);
        t.Field("duration", &Particles::duration);
        t.Field("maxParticles", &Particles::maxParticles);
        t.Field("playOnCreate", &Particles::playOnCreate);
        // The layer name lives on the drawable side, where the scene walk reads it.
        t.Field("drawLayer", static_cast<std::string Particles::*>(&ui::Drawable::drawLayer));
        t.Method("Play", &Particles::Play);
        t.Method("Stop", &Particles::Stop);
        t.Method("Emit", &Particles::Emit);
    });
}

// The tween and particle installs only touch their per-world state: a second call in the same
// world finds it and adds no further system.
void InstallAnimation() {
    RegisterAnimTypes();
    tween::InstallTweens();
    detail::InstallAnimators();
    detail::InstallParticles();
}

}  // namespace sw::anim

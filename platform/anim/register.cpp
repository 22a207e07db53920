/*
 * Registers the animation component types under their text names and installs the systems that
 * advance tweens, animators and particles. InstallAnimation is the entry point: it registers the
 * types first, then sets up each system for the current world.
 */
#include "platform/anim/anim.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/anim/tween.h"
#include "platform/anim/world_state.h"
#include "platform/reflect/registry.h"

namespace sw::anim {

// Each text name is tied to a member by pointer, so renaming a C++ member leaves the registered
// name as it is, while changing the text breaks whatever refers to it.
void RegisterAnimTypes() {
    Register<Animator>("Animator", [](auto& t) {
        t.Field("states", &Animator::states);
        t.Field("defaultState", &Animator::defaultState);
    });
    Register<ParticleSystem>("ParticleSystem", [](auto& t) {
        t.Field("sprite", &ParticleSystem::sprite);
        t.Field("lifetime", &ParticleSystem::lifetime);
        t.Field("startSpeedMin", &ParticleSystem::startSpeedMin);
        t.Field("startSpeedMax", &ParticleSystem::startSpeedMax);
        t.Field("direction", &ParticleSystem::direction);
        t.Field("spread", &ParticleSystem::spread);
        t.Field("sizeStart", &ParticleSystem::sizeStart);
        t.Field("sizeEnd", &ParticleSystem::sizeEnd);
        t.Field("color", &ParticleSystem::color);
        t.Field("fadeOut", &ParticleSystem::fadeOut);
        t.Field("rateOverTime", &ParticleSystem::rateOverTime);
        t.Field("burst", &ParticleSystem::burst);
        t.Field("duration", &ParticleSystem::duration);
        t.Field("maxParticles", &ParticleSystem::maxParticles);
        t.Field("playOnAwake", &ParticleSystem::playOnAwake);
        // The layer name lives on the drawable side, where the scene walk reads it.
        t.Field("sortingLayer", static_cast<std::string ParticleSystem::*>(&ui::Drawable::sortingLayerName));
        t.Method("Play", &ParticleSystem::Play);
        t.Method("Stop", &ParticleSystem::Stop);
        t.Method("Emit", &ParticleSystem::Emit);
    });
}

// The particle and tween installers only touch their per-world state, which adds the Late system
// on first use, so calling them again in the same world adds no second one.
void InstallAnimation() {
    RegisterAnimTypes();
    tween::InstallTweens();
    detail::InstallAnimators();
    detail::InstallParticles();
}

}  // namespace sw::anim

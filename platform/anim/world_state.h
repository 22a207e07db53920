// Per-world state of an anim module, advanced by one Late system of the current world.
//
// The system's closure owns the state, so World::Reset (which drops every system) drops the
// state with it and the next use in the new world installs a fresh one: installing is
// idempotent per world and tests need no teardown of their own.
#pragma once
#include <memory>

#include "platform/core/world.h"

namespace sw::anim::detail {

// S needs a default constructor and void Tick().
template <typename S>
S& WorldState() {
    static std::weak_ptr<S> current;
    if (auto s = current.lock()) return *s;
    auto s = std::make_shared<S>();
    World::Get().AddSystem(Phase::Late, [s] { s->Tick(); });
    current = s;
    return *s;  // kept alive by the system
}

// The controllers' and the particle effects' systems (see InstallAnimation).
void InstallAnimators();
void InstallParticles();

}  // namespace sw::anim::detail

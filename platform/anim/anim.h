// The anim module's entry points: component types for scene files and the per-frame systems.
#pragma once

namespace sw::anim {

// Registers "Animator" and "Particles" with their scene-file fields and operations.
void RegisterAnimTypes();
// Adds the Late systems to the current world in frame order: tweens, then animation
// controllers, then particles. Each also installs itself on first use; call again after
// World::Reset to keep that order.
void InstallAnimation();

}  // namespace sw::anim

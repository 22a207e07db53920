// Tweens: a world position or a local scale running to a target over a duration.
//
// Tweens advance once per frame in the Late phase on scaled game time. A tween starts at once:
// the frame after the one it was made in is its first step (made between frames, the next
// frame), so after k frames of dt it has run k * dt; a 0-second tween ends at its first step.
// Endless tweens run until KillAll. A tween whose object is destroyed ends quietly, without its
// completion call.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sw {
class Node;
}

namespace sw::tween {

enum class Ease {
    Linear,
    Spring,  // overshoots the end value, swings back and settles exactly on it
};

enum class Loop {
    Once,
    Restart,   // at the end jump back to the start and run again
    PingPong,  // run to the end and back, again and again
};

struct Handle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// From the current world position to `to`.
Handle Move(Node& go, Vec3 to, float seconds, Ease ease = Ease::Linear, Loop loop = Loop::Once);
// From the current local scale to `to`.
Handle Scale(Node& go, Vec3 to, float seconds, Ease ease = Ease::Linear, Loop loop = Loop::Once);

// When the (non-repeating) tween ends, calls `method` by name on the behaviours of `target`,
// with `arg` as its one argument if given. Nothing happens if the tween is already gone.
void OnComplete(Handle h, Ref<Node> target, std::string method, std::optional<int> arg = {});

// Stops every tween of this object where it stands (its children's tweens go on).
void KillAll(Node& go);
int ActiveCount(Node& go);

// The eased fraction for linear progress t in [0, 1]; 0 at 0 and exactly 1 at 1.
float Evaluate(Ease ease, float t);

// Adds the tween system to the current world (done by the first tween too; again after Reset
// is harmless).
void InstallTweens();

}  // namespace sw::tween

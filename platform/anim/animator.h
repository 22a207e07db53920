// Animation controller: named states, each playing one clip file, advanced in the Late phase
// on scaled game time (or real time, for what moves while the game is held: a dialog) while
// the controller is enabled and its object active.
//
// Play takes effect in the same frame: the Late pass of that frame shows the state at the
// given normalised time, later frames move on from there. A non-looping state holds its last
// key; a looping one wraps. Layers play independently, higher layers applied over lower ones.
// A curve whose child path or image element is missing gets one error line at Play and is left
// out; a group-alpha curve adds group settings (alpha 1, input on) to an object without them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"

namespace sw::anim {

// One state of a controller: its name and the clip it plays.
struct AnimState {
    std::string name;
    AnimClipRef clip;  // a clip given by name only is looked up in assets/anim
};

class Animator : public Behaviour {
  public:
    std::vector<AnimState> states;
    std::string defaultState;  // played on OnStart when set
    bool realTime = false;     // advances on real time: a held game does not hold it

    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    // The state playing on that layer, "" when none.
    const std::string& CurrentState(int layer = 0) const;
    bool IsInState(const std::string& stateName, int layer = 0) const;
    // Seconds into the state on that layer (wrapped for looping clips).
    float StateTime(int layer = 0) const;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

    // Late phase: one step of every layer.
    void Advance(float dt);

  private:
    struct Binding {
        Ref<Node> target;
        const Curve* curve;  // inside the layer's clip
    };
    struct Layer {
        std::string state;
        std::shared_ptr<const Clip> clip;
        std::vector<Binding> bindings;
        float time = 0;
        bool fresh = false;  // played this frame: shown at its start time, not advanced
        std::uint64_t generation = 0;  // counts Plays on this layer
    };
    std::vector<Layer> layers_;
};

}  // namespace sw::anim

namespace sw {
// {"name": "DoorOpen", "clip": "DoorOpen"}
template <>
struct FieldCodec<anim::AnimState> {
    static const char* Name() { return "state {name, clip}"; }
    static std::string Read(const nlohmann::json& j, anim::AnimState& v, LoadContext& ctx);
    static void Remap(anim::AnimState&, const CloneMap&) {}
};
}  // namespace sw

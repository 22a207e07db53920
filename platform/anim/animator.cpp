/*
 * Plays keyframe clips on scene objects. Play looks a state up by name, loads its clip and binds
 * each curve to a target node on one layer; Advance then moves the layer's time and writes the
 * sampled values through ApplyValue. Enabled controllers sit in a per-world list that Tick walks
 * once per pass, choosing scaled or real time for each. Since a written value can switch objects
 * on or off and so re-enter Play, the list is copied before the walk and layers carry a generation
 * number.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/world_state.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/time/clock.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

namespace sw::anim {

namespace {

// The enabled controllers of the current world, in the order they were enabled.
struct Animators {
    // Weak references: a controller destroyed without leaving the list reads as null and is
    // dropped at the end of Tick.
    std::vector<Ref<Animator>> list;
    void Tick() {
        const float dt = time::DeltaTime();
        const float real = time::UnscaledDeltaTime();
        // A controller added during the walk is not in this copy and waits for the next Tick; one
        // disabled during it fails the enabledInTree test.
        auto now = list;  // a clip may switch controllers on or off
        for (auto& r : now)
            if (Animator* a = r.get(); a && a->enabledInTree()) a->Advance(a->realTime ? real : dt);
        std::erase_if(list, [](const Ref<Animator>& r) { return !r; });
    }
};

// The first call in a world creates the list, which is why InstallAnimators only needs to call
// this.
Animators& Registry() {
    return detail::WorldState<Animators>();
}

bool NeedsImage(ClipProperty p) {
    return p == ClipProperty::ColorR || p == ClipProperty::ColorG || p == ClipProperty::ColorB ||
           p == ClipProperty::ColorA;
}

void SetAxis(Vec3& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

void ApplyValue(Node& go, ClipProperty p, float v) {
    Place& t = go.place();
    switch (p) {
        case ClipProperty::PositionX:
        case ClipProperty::PositionY:
        case ClipProperty::PositionZ: {
            Vec3 pos = t.ownPosition();
            // Relies on the X, Y and Z enumerators being consecutive: PositionY minus PositionX is
            // 1, which SetAxis takes as y. The scale and colour cases depend on the same ordering.
            SetAxis(pos, static_cast<int>(p) - static_cast<int>(ClipProperty::PositionX), v);
            t.setOwnPosition(pos);
            break;
        }
        case ClipProperty::ScaleX:
        case ClipProperty::ScaleY:
        case ClipProperty::ScaleZ: {
            Vec3 s = t.ownScale();
            SetAxis(s, static_cast<int>(p) - static_cast<int>(ClipProperty::ScaleX), v);
            t.setOwnScale(s);
            break;
        }
        case ClipProperty::RotationZ: {
            Quat q = t.ownRotation();
            if (q.x == 0 && q.y == 0) {
                // Turned about z only (every 2D object): set the angle straight, without a trip
                // through Euler angles.
                float h = v * (std::numbers::pi_v<float> / 360.f);
                // The quaternion takes half the angle, w first: v = 90 gives h = pi/4, so w and z
                // are both about 0.707.
                t.setOwnRotation({std::cos(h), 0, 0, std::sin(h)});
            } else {
                // The object is tilted about x or y, so those angles are read back and kept while
                // z alone is replaced.
                Vec3 e = q.ToEuler();
                t.setOwnAngles({e.x, e.y, v});
            }
            break;
        }
        case ClipProperty::Alpha: {
            auto* g = go.Get<ui::Group>();
            if (!g) g = go.Add<ui::Group>();
            g->alpha = v;
            break;
        }
        case ClipProperty::Active:
            // Switches only on a change, since the curve is sampled every frame and SetOn runs
            // enable hooks. 0.5 counts as on, 0.49 as off.
            if (go.on() != (v >= 0.5f)) go.SetOn(v >= 0.5f);
            break;
        case ClipProperty::ColorR:
        case ClipProperty::ColorG:
        case ClipProperty::ColorB:
        case ClipProperty::ColorA: {
            auto* img = go.Get<ui::Image>();
            if (!img) break;  // removed since Play
            float* ch[] = {&img->color.r, &img->color.g, &img->color.b, &img->color.a};
            *ch[static_cast<int>(p) - static_cast<int>(ClipProperty::ColorR)] = v;
            break;
        }
    }
}

}  // namespace

void detail::InstallAnimators() {
    Registry();
}

// An unknown state name returns before the layer is touched, so whatever was playing goes on. Once
// the layer has been reset, a clip that can't be loaded leaves it with the new state name and no
// clip, and Advance skips it.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    auto st = std::find_if(states.begin(), states.end(),
                           [&](const AnimState& s) { return s.name == stateName; });
    if (st == states.end()) {
        LogError("Animator", "Play",
                 "no state named '" + stateName + "' on '" + node().path() + "'");
        return;
    }
    if (layer < 0) layer = 0;
    if (static_cast<std::size_t>(layer) >= layers_.size())
        layers_.resize(static_cast<std::size_t>(layer) + 1);
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    // Read before the reset below, which would set it back to 0. The count must differ after every
    // Play, or Advance could not tell that its layer was replaced.
    std::uint64_t generation = l.generation + 1;
    l = Layer{};
    l.generation = generation;
    l.state = stateName;
    // A path given with the clip wins; the asset lookup by name is used only when there is none.
    std::string path = st->clip.path;
    if (path.empty())
        if (auto found = assets::Find(AssetKind::AnimClip, st->clip.name)) path = *found;
    l.clip = path.empty() ? nullptr : LoadClip(st->clip.name, path);
    if (!path.empty() && !l.clip) return;  // LoadClip has said why
    if (!l.clip) {
        LogError("Animator", "Play",
                 "state '" + stateName + "': no clip file '" + st->clip.name + "'");
        return;
    }
    for (const Curve& c : l.clip->curves) {
        Node* target = c.path.empty() ? &node() : node().Find(c.path);
        std::string missing = !target ? "no child '" + c.path + "'"
                              : NeedsImage(c.property) && !target->Get<ui::Image>()
                                  ? "no image on '" + target->path() + "'"
                                  : "";
        if (!missing.empty()) {
            LogError("Animator", "Play",
                     "clip '" + l.clip->name + "' on '" + node().path() + "': " + missing);
            continue;
        }
        // The curve pointer stays valid because the layer's shared clip keeps the curves alive;
        // clip and bindings are always replaced together.
        l.bindings.push_back({Ref<Node>(target), &c});
    }
    // On a 2 s clip, 0.5 starts at 1 s; values outside 0 to 1 are clamped to the ends.
    l.time = std::clamp(normalizedTime, 0.f, 1.f) * l.clip->length;
    l.fresh = true;
}

const std::string& Animator::CurrentState(int layer) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return layer >= 0 && static_cast<std::size_t>(layer) < layers_.size()
               ? layers_[static_cast<std::size_t>(layer)].state
               : none;
}

bool Animator::IsInState(const std::string& stateName, int layer) const {
    // An idle layer reports an empty name, so an empty argument is refused rather than matching
    // it.
    return !stateName.empty() && CurrentState(layer) == stateName;
}

float Animator::StateTime(int layer) const {
    return layer >= 0 && static_cast<std::size_t>(layer) < layers_.size()
               ? layers_[static_cast<std::size_t>(layer)].time
               : 0;
}

void Animator::OnStart() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::OnEnable() {
    auto& list = Registry().list;
    // A second entry would advance the controller twice per frame.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Animator::OnDisable() {
    std::erase_if(Registry().list,
                  [this](const Ref<Animator>& r) { return r.get() == this || !r; });
}

// Layers run in index order, so where two drive the same property the higher one writes last.
void Animator::Advance(float dt) {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        Layer& l = layers_[i];
        if (!l.clip) continue;
        if (l.fresh) {
            l.fresh = false;
        } else {
            l.time += dt;
            // With length 2, a time of 2.2 wraps to 0.2 when looping and holds at 2 otherwise. A
            // zero-length loop takes the clamp, as fmod by zero gives NaN.
            if (l.clip->loop && l.clip->length > 0)
                l.time = std::fmod(l.time, l.clip->length);
            else
                l.time = std::min(l.time, l.clip->length);
        }
        // An active-flag key runs enable hooks, which may Play again on this controller: the
        // layer is looked up afresh after each key, and left once it has been replaced.
        const std::uint64_t generation = l.generation;
        // Copied, because a Play during the key loop may resize layers_ and leave the reference l
        // dangling.
        const float t = l.time;
        for (std::size_t k = 0; k < layers_[i].bindings.size(); ++k) {
            const Binding& b = layers_[i].bindings[k];
            Node* go = b.target.get();
            if (!go) continue;
            ApplyValue(*go, b.curve->property, b.curve->Sample(t));
            if (i >= layers_.size() || layers_[i].generation != generation) break;
        }
    }
}

}  // namespace sw::anim

namespace sw {
// Returns an empty string on success, otherwise a message prefixed with the field that failed.
// Both keys are required; others are ignored.
std::string FieldCodec<anim::AnimState>::Read(const nlohmann::json& j, anim::AnimState& v,
                                              LoadContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j.contains("clip"))
        return codec_detail::Mismatch(Name(), j);
    if (auto e = FieldCodec<std::string>::Read(j["name"], v.name, ctx); !e.empty())
        return "name: " + e;
    if (auto e = FieldCodec<AnimClipRef>::Read(j["clip"], v.clip, ctx); !e.empty())
        return "clip: " + e;
    return {};
}
}  // namespace sw

/*
 * Runs position and scale tweens from one per-world list. Move and Scale append a tween through
 * Begin and hand back its id, which OnComplete uses to attach a call by name. In the Late phase
 * Tick advances the live tweens, writes the eased value to the object, erases the finished ones
 * and only then makes their completion calls.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/anim/world_state.h"
#include "platform/core/object.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

namespace sw::tween {

namespace {

enum class Property { Position, Scale };

struct Completion {
    Ref<Node> target;
    std::string method;
    std::optional<int> arg;
};

struct Tween {
    std::uint64_t id;
    Ref<Node> object;
    Property property;
    Vec3 from, to;
    double seconds;
    Ease ease;
    Loop loop;
    long madeInFrame;
    double elapsed = 0;
    bool dead = false;
    std::optional<Completion> done;
};

void Apply(Tween& t, Node& go, float fraction) {
    Vec3 v = Vec3::Lerp(t.from, t.to, Evaluate(t.ease, fraction));
    if (t.property == Property::Position)
        go.place().setPosition(v);
    else
        go.place().setOwnScale(v);
}

// Linear progress of a tween that has run `elapsed` seconds.
float Progress(const Tween& t) {
    // Also keeps a zero length out of the division; a repeating tween of 0 seconds simply holds
    // its end value.
    if (t.seconds <= 0) return 1;
    double cycles = t.elapsed / t.seconds;
    switch (t.loop) {
        case Loop::Once:
            return static_cast<float>(std::min(cycles, 1.0));
        case Loop::Restart:
            return static_cast<float>(cycles - std::floor(cycles));
        case Loop::PingPong: {
            // Odd passes run backwards: a 2 s tween at 2.5 s has done 1.25 cycles, so whole is 1
            // and progress is 0.75.
            double whole = std::floor(cycles), part = cycles - whole;
            return static_cast<float>(static_cast<long>(whole) % 2 == 0 ? part : 1 - part);
        }
    }
    return 1;
}

struct State {
    std::vector<Tween> tweens;
    // Starts at 1 because a handle with id 0 means no tween. Numbering restarts with each new
    // state, so a handle is good only in the world it came from.
    std::uint64_t nextId = 1;

    // The pointer holds only until the list next grows or is erased from.
    Tween* Get(Handle h) {
        for (auto& t : tweens)
            if (t.id == h.id && !t.dead) return &t;
        return nullptr;
    }

    void Tick() {
        long frame = time::FrameCount();
        double dt = time::DeltaTime();
        std::vector<Completion> calls;
        // No user code runs in this loop: completion calls come after it, so they may start or
        // stop tweens freely.
        for (auto& t : tweens) {
            if (t.dead || t.madeInFrame == frame) continue;
            Node* go = t.object.get();
            if (!go) {
                t.dead = true;
                continue;
            }
            t.elapsed += dt;
            bool ends = t.loop == Loop::Once && t.elapsed >= t.seconds;
            if (ends) {
                t.dead = true;
                // Exactly the end value, whatever the ease's rounding.
                if (t.property == Property::Position)
                    go->place().setPosition(t.to);
                else
                    go->place().setOwnScale(t.to);
                // Moved out because the tween is erased before the call is made.
                if (t.done) calls.push_back(std::move(*t.done));
            } else {
                Apply(t, *go, Progress(t));
            }
        }
        std::erase_if(tweens, [](const Tween& t) { return t.dead; });
        // Each target is looked up just before its call, so one destroyed by an earlier call is
        // skipped.
        for (auto& c : calls)
            if (Node* target = c.target.get())
                c.arg ? CallByName(*target, c.method, Arg(*c.arg)) : CallByName(*target, c.method);
    }
};

State& Tweens() {
    return anim::detail::WorldState<State>();
}

// Older tweens of the same property are left running; when two drive one object, the later in the
// list writes last and wins. A negative duration becomes 0.
Handle Begin(Node& go, Property p, Vec3 from, Vec3 to, float seconds, Ease ease, Loop loop) {
    State& s = Tweens();
    Tween t{s.nextId++, Ref<Node>(&go),     p, from,  to,          std::max(0.f, seconds), ease,
            loop,       time::FrameCount(), 0, false, std::nullopt};
    s.tweens.push_back(std::move(t));
    return Handle{s.tweens.back().id};
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    if (ease == Ease::Linear) return t;
    // A damped cosine whose swing shrinks to nothing at t = 1: about 17 % over the end at a
    // third of the way, a small dip under it at two thirds, then at rest exactly on the end.
    constexpr float kDamping = 4.f;
    constexpr float kSwing = 3.f * 3.14159265f;
    // At t = 1/3 the cosine is -1, giving 1 + 0.264 * 0.667, about 1.176. The factor (1 - t) is
    // what makes the result exactly 1 at the end.
    return 1.f - std::exp(-kDamping * t) * std::cos(kSwing * t) * (1.f - t);
}

Handle Move(Node& go, Vec3 to, float seconds, Ease ease, Loop loop) {
    return Begin(go, Property::Position, go.place().position(), to, seconds, ease, loop);
}

Handle Scale(Node& go, Vec3 to, float seconds, Ease ease, Loop loop) {
    return Begin(go, Property::Scale, go.place().ownScale(), to, seconds, ease, loop);
}

// A second call for the same tween replaces the first.
void OnComplete(Handle h, Ref<Node> target, std::string method, std::optional<int> arg) {
    if (Tween* t = Tweens().Get(h)) t->done = Completion{std::move(target), std::move(method), arg};
}

// Only marks the tweens; the next Tick erases them, so Get and ActiveCount have to pass over dead
// entries until then.
void KillAll(Node& go) {
    for (auto& t : Tweens().tweens)
        if (t.object.get() == &go) t.dead = true;
}

int ActiveCount(Node& go) {
    auto& ts = Tweens().tweens;
    return static_cast<int>(std::count_if(
        ts.begin(), ts.end(), [&](const Tween& t) { return !t.dead && t.object.get() == &go; }));
}

void InstallTweens() {
    Tweens();
}

}  // namespace sw::tween

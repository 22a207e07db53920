#include "game/surgery/hint_hand.h"

#include <algorithm>
#include <cmath>

#include "game/surgery/level_base.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

using EM = ExtensionMethods;

namespace {
// The picture's fingertip sits this far above and left of its centre (world units).
const sw::Vec3 kFingertip{-0.2f, 0.6f, 0};
// On a tool button the hand stays on the button instead of hanging below the screen.
const sw::Vec3 kOnButton{-0.25f, 0.05f, 0};
constexpr float kDragSeconds = 1.2f;  // one pass from point to point
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void HintHand::OnStart() {
    Show(false);
}

LevelBase* HintHand::Level() const {
    sw::Node* n = sw::World::Get().FindAny(levelObject);
    if (!n) return nullptr;
    for (auto& c : n->components())
        if (auto* l = dynamic_cast<LevelBase*>(c.get())) return l;
    return nullptr;
}

void HintHand::Show(bool on) {
    if (hand && hand->on() != on) hand->SetOn(on);
}

void HintHand::OnFrame() {
    LevelBase* level = Level();
    StepHint step;
    if (level && level->TakeHintRequest()) asked_ = true;
    const bool have = level && level->NextStep(step);
    // A touch, or a step that moved the work on, starts the wait again.
    if (sw::input::PointerHeld() || !have || step.at != lastAt_ || step.tool != lastTool_ ||
        step.takeTool != lastTake_) {
        idle_ = 0;
        shownFor_ = 0;
        lastAt_ = have ? step.at : nullptr;
        lastTool_ = have ? step.tool : -2;
        lastTake_ = have && step.takeTool;
        Show(false);
        return;
    }
    idle_ += sw::time::DeltaTime();
    if (asked_) idle_ = std::max(idle_, idleSeconds);  // a step out of order: at once
    asked_ = false;
    if (idle_ < idleSeconds) return;
    Show(true);
    shownFor_ += sw::time::DeltaTime();
    sw::Vec3 at = EM::GetPosition(step.at);
    const float t = shownFor_;
    switch (step.kind) {
        case StepHint::Kind::Tap:
            at.y += 0.15f * std::abs(std::sin(kTwoPi * t));
            break;
        case StepHint::Kind::Rub:
            at.x += 0.4f * std::sin(kTwoPi * 0.8f * t);
            break;
        case StepHint::Kind::Drag: {
            const sw::Vec3 to = step.to ? EM::GetPosition(step.to) : at;
            const float k = std::fmod(t, kDragSeconds) / kDragSeconds;
            at = at + (to - at) * k;
            break;
        }
    }
    EM::SetPosition(hand.get(), at - (step.takeTool ? kOnButton : kFingertip));
}

void HintHand::RegisterType() {
    sw::Register<HintHand>("HintHand", [](auto& t) {
        t.Field("hand", &HintHand::hand);
        t.Field("idleSeconds", &HintHand::idleSeconds);
        t.Field("levelObject", &HintHand::levelObject);
    });
}

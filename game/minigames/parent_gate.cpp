/*
 * Holds back a callback until the pointer has been kept down long enough and the button that then
 * appears is pressed. Ask stores the callback and opens the panel, HoldStart begins the count,
 * OnFrame advances it, and Confirm or Cancel ends it through close.
 */
#include "game/minigames/parent_gate.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/mobileads/mobileads.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

bool ParentGate::Enabled() {
    return sw::mobileads::Config().parentGate;
}

void ParentGate::Ask(std::function<void()> then) {
    if (!Enabled()) {
        if (then) then();
        return;
    }
    then_ = std::move(then);
    open_ = true;
    holding_ = false;
    held_ = 0;
    if (ring) ring->fillAmount = 0;
    // An earlier ask may have left the button showing, so each one hides it again.
    Need(okBtn.get()).SetOn(false);
    Need(panel.get()).SetOn(true);
}

void ParentGate::Ask(ParentGate* gate, std::function<void()> then) {
    if (gate)
        gate->Ask(std::move(then));
    else if (then)
        then();
}

void ParentGate::HoldStart() {
    if (!open_) return;
    holding_ = true;
    held_ = 0;
}

void ParentGate::OnFrame() {
    if (!open_ || !holding_) return;
    if (!sw::input::PointerHeld()) {
        // Let go too soon: start again.
        holding_ = false;
        held_ = 0;
        if (ring) ring->fillAmount = 0;
        return;
    }
    // Real time: a paused game must not make the wait shorter or longer.
    held_ += sw::time::UnscaledDeltaTime();
    // With 3 seconds asked and 1.5 held the ring is half full. The lower bound keeps a hold time
    // of zero from dividing by zero.
    if (ring) ring->fillAmount = std::min(1.f, held_ / std::max(holdSeconds, 0.01f));
    if (held_ >= holdSeconds) {
        // Ends the count, so lifting the finger from now on neither empties the ring nor hides the
        // button.
        holding_ = false;
        Need(okBtn.get()).SetOn(true);
    }
}

void ParentGate::Confirm() {
    // The button only shows after the hold; a press that reaches it otherwise does nothing.
    if (!open_ || !okBtn || !okBtn->onInTree()) return;
    // Taken out before close, which clears then_. Closing first also lets the callback open the
    // gate again without having that undone.
    auto then = std::move(then_);
    close();
    if (then) then();
}

void ParentGate::Cancel() {
    close();
}

void ParentGate::close() {
    then_ = nullptr;
    open_ = false;
    holding_ = false;
    held_ = 0;
    if (panel) panel->SetOn(false);
}

void ParentGate::RegisterType() {
    using G = ParentGate;
    sw::Register<G>("ParentGate", [](auto& t) {
        t.Field("panel", &G::panel);
        t.Field("okBtn", &G::okBtn);
        t.Field("ring", &G::ring);
        t.Field("holdSeconds", &G::holdSeconds);
        t.Method("HoldStart", &G::HoldStart);
        t.Method("Confirm", &G::Confirm);
        t.Method("Cancel", &G::Cancel);
    });
}

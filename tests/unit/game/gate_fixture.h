// A grown-ups' gate built in code for the tests of what stands behind it, and the grown-up who
// reads its question. Time must pass after it opens before an answer is taken.
#pragma once
#include <string>

#include "game/core/parent_gate.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace gatetest {

inline ParentGate* MakeGate() {
    auto& w = sw::World::Get();
    sw::Node* root = w.CreateObject("ParentGate");
    auto* gate = root->Add<ParentGate>();
    sw::Node* panel = w.CreateObject("Panel", root);
    panel->SetOn(false);
    gate->panel = panel;
    gate->question = w.CreateObject("Question", panel)->Add<sw::ui::Text>();
    for (int i = 0; i < 6; ++i) {
        sw::Node* a = w.CreateObject("Answer-" + std::to_string(i), panel);
        w.CreateObject("Label", a)->Add<sw::ui::Text>();
        gate->answers.emplace_back(a);
    }
    return gate;
}

// The place of the button showing n; -1 when none does.
inline int PlaceOf(const ParentGate& gate, int n) {
    for (std::size_t p = 0; p < gate.shown().size(); ++p)
        if (gate.shown()[p] == n) return static_cast<int>(p);
    return -1;
}

inline void Tap(ParentGate& gate, int place) {
    gate.Touch(place);
    gate.Pick(place);
}

inline void AnswerRight(ParentGate& gate) {
    Tap(gate, PlaceOf(gate, gate.expected()));
}

// A shown number that is not the answer.
inline void AnswerWrong(ParentGate& gate) {
    for (std::size_t p = 0; p < gate.shown().size(); ++p)
        if (gate.shown()[p] != 0 && gate.shown()[p] != gate.expected()) {
            Tap(gate, static_cast<int>(p));
            return;
        }
}

}  // namespace gatetest

/*
 * Two small links between a scene's games and its events: one asks for foods round by round, the
 * other runs its bindings once when a watched object shows. FeedingRounds keeps the current wish
 * in the manager's curFoodId, which NextRound reads back as the food just eaten.
 */
#include "game/minigames/activity_steps.h"

#include <algorithm>
#include <string>

#include "game/minigames/drag_and_drop.h"
#include "platform/core/random.h"
#include "platform/reflect/registry.h"

namespace {
using EM = ExtensionMethods;
}

void FeedingRounds::OnStart() {
    Want(0);
}

void FeedingRounds::Want(int foodId) {
    manager->curFoodId = foodId;
    if (!bubble) return;
    for (sw::Node* want : bubble->children())
        want->SetOn(want->name() == "Want-" + std::to_string(foodId));
    EM::popUp(bubble.get(), 0, 1, 0.5f);
}

void FeedingRounds::NextRound() {
    eaten.push_back(manager->curFoodId);
    // The last round hides the bubble and reports completion without choosing another food.
    if (++round >= rounds) {
        if (bubble) bubble->SetOn(false);
        sw::InvokeBindings(onDone);
        return;
    }
    std::vector<int> left;
    // No food is asked for twice: of four foods with 0 and 2 eaten, 1 and 3 remain.
    for (int f = 0; f < foods; ++f)
        if (std::find(eaten.begin(), eaten.end(), f) == eaten.end()) left.push_back(f);
    if (left.empty()) return;
    Want(left[static_cast<std::size_t>(sw::random::Range(0, static_cast<int>(left.size())))]);
}

void FeedingRounds::RegisterType() {
    sw::Register<FeedingRounds>("FeedingRounds", [](auto& t) {
        t.Field("manager", &FeedingRounds::manager);
        t.Field("bubble", &FeedingRounds::bubble);
        t.Field("rounds", &FeedingRounds::rounds);
        t.Field("foods", &FeedingRounds::foods);
        t.Field("onDone", &FeedingRounds::onDone);
        t.Method("NextRound", &FeedingRounds::NextRound);
    });
}

void WhenShown::OnFrame() {
    if (done) return;
    for (auto& w : watch)
        if (w && w->onInTree()) {
            // Set before the bindings run, so they cannot be triggered again.
            done = true;
            sw::InvokeBindings(onShown);
            return;
        }
}

void WhenShown::RegisterType() {
    sw::Register<WhenShown>("WhenShown", [](auto& t) {
        t.Field("watch", &WhenShown::watch);
        t.Field("onShown", &WhenShown::onShown);
    });
}

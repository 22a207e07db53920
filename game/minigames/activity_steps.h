// Small scene behaviours that give the activity games what the games leave to their scene:
// the wish of the feeding game, round by round, and the step that follows a shown object.
#pragma once
#include <vector>

#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/reflect/codec.h"

class SimpleDragManager;

// Picks the food the patient wants for each of `rounds` rounds and shows it in the thought
// bubble (its child "Want-<foodId>"). The first wish is food 0, the one the hint hand shows;
// later ones are drawn from the foods not eaten yet. NextRound is bound to the feeding game's
// completion event (a food eaten up); after the last round onDone is raised.
class FeedingRounds : public sw::Behaviour {
  public:
    static void RegisterType();
    void NextRound();

    sw::Ref<SimpleDragManager> manager;
    ObjectRef bubble;
    int rounds = 3;
    int foods = 6;
    std::vector<sw::Binding> onDone;

    int round = 0;
    std::vector<int> eaten;

  protected:
    void OnStart() override;

  private:
    void Want(int foodId);
};

// Raises onShown once, the first frame any of `watch` is shown (active in the hierarchy).
class WhenShown : public sw::Behaviour {
  public:
    static void RegisterType();

    ObjectRefs watch;
    std::vector<sw::Binding> onShown;

  protected:
    void OnFrame() override;

  private:
    bool done = false;
};

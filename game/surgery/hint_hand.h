// The hint hand of the level scenes: after a few seconds in which the child made no step, a hand
// shows the next one (the tool to take, the knife point to drag, the cut to tap, the stitch to
// rub). Any touch hides it, and the wait starts again.
#pragma once
#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"

class LevelBase;

class HintHand : public sw::Behaviour {
  public:
    static void RegisterType();

    ObjectRef hand;         // the pointing picture, fingertip at its top
    float idleSeconds = 5;  // without a step, before the hand shows
    std::string levelObject = "Level";

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    LevelBase* Level() const;
    void Show(bool on);

    float idle_ = 0;
    float shownFor_ = 0;
    const sw::Node* lastAt_ = nullptr;
    int lastTool_ = -2;
    bool lastTake_ = false;
    bool asked_ = false;
};

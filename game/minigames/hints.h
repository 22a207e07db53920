// What the hint hand shows a child who has not touched the screen for a while: the next thing
// to do, with the gesture that does it. Every activity game says what that is; the activity
// kit (activity_scene.h) asks the games of its scene, shows the answer and hides it at the
// next touch.
#pragma once
#include "game/core/extension_methods.h"

// A drag from `from` to `to`, or a tap on `from` when `to` is empty.
struct Hint {
    ObjectRef from;
    ObjectRef to;

    bool tap() const { return !to; }
    bool operator==(const Hint& o) const { return from == o.from && to == o.to; }
};

// Mixed into a game's behaviour, after sw::Behaviour.
class HintSource {
  public:
    virtual ~HintSource() = default;
    // The next thing to do, or false while there is nothing to do (the game has not started,
    // is busy, or is over).
    virtual bool NextHint(Hint& hint) = 0;
};

// A finger put on the object now would press it (or the control it sits in): nothing lies over
// it, it is shown and it takes the pointer. A hint only ever starts where a finger can.
bool Pressable(const sw::Node* obj);

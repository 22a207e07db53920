// A grown-up's check before a rewarded video: the panel asks to press and hold the dot for a
// few seconds; only then does its confirm button (GateOk) appear. A child tapping about does
// not hold one spot that long, and lifting the finger starts the count again. Closing the panel
// drops what was asked. With "parentGate": false in the ads settings it lets everything through
// at once (tests).
#pragma once
#include <functional>

#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"
#include "platform/ui/graphics.h"

class ParentGate : public sw::Behaviour {
  public:
    static void RegisterType();

    // Runs `then` once the grown-up confirmed (at once when the gate is off). A second ask
    // while one is open replaces the first.
    void Ask(std::function<void()> then);
    // The same through a scene's optional gate: a scene without one runs `then` at once.
    static void Ask(ParentGate* gate, std::function<void()> then);
    void HoldStart();  // pointer down on the dot
    void Confirm();    // GateOk
    void Cancel();     // the close button

    ObjectRef panel;
    ObjectRef okBtn;
    sw::Ref<sw::ui::Image> ring;  // fills while the dot is held
    float holdSeconds = 3.f;

    bool isOpen() const { return open_; }
    static bool Enabled();

  protected:
    void OnFrame() override;

  private:
    void close();
    std::function<void()> then_;
    bool open_ = false;
    bool holding_ = false;
    float held_ = 0;
};

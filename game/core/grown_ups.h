// The grown-ups' settings, behind the grown-ups' gate: opened from the settings panel's
// padlock button. "Start again" asks to be sure, then forgets the treated patients and the
// props unlocked by videos (progress.h) and starts the game again at Home. One panel lives for
// the whole run, in the resident scene on the "Dialog" layer; the back key closes it. While it
// is open the game holds still.
#pragma once
#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"

class GrownUps : public sw::Behaviour {
  public:
    static void RegisterType();

    // Through the gate; nothing happens without a panel in the run.
    static void Ask();
    static GrownUps* Current();
    static bool IsOpen();

    void Close();              // GrownUpsClose, the back key
    void StartAgain();         // asks to be sure
    void ConfirmStartAgain();  // StartAgainYes
    void KeepProgress();       // StartAgainNo

    ObjectRef panel;
    ObjectRef confirm;  // inside panel

    bool isOpen() const { return panel && panel->on(); }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void open();
    void close();
};

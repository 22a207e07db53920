// The grown-ups' choice of language, in the grown-ups' settings (behind the grown-ups' gate):
// every language of the text table, each in its own name, the one in use marked. A tap
// switches the game's texts at once and keeps the choice in the preferences ("language"), so
// the next start speaks it too; the panel stays open until it is closed (or the back key).
#pragma once
#include <string>

#include "game/core/extension_methods.h"
#include "platform/core/assets.h"
#include "platform/core/behaviour.h"

class LanguageChoice : public sw::Behaviour {
  public:
    static void RegisterType();

    // The panel that is open, if any (the back key closes it first).
    static LanguageChoice* OpenNow();

    void Open();                           // the grown-ups' settings' language button
    void Choose(const std::string& code);  // an entry
    void Close();                          // the close button, the back key

    ObjectRef panel;
    // The entry copied once per language beside it (named "Lang-<code>", its child "Label"
    // showing the name), the copies laid out in `columns` columns `step` apart.
    ObjectRef entry;
    int columns = 2;
    sw::Vec2 step{320, 90};
    sw::Sprite tile;    // an entry
    sw::Sprite chosen;  // the entry of the language in use

  protected:
    void OnCreate() override;

  private:
    void Mark();
};

// The grown-ups' choice of language: a button of the settings panel asks the grown-ups' gate,
// then shows every language of the text table, each in its own name, the one in use marked.
// A tap switches the game's texts at once and keeps the choice in the preferences ("language"),
// so the next start speaks it too; the panel stays open until it is closed.
#pragma once
#include <string>

#include "game/core/extension_methods.h"
#include "platform/core/assets.h"
#include "platform/core/behaviour.h"

class ParentGate;

class LanguageChoice : public sw::Behaviour {
  public:
    static void RegisterType();

    void Open();                        // the settings panel's button
    void Choose(const std::string& code);  // an entry
    void Close();                       // the close button

    sw::Ref<ParentGate> gate;  // none: the list opens at once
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

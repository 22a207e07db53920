// The activities room and what every activity scene shares with it: the room's controller,
// which opens an activity behind the theatre door, and the activity kit, which opens the door
// when an activity starts, leads back to the room and celebrates the activity's completion.
// How a scene uses them: game/minigames/README.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "game/minigames/hints.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/reflect/codec.h"

class SettingsManager;

// Behaviour of the "Activities" scene. Its buttons call OpenActivity with a scene name; the
// picture buttons under `grid` are laid out in rows of `columns`, in the order of the children.
class ActivitiesManager : public sw::Behaviour {
  public:
    static void RegisterType();
    void OpenActivity(const std::string& scene);
    void GoHome();
    void loadLevel();
    void Layout();

    ObjectRef Door;
    ObjectRef grid;
    int columns = 5;
    float cellWidth = 230;
    float cellHeight = 190;

  protected:
    void OnStart() override;

  private:
    sw::Routine PopButtons();
    sw::Ref<SettingsManager> settingMngr;
    std::string nextScene;
};

// On the root of the activity kit prefab (minigames/ActivityKit). Finds its parts by their
// names below the kit and the door by its name in the scene, so a scene needs no references.
//
// Until Begin its Shield takes every touch but the back button's, so nothing is played before
// the game has set itself up. From Begin on, a child who has not touched the screen for
// idleSeconds is shown the next thing to do (HintHand), asked of the games of the scene
// (HintSource) and only where a finger can start it; the next touch hides it again.
class ActivityScene : public sw::Behaviour {
  public:
    static void RegisterType();
    // Bound to the completion event of the scene's game: star burst, the level-finished cue
    // with the flower effect, and the big next button.
    void Celebrate();
    // BackBtn and NextBtn: back to the room behind the door.
    void GoBack();
    // Elsewhere behind the door (a house ad for another part of the game).
    void GoTo(const std::string& scene);
    void loadLevel();
    // Runs onBegin (the scene's own start of its game) and starts the hint between hintFrom
    // and hintTo when both are set.
    void Begin();

    std::string backScene = "Activities";
    std::vector<sw::Binding> onBegin;
    float beginDelay = 1;
    // For a game that shows no hint of its own at the start: the hand moves between these.
    ObjectRef hintFrom;
    ObjectRef hintTo;
    float idleSeconds = 5;
    bool celebrated = false;

    // What the hint hand shows now (for tests): the kit's own hint, if any.
    bool hinting() const { return hinting_; }
    const Hint& hintShown() const { return shown_; }

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void Cheer();
    bool FindHint(Hint& hint) const;
    void ShowHint(const Hint& hint);
    void HideHint();
    sw::Node* Hand() const;

    sw::Ref<SettingsManager> settingMngr;
    bool leaving = false;
    bool begun_ = false;
    bool hinting_ = false;
    Hint shown_;
    std::uint32_t presses_ = 0;
    double idleSince_ = 0;
    double nextLook_ = 0;
};

// The scene's settings panel, or none (a scene started on its own in a test).
sw::Ref<SettingsManager> FindSettingPanel();
// The soft "not here" of a drop that is refused, where the game has no sound of its own for it.
void PlayNotHere(SettingsManager* settings);

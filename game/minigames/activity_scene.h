// The activities room and what every activity scene shares with it: the room's controller,
// which opens an activity behind the theatre door, and the activity kit, which opens the door
// when an activity starts, leads back to the room and celebrates the activity's completion.
// How a scene uses them: game/minigames/README.md.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "game/minigames/hints.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/reflect/codec.h"

class SettingsManager;

// One tile of the activities room: the scene it opens and the picture on it.
struct Activity {
    std::string scene;
    sw::Sprite picture;
};

namespace sw {
SW_VALUE_CODEC(Activity, "activity {scene, picture}")
}

// Behaviour of the "Activities" scene. Every entry of `activities` gets a tile (prefab
// minigames/ActivityButton, "Game-<Scene>") under `grid`, which opens its scene. The tiles
// come in pages of `columns` x `rows`, each page laid out in rows left to right, top to
// bottom, centred on the grid; `prevPage` and `nextPage` turn the pages and show only where
// there is a page to turn to.
class ActivitiesManager : public sw::Behaviour {
  public:
    static void RegisterType();
    void OpenActivity(const std::string& scene);
    void GoHome();
    void loadLevel();
    void NextPage();
    void PrevPage();
    // Shows page p (clamped to the pages there are): its tiles laid out and popping in, the
    // arrows that lead somewhere.
    void ShowPage(int p);
    // Lays out the tiles of the page shown.
    void Layout();
    int page() const { return page_; }
    int pageCount() const;

    std::vector<Activity> activities;
    ObjectRef Door;
    ObjectRef grid;
    ObjectRef prevPage;
    ObjectRef nextPage;
    int columns = 5;
    int rows = 3;
    float cellWidth = 230;
    float cellHeight = 190;

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    sw::Routine PopButtons(std::vector<ObjectRef> tiles);
    int perPage() const { return std::max(1, columns * rows); }
    sw::Ref<SettingsManager> settingMngr;
    std::string nextScene;
    int page_ = 0;
    sw::RoutineId popping_{};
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

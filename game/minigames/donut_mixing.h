// The donut-mixing game: table items pop up in sets and go into the bowl one at a time, strictly
// in the order of their index (each item is named with its index when the scene starts). The
// hint hand shows the item asked for; an accepted item plays its pouring animation at the bowl,
// fades its contents in and plays its cue, and comes back to the table, deaf, once its
// animation time has passed. The mixing tool fades the earlier contents out and shows the
// dough. At a change of set the finished set shrinks away and the next one pops up; in custom
// mode CustomEvent is raised (the whisk choice panel) and the next set stays hidden until a
// whisk is chosen. After the last set the end buttons show and the level-finished cue plays.
#pragma once
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "game/minigames/hints.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/reflect/codec.h"

class SettingsManager;

class DonutMixing : public sw::Behaviour, public HintSource {
  public:
    static void RegisterType();

    void BeginDragItems(sw::Node* obj);
    void onDragItems();
    void DropItems();
    void hideObjAndShowPanel();
    void selectWhisk(int n);
    bool NextHint(Hint& hint) override;
    // Delayed calls by name.
    void InitLevel();
    void ShowNextItem();
    void resetTool();
    // The hint hand from the asked item to the bowl (again after a refused drop).
    void ShowHint();

    ObjectRefs TableItems;
    ObjectRefs BowlItems;
    ObjectRefs BowlItemsAnim;
    ObjectRefs DragItems;  // entries may be empty: the table item itself is dragged
    ObjectRef Bowl;
    ObjectRef HandArrow;
    ObjectRef MixPart;
    int MixingToolID = 5;
    std::vector<float> AnimTime;
    std::vector<int> ItemSeperator;
    std::string skipObjects;
    bool isOnStart = true;
    bool isCustomMode = false;
    std::vector<sw::Binding> CustomEvent;
    ObjectRef Panel;
    std::vector<sw::Sprite> whiskSpr;
    ObjectRef AD;
    ObjectRef moreBtn;
    ObjectRef nextBtn;

    // State; none of it is meant to be set in a scene file.
    ObjectRef curObj;
    int curDragID = 0;
    int askID = -1;  // -1: nothing is asked for (before the start, while an item pours)
    int endIndx = 0;
    int startIndx = 0;
    int setCount = 0;
    bool isSkipped = false;

    int nextItem() const { return curCount; }
    bool finished() const { return ended; }

    // The item whose picture the whisk choice sets.
    static constexpr int kWhiskItem = 5;

  protected:
    void OnStart() override;

  private:
    void arrive(int n);
    void changeSet();
    void endLevel();
    int itemCount() const { return static_cast<int>(TableItems.size()); }

    int curCount = 0;
    sw::Vec3 Pos;
    float dist = 0;
    float popSpeed = 1;
    bool dragging = false;
    bool ended = false;
    bool choosing = false;     // a change of set waits for the whisk choice
    int pouring = -1;          // the item whose animation is playing at the bowl
    std::vector<bool> poured;  // per item: its contents went into the bowl
    sw::Ref<SettingsManager> settingMngr;
};

void RegisterDonutTypes();

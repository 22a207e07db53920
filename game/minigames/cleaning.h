// Cleaning activities: tools dragged over dirt until the progress bar is full, one tool after
// another in a cleaning order (a string of decimal digits, each a tool index; a tool object is
// named with the decimal text of its index).
//
// CleaningManager runs a whole room: an optional sorting phase (items onto their areas), then
// the tools: tool 0 fades the dirt of dust1 and raises its drops, tool 1 wipes dust1, tools 6,
// 8 and 9 fill the dummy spots in. CleanControl cleans a character with its own order: tool 0
// rubs dust off (cleanId 0) or picks spots one by one (cleanId 5), a shampoo bottle dropped on
// its spot spreads six blobs that a finger rubs away. CleanToolControl is the same for a
// single tool that it sits on, ending through its completion event.
//
// The bar shows progress p as its local scale (p, 1, 1); a tool is done once p >= 0.98 and the
// bar goes back to (0.01, 1, 1). Amounts apply once per drag event.
#pragma once
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/core/extension_methods.h"
#include "game/minigames/hints.h"
#include "platform/anim/particles.h"
#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"

class SettingsManager;

using ParticleRef = sw::Ref<sw::anim::Particles>;

// Where an object in the hand goes back to. The first grab of an object records its place, so
// a grab during the glide back does not make a point of the glide its new home.
class HomePlaces {
  public:
    sw::Vec3 Grab(sw::Node* obj);
    // Glides back in a short move (a refused or ended drag) or snaps (an object put away).
    void Return(sw::Node* obj, bool glide);

  private:
    // Weak references: an object gone from the scene never lends its home to a newcomer.
    std::vector<std::pair<ObjectRef, sw::Vec3>> homes_;
};

class CleaningManager : public sw::Behaviour, public HintSource {
  public:
    static void RegisterType();
    bool NextHint(Hint& hint) override;

    // Sorting items.
    void beginDragItems(sw::Node* obj);
    void onDragItems();
    void EndDragItems();
    // Tools.
    void BeginClean(sw::Node* obj);
    void onDrag();
    void EndClean();
    void EnableObj(int n);
    void startCleaningProcess();

    ObjectRefs DragObjects;
    ObjectRefs DragHit;
    ObjectRefs DragEndObjs;
    std::string dragItemsSeperator;
    ObjectRef handArrow;
    ObjectRef dragItemPopup;
    ParticleRef StarParticle;
    ObjectRefs CleanObjects;
    std::string cleaningOrder;
    ObjectRefs CleanPopup;
    ObjectRefs cleanIconBtn;
    ObjectRef cleanObjPanel;
    std::vector<ParticleRef> CleanParticle;
    ObjectRefs dust1;
    ObjectRefs drops;
    ObjectRefs dummy;
    ObjectRef loader;
    ObjectRef bar;
    int soundStartIndex = 0;
    bool isDragObjAtStart = true;
    bool isPopupAvailable = false;
    bool isSelfStart = true;
    bool proceedToClean = true;
    bool isIconClean = false;
    std::vector<sw::Binding> onCompleteDragItem;
    std::vector<sw::Binding> onCompleteCleaning;

    ObjectRef curObj;
    int showerMode = 0;
    float dist = 0;
    std::deque<bool> rub;  // deque: a vector<bool> hands out no bool&

    float progress() const { return scaleVal; }
    int itemsPutAway() const { return dragCount; }

  protected:
    void OnStart() override;

  private:
    sw::Routine Settle(ObjectRefs spots, float done);
    void startGame();
    void checkSortingEnd();
    void enableNextIcon();
    void DeafIcons();
    void finishCheck();
    void nextTool();
    void setBar(float p);
    void showEffect(int id, bool on);

    sw::Vec3 Pos;
    float scaleVal = 0;
    int curID = 0;
    int dragCount = 0;
    int curDragID = 0;
    int curEndID = 0;
    int curBtn = 0;
    std::vector<int> tempArr;
    std::vector<int> tempArr2;
    int curStep = 0;
    int prevStep = 0;
    bool sortingDone_ = false;
    bool finished_ = false;
    bool sorting_ = false;   // the sorting phase is on
    bool cleaning_ = false;  // the cleaning phase has started
    int curIcon_ = -1;       // icon mode: the tool whose icon reacts now
    enum class InHand { None, Item, Tool };
    InHand inHand_ = InHand::None;
    SettingsManager* settingMngr = nullptr;
    HomePlaces homes_;
};

// What CleanControl and CleanToolControl share: the rubbing, the shampoo sequence, the pick
// tool and the finish check up to where the two differ.
class CleanBase : public sw::Behaviour, public HintSource {
  public:
    void BeginDragShamp(sw::Node* obj);
    void onDragShamp();
    void EndDragShamp();
    void onDragFinger();
    void EndDragZoom();

    ObjectRef hand;
    ObjectRef loader;
    ObjectRef bar;
    ObjectRef runObj;
    ObjectRef shamppastParent;
    ObjectRef animShamp;
    ObjectRefs dust;
    ObjectRefs shampPastes;
    ParticleRef rewP;
    int cleanId = 0;
    std::vector<sw::Binding> OnComplete;

    ObjectRef curObjHit;

    float progress() const { return scaleVal; }
    bool shampooRunning() const { return shampooRunning_; }

  protected:
    static void RegisterBase();

    void beginTool(sw::Node* tool);
    void dragTool();
    void endTool();
    // The tool is done: the steps both share, then finishTool for the rest.
    void finishCheck();
    void setBar(float p);

    // The hint for the tool in play (with its index): what it works on next.
    bool toolHint(sw::Node* tool, int id, Hint& hint) const;

    // The tool in the hand follows the finger; and it does its work.
    virtual bool inPlay(int id) const = 0;
    virtual bool canWork() const { return true; }
    virtual ParticleRef effect(int id) const = 0;
    virtual int soundFor(int id) const = 0;
    virtual sw::Node* touchPoint(int id) const = 0;
    virtual void finishTool() = 0;
    virtual void shampooEnded() = 0;

    int curID = 0;
    float dist = 0;
    float scaleVal = 0;
    sw::Vec3 Pos;
    ObjectRef curObj;
    SettingsManager* settingMngr = nullptr;
    // The blobs can be rubbed: from the end of the spreading to the end of the rubbing, so a
    // finger going on over leftover foam does not finish the tools that follow.
    bool fingerOn_ = false;

    bool shampooDone_ = false;  // spread to its end

  private:
    sw::Routine Settle(ObjectRefs spots, float done);
    sw::Routine ShampooAnim();
    void showEffect(bool on);
    bool shampooRunning_ = false;
    HomePlaces homes_;
};

class CleanControl : public CleanBase {
  public:
    static void RegisterType();
    bool NextHint(Hint& hint) override;

    void BeginDrag(sw::Node* obj);
    void onDrag();
    void EndDrag();
    void EnableObj(int n);
    void startCleaningProcess();

    ObjectRefs cleanObjs;
    std::string cleaningOrder;
    ObjectRefs cleanObjHit;
    std::vector<ParticleRef> cleanParticles;
    int soundStartIndex = 0;

    std::deque<bool> rub;

    int step() const { return curStep; }

  protected:
    void OnStart() override;
    bool inPlay(int id) const override;
    ParticleRef effect(int id) const override;
    int soundFor(int id) const override { return id + soundStartIndex; }
    sw::Node* touchPoint(int id) const override;
    void finishTool() override;
    void shampooEnded() override;

  private:
    int curStep = 0;
    std::vector<int> cleanOrderAry;
};

class CleanToolControl : public CleanBase {
  public:
    static void RegisterType();
    bool NextHint(Hint& hint) override;

    void BeginDrag();
    void onDrag();
    void EndDrag();

    ObjectRef cleanObjHit;
    ParticleRef cleanParticle;
    int soundIndex = 0;

  protected:
    void OnStart() override;
    bool inPlay(int) const override { return true; }
    bool canWork() const override { return !done_; }
    ParticleRef effect(int) const override { return cleanParticle; }
    int soundFor(int) const override { return soundIndex; }
    sw::Node* touchPoint(int) const override;
    void finishTool() override;
    void shampooEnded() override;

  private:
    // Finished once: a drag still going on after the end must not raise OnComplete again.
    bool done_ = false;
};

// The hint hand of a scene: gliding from one object to another, over and over, from the start
// of the scene or from Play, until Stop (bound to the first grab).
class HintPath : public sw::Behaviour {
  public:
    static void RegisterType();
    void Play();
    void Stop();

    ObjectRef hand;
    ObjectRef from;
    ObjectRef to;
    float time = 1.5f;
    bool playOnStart = true;

  protected:
    void OnStart() override;
};

// One step of a scene leading to the next: shows and hides objects when its event comes.
class StepReveal : public sw::Behaviour {
  public:
    static void RegisterType();
    void Run();

    ObjectRefs show;
    ObjectRefs hide;
};

// What is left on the spots when a tool is done, fading to `done` (0: clean, 1: shining) over a
// short while, frame by frame; a spot something else changes meanwhile is left alone.
struct SettlingSpots {
    SettlingSpots(ObjectRefs spots, float done);
    // False once the fade is over.
    bool Step(float dt);

    ObjectRefs spots;
    float done;
    float t = 0;
    std::vector<float> from, last;
};

// The digits of a cleaning order or a separator string; anything else is a scene error.
std::vector<int> Digits(const std::string& s);
// The tool index a tool object's name holds ("6").
int ToolIndex(const std::string& name);

void RegisterCleaningTypes();

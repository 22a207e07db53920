// The put-it-where-it-belongs games. The shared pattern: a drag remembers the dragged object
// and where it started and hides the hint hand; every drag event puts the object (or its
// floating copy) under the finger; the end of the drag accepts the drop only when the distance
// to the allowed target is strictly below the threshold. An accepted drop hides the item,
// shows its placed form, bursts a particle effect and plays the reveal cue; a refused one
// moves the item back to where the drag began, in 0.3 s so that a child sees it go home.
//
//   DragAndDropManager          items straight onto their own areas (distance < 2)
//   DragAndDropWithToolManager  a tool catches an item (< 0.5) and carries it to one drop
//                               area (< 1.5); the placed twins fill up in order
//   DragToolManager             the same game driven by the tool's ObjManager; ends with
//                               NextStep
//   SimpleDragManager           a floating copy follows the finger onto the item's target, a
//                               free slot of its group, the model or the mouth; or the object
//                               itself onto the model
#pragma once
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "game/minigames/hints.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/reflect/codec.h"

class SettingsManager;
class ObjManager;
namespace sw::anim {
class Particles;
}

using ParticleRef = sw::Ref<sw::anim::Particles>;

// The group number of each of `count` items when the group sizes are laid out over the items
// in order: item i is in group s once i has reached the total of the sizes before s. Items
// beyond the last group stay in it.
std::vector<int> GroupsBySize(const std::vector<int>& sizes, int count);
// "DragObjects-3-7" → piece 1 is 3, piece 2 is 7. A missing or non-numeric piece throws.
int NamePiece(const std::string& name, int piece);
// The same without throwing: false for a name that has no such numbered piece.
bool TryNamePiece(const std::string& name, int piece, int& value);

class DragAndDropManager : public sw::Behaviour, public HintSource {
  public:
    static void RegisterType();
    void startSetup();
    void InitDragFunction();
    void beginDragItems(sw::Node* obj);
    void onDragItems();
    void EndDragItems();
    // Lets input through again after a freeze (bound by the scene; nothing here calls it).
    void Unfreeze();
    bool NextHint(Hint& hint) override;

    ObjectRefs DragObjects;
    ObjectRefs DragHit;
    ObjectRefs DragEndObjects;
    std::vector<std::string> ItemSeparator;
    ObjectRef HandArrow;
    int handStartObj = 0;
    ObjectRef dragPopup;
    ObjectRef OuterParent;
    ObjectRef InnerParent;
    ParticleRef StarParticle;
    std::string LevelName;
    bool DragOnStart = true;
    bool EndObjectVisible = true;
    bool hideEndObjects = true;
    bool TutorialMode = true;
    bool CustomEndMode = false;
    bool isFreezeMode = false;
    bool isFreeze = false;
    std::vector<sw::Binding> onCompleteDrag;
    // With DragOnStart false: what the child taps to start the game (shown as the hint).
    ObjectRef startHint;

    int TotalDragItems = 0;
    int RemainingItems = 0;
    int CompletedItems = 0;
    int curStep = 0;
    int prevStep = 0;
    std::vector<int> tempArr;

    // The placed twin shown last, by any instance.
    static inline ObjectRef curEndObj;

  protected:
    void OnStart() override;

  private:
    sw::Ref<SettingsManager> settingMngr;
    int freezeCount = 1;
    int curFreezeCount = 0;
    int curDragID = 0;
    int CurEndID = 0;
    ObjectRef curObj;
    sw::Vec3 Pos{};
    // Named and counted: before that the items have no names to read and no count to join.
    bool setUp_ = false;
    bool dragOn_ = false;
};

// Pops up the placed twin after every accepted drop of a DragAndDropManager in freeze mode and
// lets input through again once the pop-up has run (`popTime` seconds).
class PlacedTwinPopup : public sw::Behaviour {
  public:
    static void RegisterType();
    void Release();

    sw::Ref<DragAndDropManager> manager;
    float popTime = 0.6f;

  protected:
    void OnFrame() override;

  private:
    bool waiting = false;
};

class DragAndDropWithToolManager : public sw::Behaviour, public HintSource {
  public:
    static void RegisterType();
    void beginDragTool(sw::Node* obj);
    void onDragTool();
    void EndDragTool();
    bool NextHint(Hint& hint) override;

    ObjectRefs DragObjects;
    ObjectRefs DragHit;
    ObjectRefs DragEndObjects;
    ObjectRef DragTool;
    ObjectRef hitObjOnTool;
    ObjectRef HandArrow;
    int handStartObj = 0;
    ParticleRef StarParticle;
    std::vector<std::string> ItemSeparator;
    bool DragOnStart = true;
    bool hideEndObjects = true;
    bool TutorialMode = true;
    std::vector<sw::Binding> onCompleteDrag;

    int TotalDragItems = 0;
    int RemainingItems = 0;
    int CompletedItems = 0;
    std::vector<int> tempArr;
    bool isCatched = false;

  protected:
    void OnStart() override;

  private:
    sw::Ref<SettingsManager> settingMngr;
    bool isFirst = false;
    sw::Sprite curSpr;
    ObjectRef curObj;
    sw::Vec3 Pos{};
    float dist = 0;
};

class DragToolManager : public sw::Behaviour, public HintSource {
  public:
    static void RegisterType();
    void ToolBeginDrag();
    void ToolDrag();
    void ToolEndDrag();
    bool NextHint(Hint& hint) override;

    sw::Ref<SettingsManager> settingsMngr;
    ObjectRef hand;
    ObjectRef dropPos;
    sw::Ref<ObjManager> dragToolMngr;
    ParticleRef rewP;
    ObjectRefs items;
    ObjectRefs endItems;
    std::vector<sw::Binding> NextStep;

    int curStep = 0;
    bool isCatched = false;

  protected:
    void OnStart() override;

  private:
    float dist = 0;
    bool isFirst = false;
    sw::Vec3 pos{};
    sw::Sprite curSpr;
    ObjectRef curObj;
    ObjectRef hitObj;
};

class SimpleDragManager : public sw::Behaviour, public HintSource {
  public:
    static void RegisterType();
    void StartDrag();
    void BeginDrag(sw::Node* obj);
    void BeginDragGroup(sw::Node* obj);
    void Drag();
    void EndDrag();
    void EndDragGroup();
    void EndDragModel();
    void EndDragFeed();
    void FeedEndCheck();
    void BeginDragObj(sw::Node* obj);
    void DragObj();
    void EndDragModelObj();
    // End of the floating copy's way home after a refused drop.
    void ReturnDone();
    bool NextHint(Hint& hint) override;

    sw::Ref<SettingsManager> settingMngr;
    ObjectRef hand;
    ObjectRef runObj;
    ObjectRef dragObjsParent;
    ObjectRef dragObjsEndparent;
    ObjectRef model;
    ObjectRef mouth;
    ObjectRef animFood;
    ParticleRef rewP;
    float hitValue = 1;
    ObjectRefs endObjs;
    ObjectRefs group0EndObjs, group1EndObjs, group2EndObjs, group3EndObjs;
    int curFoodId = 0;
    std::vector<sw::Binding> OnComplete;

    ObjectRefs dragObjs;
    std::vector<bool> isGroup0ObjPlaced, isGroup1ObjPlaced, isGroup2ObjPlaced, isGroup3ObjPlaced;
    int charID = 0;
    bool isEating = false;
    int count = 0;

  protected:
    void OnStart() override;

  private:
    // Which drop the scene's items are bound to, as its configuration tells: the mouth
    // (EndDragFeed), the object itself onto the model (dragObjsEndparent, EndDragModelObj),
    // the model (EndDragModel), else the copies onto their targets and slots.
    enum class Variant { Feed, Object, Model, Copy };
    Variant variant() const;
    bool hintFor(sw::Node* item, Hint& hint);
    bool worn(const sw::Node* obj) const;

    ObjectRefs& groupSlots(int g);
    std::vector<bool>& groupTaken(int g);
    void BeginCopy(sw::Node* obj);
    void Refuse();
    void Count();
    void End();
    int TotalTargets();
    void Burst(sw::Node* at);

    int curId = 0;
    int curGId = 0;
    int dragObjsCount = 0;
    float dist = 0;
    sw::Vec3 startPos{};
    sw::Sprite curSpr;
    ObjectRef curObj;
    ObjectRefs curGroupEndObjs;
    std::vector<bool> isCurGroupObjPlaced;
    ObjectRef returning;  // the item whose copy is on its way home
    ObjectRef goingHome;  // object variant: the object on its way home
    ObjectRefs worn_;     // object variant: the objects put on the model
    // The game is played from StartDrag on, and once: items touched before it are not taken,
    // and a second start would show again what was placed while keeping the count.
    bool playing_ = false;
    bool ended_ = false;
};

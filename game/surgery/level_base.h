// What the five surgery level scripts share: the editor fields every level scene sets (what
// each tool makes draggable among them), the stitch fill tables, and the tool handler families
// (knife, stitching, welding, wiping, ice, fat) with the wrong-attempt count, the zoom pop-up
// and the end of a process. A level derives from LevelBase, keeps its own per-cut flags and
// counters, and answers the hooks below; the handlers bound in the scene are the ones declared
// here.
//
// Tools: 0 knife, 1 needle, 2 welder, 3 cotton, 4 ice, 5 fat remover, 6 tweezers.
// Drag ids (game/core/drag_id.h): a dragged object is named word-id ("dust-3"); knife points of
// levels with several lines add the line number ("point-0-1": id 0, line 1).
//
// Registering a level:
//   void Level1::RegisterType() {
//       LevelBase::RegisterBase();
//       sw::Register<Level1>("Level1", [](auto& t) {
//           t.template Base<LevelBase>();
//           t.Field("wound", &Level1::wound);   // the level's own fields
//       });
//   }
// The shared fields and operations are then found on Level1 through its base.
#pragma once
#include <string>
#include <vector>

#include "framework/loading/scene_switch.h"
#include "game/core/drag_id.h"
#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/reflect/codec.h"

class SettingsManager;
class HeartMonitor;
class GoodBad;
class HelpControl;
namespace sw::anim {
class Particles;
}

using FillTable = std::vector<float>;

// What a tool makes draggable in one process: entries of the level's own lists, written in the
// level scene as
//   "targets": [{"process": 0, "tool": 0, "take": ["knife0Points", "knifeBtn"]},
//               {"process": 0, "tool": 1, "take": ["cuts 0-2"]}, ...]
// A take names a list of the level, alone (all of it: a single object is a list of one) or with
// one entry or a range of them ("cuts 9", "cuts 0-2"). Entries the scene leaves empty (a cut
// without fat) are left out; a tool with no entry for the process makes nothing draggable.
struct ToolTargets {
    struct Take {
        std::string list;
        int first = -1;  // -1: the whole list
        int last = -1;
    };
    int process = 0;
    int tool = 0;
    std::vector<Take> take;
};

namespace sw {
SW_VALUE_CODEC(ToolTargets, "tool targets {process, tool, take}")
}

// The next step a child can take, for the hint hand: take a tool (at = its button), tap a cut,
// rub a stitch, cover, fat or bruise, or drag a knife point onto its partner (at → to).
struct StepHint {
    enum class Kind { Tap, Rub, Drag };
    Kind kind = Kind::Tap;
    sw::Node* at = nullptr;
    sw::Node* to = nullptr;
    int tool = -1;
    bool takeTool = false;  // the tool is not in hand yet: `at` is its button
};

// Stitch fill tables: entry i is the fill after i stitches; a cut is done at the last entry.
extern const FillTable kTenStepFill;    // done after 9 stitches
extern const FillTable kThirteenStepA;  // done after 12
extern const FillTable kThirteenStepB;  // done after 12

class LevelBase : public sw::Behaviour {
  public:
    // Registers the shared fields and operations once (safe to call from every level).
    static void RegisterBase();

    // The step the hint hand shows now; false when there is none to show (a pop-up whose work
    // the hand does not know, the process over).
    bool NextStep(StepHint& out);
    // True once after a step out of order asked for the hand at once (the hint hand asks).
    bool TakeHintRequest();

    // Bound operations (scene input and calls by name).
    void EnableTool(int n);
    void beginDragKnife(sw::Node* obj);
    void dragKnife();
    void endDragKnife();
    void stichCut(int n);
    void beginweldDrag(sw::Node* obj);
    void dragWeld();
    void dropWeld();
    void beginWipeDust(sw::Node* obj);
    void dragWipeDust();
    void dropWipeDust();
    void beginDragWound();
    void dragWound();
    void dropWound();
    void beginFatTool(sw::Node* obj);
    void dragFatTool();
    void dropFatTool();
    // The pop-up opens showing currentPopup(); it closes once (a second close does nothing).
    // Level 5 has its own closing rule and overrides closePopup.
    virtual void openProcess1Popup();
    virtual void closePopup();
    void loadLevel();

    // Editor fields shared by every level.
    std::vector<ToolTargets> targets;
    ObjectRefs processPanel;
    ObjectRefs toolHighLight;
    ObjectRefs knife0Points;
    ObjectRef knifeBtn;
    ObjectRef knife;
    sw::Ref<sw::anim::Particles> bloodPart;
    ObjectRefs cuts;
    ObjectRefs stiches;
    ObjectRefs cutHide;
    ObjectRefs dust;
    ObjectRefs fat;
    ObjectRef weld;
    ObjectRef cotton;
    ObjectRef ice;
    ObjectRef fatTool;
    sw::Ref<sw::anim::Particles> cottonPart;
    ObjectRef Door;
    sw::Ref<GoodBad> goodbad;
    sw::Ref<HeartMonitor> heart;
    sw::Ref<HelpControl> help;
    sw::Ref<Tarnvale::HouseAds::Api::SwitchScene> sceneSwitch;

    // Exposed for tests and for the levels built on this class.
    int processNo = 0;
    int curTool = -1;
    int curDragID = 0;
    int knifeID = 0;  // knife line of the current knife drag (third piece of the point's name)
    ObjectRef curObj;
    sw::Vec3 Pos{};
    float dist = 0;
    float fadeSpeed = 0.009f;
    int badCount = 0;
    bool isPopClosed = false;

  protected:
    void OnStart() override;

    // First slot in CommonManager::processFinished of the patient operated on in this scene,
    // from the roster (the chosen patient when this is their scene).
    int firstSlot() const;

    // ---- Hooks every level answers -----------------------------------------------------
    // Per-cut state, by cut number (the level decides how it stores it).
    virtual bool& stiched(int n) = 0;
    virtual bool& welded(int n) = 0;
    virtual bool& wiped(int n) = 0;
    virtual int& stichCounter(int n) = 0;
    virtual const FillTable& fillTable(int n) const = 0;
    // The targets tool n makes draggable in the current process (empty for none): the scene's
    // `targets`, in their order.
    virtual ObjectRefs toolTargets(int n);
    // The level's list a take names ("cuts"; "knifeBtn" as a list of one). The default knows
    // the lists every level has; a level adds its own and hands the rest on. Throws
    // std::invalid_argument for a list the level does not have.
    virtual ObjectRefs targetList(const std::string& name);
    // Whether this process is the level's knife process.
    virtual bool isKnifeProcess() const = 0;
    // Whether knife line k is cut; and the cut itself once its points met (see knifeCut()).
    virtual bool& lineCut(int k) = 0;
    virtual void cutLine(int k) = 0;
    // The zoom pop-up panel shown by openProcess1Popup and hidden by closePopup.
    virtual sw::Node* currentPopup() = 0;
    // The bruise being treated (or nullptr for none) and its healed flag.
    virtual sw::Node* woundAt(int i) = 0;
    virtual bool& healed(int i) = 0;

    // ---- Hooks with a default ------------------------------------------------------------
    // Return false to stop EnableTool(n) before anything changes (default: go on).
    virtual bool beforeEnableTool(int n);
    // After the targets of tool n are made draggable (guides and the like).
    virtual void afterEnableTool(int n);
    // Everything EnableTool makes not draggable first (default: the targets of every tool).
    virtual ObjectRefs allTargets();
    // A step of the level's own family the hint hand shows before the shared ones (default:
    // none). Returning true with out.at empty means: no hint now (the level shows its own).
    virtual bool levelStep(StepHint& out, sw::Node* openPopup);
    // The dashed picture of knife line k while the level offers it (default: none).
    virtual sw::Node* linePicture(int k);
    // The two points of knife line k (default knife0Points).
    virtual const ObjectRefs& knifeLine(int k);
    // The id of a knife handle that stays put while the knife picture follows (Level 5: 99).
    virtual int knifeHandleId() const;
    // Measures line knifeID at a knife release (default: the distance between its points).
    virtual float knifeDistance();
    // Whether stichCut(n) goes on (default: the needle is held and n is a cut of this level).
    virtual bool canStitch(int n);
    // Cue before showing the stitch picture (default: after).
    virtual bool cueBeforeShow(int n) const;
    // Called first by every input that is about to change cut n or bruise i (guides).
    virtual void onCutChanging(int n);
    virtual void onWoundChanging(int i);
    // Completion of a step; the defaults give the good mark, overrides call them for it.
    virtual void onStitched(int n);
    virtual void onWelded(int n);
    virtual void onWiped(int n);
    virtual void onHealed(int i);
    virtual void onFatCleared(int n);
    // The bruise the ice works on (default 0; −1 for none).
    virtual int woundIndex() const;
    // Fat family (levels with fat): the cleared flag, whether fat n may be reduced now, and
    // one reduction step returning true once the fat is gone (default: by opacity).
    virtual bool& cleared(int n);
    virtual bool canReduceFat(int n);
    virtual bool reduceFat(int n);
    // Releases: the level's end checks and pop-up scheduling (default nothing).
    virtual void afterWipeRelease();
    virtual void afterWoundRelease();
    virtual void afterFatRelease();
    // Pop-up extras: after it is shown; before and after the shared close steps.
    virtual void onPopupOpened();
    virtual void beforeClosePopup();
    virtual void afterClosePopup();
    // Level start extras, after the panel of the process is shown.
    virtual void onLevelStart();

    // ---- Helpers for the levels ----------------------------------------------------------
    // The shared steps after a knife line is cut: "openProcess1Popup" in 1 s, the knife points
    // of knife0Points and knifeBtn not draggable, the tool put down, cue 4.
    void knifeCut();
    // Hides the highlight of the held tool, if any.
    void hideToolHighlight();
    // A wrong attempt: three are counted, the fourth gives a bad mark and starts again.
    void countWrongAttempt();
    // Writes "Finished" and ends the process (slot, monitor values, door, "loadLevel").
    void finishProcess();
    void setprocessEnd();
    // Parses curDragID (and knifeID where the name has a third piece) from a drag object.
    void parseDragIds(sw::Node* obj);
    // Entries first..last (inclusive) of a scene array, checked.
    static ObjectRefs Slice(const ObjectRefs& from, int first, int last);

    // The hand at once, on the step of that tool.
    void requestHint(int tool);
    void sparkleAt(sw::Node* at);

    sw::Ref<SettingsManager> settingsMngr;

  private:
    sw::Ref<sw::anim::Particles> sparkle_;
    int hintTool_ = -1;
    bool hintAsked_ = false;
    float weldPhase_ = 0;
};

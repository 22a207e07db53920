/*
 * Runs a patient's two processes and the guide pictures that lead through them. The base level
 * asks for cuts by number, and small lookup overrides turn the number into this level's named
 * flags, counters and objects. When a cut moves on, a stage counter for that process is set and
 * the next guide picture shown; taking a tool then compares the tool with that counter to choose
 * the picture after it. Releases decide when the pop-up closes and when the process ends.
 */
#include "game/surgery/level1.h"

#include "game/core/settings_manager.h"
#include "game/surgery/heart_monitor.h"
#include "game/surgery/level_constants.h"
#include "platform/core/guard.h"
#include "platform/reflect/registry.h"

using EM = ExtensionMethods;
using namespace surgery;

namespace {
// Panel numbers for help->changePanel: 2 is chosen as soon as the skin is cut, 0 once the pop-up
// has closed.
constexpr int kPopupHelp = 2;
constexpr int kOutsideHelp = 0;
}  // namespace

// Looks the cut up in a table of member pointers and returns a reference, so a caller can set the
// flag as well as read it. Cuts count from 0 and the flag names from 1: cut 3 is isStich4.
bool& Level1::stiched(int n) {
    static constexpr bool Level1::*flags[] = {&Level1::isStich1, &Level1::isStich2,
                                              &Level1::isStich3, &Level1::isStich4,
                                              &Level1::isStich5};
    return this->*sw::At(flags, n);
}

bool& Level1::welded(int n) {
    static constexpr bool Level1::*flags[] = {&Level1::isWeld1, &Level1::isWeld2, &Level1::isWeld3,
                                              &Level1::isWeld4, &Level1::isWeld5};
    return this->*sw::At(flags, n);
}

bool& Level1::wiped(int n) {
    static constexpr bool Level1::*flags[] = {&Level1::isDust1, &Level1::isDust2, &Level1::isDust3,
                                              &Level1::isDust4, &Level1::isDust5};
    return this->*sw::At(flags, n);
}

// Cut 3 gets the same int as cut 0, and cut 4 the same as cut 1; the cuts that share belong to
// different processes.
int& Level1::stichCounter(int n) {
    static constexpr int Level1::*counters[] = {&Level1::stichCount1, &Level1::stichCount2,
                                                &Level1::stichCount3, &Level1::stichCount1,
                                                &Level1::stichCount2};
    return this->*sw::At(counters, n);
}

// Cut 2, the one outside the pop-up, fills from its own table.
const FillTable& Level1::fillTable(int n) const {
    return n == 2 ? stich3Count : stich1Count;
}

// There is a single bruise here, so it is wrapped into a list of one.
ObjectRefs Level1::targetList(const std::string& name) {
    return name == "wound" ? ObjectRefs{wound} : LevelBase::targetList(name);
}

void Level1::cutLine(int) {
    isCut = true;
    EM::VisibleObj(cut1.get(), true);
    EM::VisibleObj(line1.get(), false);
    knifeCut();
    help->changePanel(kPopupHelp);
    // "Drag one dot onto the other" is done with: the pop-up's own guide follows it.
    showGuide1(-1);
}

// Guides ---------------------------------------------------------------------------------------

namespace {
// -1 hides the frame too; any other step shows its picture alone.
void ShowGuideStep(const ObjectRefs& guides, const ObjectRef& box, int n) {
    // All pictures go off first, so a change of step cannot leave two showing. The lookup is
    // skipped for -1, which is no position in the list.
    EM::VisibleObj(guides, false);
    if (n != -1) EM::VisibleObj(sw::At(guides, n).get(), true);
    EM::VisibleObj(box.get(), n != -1);
}
}  // namespace

// Does nothing outside process 0, so the hooks may call it without checking which process runs.
void Level1::showGuide1(int n) {
    if (processNo == 0) ShowGuideStep(guide1, guideBox, n);
}

void Level1::showGuide2(int n) {
    if (processNo == 1) ShowGuideStep(guide2, guideBox2, n);
}

// Both calls are made whatever the process; the checks inside let through only the one that fits
// processNo.
void Level1::onLevelStart() {
    showGuide1(guide1Count);
    showGuide2(0);
}

// Tools ----------------------------------------------------------------------------------------

bool Level1::beforeEnableTool(int n) {
    // Process 1 returns before the hide, so a tool taken out of turn there leaves the current
    // picture up. In process 0 the picture goes even when the answer is false.
    if (processNo != 0) return true;
    showGuide1(-1);
    return n != 4;  // the ice has nothing to treat in process 0
}

// In process 0 a tool brings up a picture only at the stages that wait for it. Tool 1 at stage 1
// shows step 2, and at stage 4, for cut 2, step 8; at another stage the guide stays hidden.
void Level1::afterEnableTool(int n) {
    if (processNo == 0) {
        switch (n) {
            case 0:
                if (guide1Count == 0) showGuide1(13);
                break;
            case 1:
                if (guide1Count == 4)
                    showGuide1(8);
                else if (guide1Count == 1)
                    showGuide1(2);
                break;
            case 2:
                if (guide1Count == 5)
                    showGuide1(10);
                else if (guide1Count == 2)
                    showGuide1(4);
                break;
            case 3:
                if (guide1Count == 6)
                    showGuide1(12);
                else if (guide1Count == 3)
                    showGuide1(6);
                break;
            default:
                break;
        }
        return;
    }
    // Process 1: each tool's guide step comes in turn.
    if (n >= 1 && n <= 4 && guide2Count == n - 1) showGuide2(2 * n - 1);
}

// Progress -------------------------------------------------------------------------------------

void Level1::onCutChanging(int n) {
    // Cuts 0 to 2 belong to process 0, cuts 3 and 4 to process 1.
    if (n <= 2)
        showGuide1(-1);
    else
        showGuide2(-1);
}

void Level1::onWoundChanging(int) {
    showGuide2(-1);
}

// Cuts 0 and 1 may be stitched in either order: the stage moves on only when both flags are set,
// and they are read after the base call. Cut 2 moves it alone.
void Level1::onStitched(int n) {
    if (n == 1) settingsMngr->PlayAtOnce(kStitchCue);
    LevelBase::onStitched(n);
    if ((n == 0 || n == 1) && isStich1 && isStich2) {
        guide1Count = 2;
        showGuide1(3);
    } else if (n == 2) {
        guide1Count = 5;
        showGuide1(9);
    } else if ((n == 3 || n == 4) && isStich4 && isStich5) {
        guide2Count = 1;
        showGuide2(2);
    }
}

void Level1::onWelded(int n) {
    LevelBase::onWelded(n);
    if ((n == 0 || n == 1) && isWeld1 && isWeld2) {
        guide1Count = 3;
        showGuide1(5);
    } else if (n == 2) {
        guide1Count = 6;
        showGuide1(11);
    } else if ((n == 3 || n == 4) && isWeld4 && isWeld5) {
        guide2Count = 2;
        showGuide2(4);
    }
}

// Only the pair of process 1 moves a guide here. For cuts 0 and 1 the next picture waits for
// beforeClosePopup, and wiping cut 2 ends process 0.
void Level1::onWiped(int n) {
    LevelBase::onWiped(n);
    if ((n == 3 || n == 4) && isDust4 && isDust5) {
        guide2Count = 3;
        showGuide2(6);
    }
}

void Level1::afterWipeRelease() {
    if (processNo == 1) {
        checkEnd();
        return;
    }
    if (isDust1 && isDust2) CallLater("closePopup", kPopupDelay);
    if (isDust3) finishProcess();
}

void Level1::afterWoundRelease() {
    if (processNo == 1) checkEnd();
}

// Reached from wipe and bruise releases alike, so the process ends whichever job is finished last.
void Level1::checkEnd() {
    if (isWoundHealed && isDust4 && isDust5) finishProcess();
}

// Pop-up ---------------------------------------------------------------------------------------

void Level1::onPopupOpened() {
    guide1Count = 1;
    showGuide1(1);
}

// Stage 4 opens the second round, for cut 2, and needs both pop-up cuts wiped; a close before that
// leaves the stage as it was.
void Level1::beforeClosePopup() {
    if (isDust1 && isDust2) {
        guide1Count = 4;
        showGuide1(7);
    }
}

void Level1::afterClosePopup() {
    help->changePanel(kOutsideHelp);
}

void Level1::RegisterType() {
    LevelBase::RegisterBase();
    sw::Register<Level1>("Level1", [](auto& t) {
        t.template Base<LevelBase>();
        t.Field("wound", &Level1::wound);
        t.Field("cut1", &Level1::cut1);
        t.Field("line1", &Level1::line1);
        t.Field("process1Pop", &Level1::process1Pop);
        t.Field("guide1", &Level1::guide1);
        t.Field("guide2", &Level1::guide2);
        t.Field("guideBox", &Level1::guideBox);
        t.Field("guideBox2", &Level1::guideBox2);
    });
}

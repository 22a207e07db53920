/*
 * Runs a patient with two knife lines in process 1 and glass to pick out with tweezers. Cutting a
 * line opens a pop-up after a delay, and wiping the cuts inside closes it. Closing marks the line
 * finished and frees its big cut, and wiping that cut brings back the line still to be done.
 * knifeID links these steps, so it must keep naming the same line until the pop-up has closed. The
 * other processes end once their cuts and their bruise are done.
 */
#include "game/surgery/level4.h"

#include "game/core/settings_manager.h"
#include "game/surgery/level_constants.h"
#include "platform/core/guard.h"
#include "platform/reflect/registry.h"

using EM = ExtensionMethods;
using namespace surgery;

namespace {

constexpr float kPlateReach = 3.f;
constexpr int kLineCount = 2;

}  // namespace

void Level4::onLevelStart() {
    // This sizes isCleaned and sets it all to false, so it has to run before the loop that marks
    // cuts.
    CutArrayLevel::onLevelStart();
    isGlass.assign(glass.size(), false);
    // An empty slot in the scene counts as done from the start: a missing glass as already taken
    // out, a missing fat as already cleared.
    for (std::size_t i = 0; i < glass.size(); ++i) isGlass[i] = !glass[i];
    for (std::size_t i = 0; i < fat.size(); ++i)
        if (!fat[i]) sw::At(isCleaned, static_cast<long>(i)) = true;
}

ObjectRefs Level4::targetList(const std::string& name) {
    if (name == "knife1Points") return knife1Points;
    if (name == "glass") return glass;
    return CutArrayLevel::targetList(name);
}

// Processes 2 and 3 take the bruise named by the drag; process 1 has none.
int Level4::woundIndex() const {
    if (processNo == 0) return 0;
    return processNo == 1 ? -1 : woundID;
}

// Knife lines --------------------------------------------------------------------------------

const ObjectRefs& Level4::knifeLine(int k) {
    return k == 1 ? knife1Points : knife0Points;
}

// The knife handle names no line: its release measures the line of the last point dragged.
float Level4::knifeDistance() {
    return knifeID == 0 || knifeID == 1 ? CutArrayLevel::knifeDistance() : dist;
}

void Level4::cutLine(int k) {
    lineCut(k) = true;
    EM::VisibleObj(sw::At(bigCuts, k).get(), true);
    EM::VisibleObj(sw::At(Lines, k).get(), false);
    // The pop-up opens by name after the delay, while the rest of this method takes effect at
    // once.
    CallLater("openProcess1Popup", kPopupDelay);
    settingsMngr->PlayAtOnce(kKnifeCue);
    // Unfinished lines lose their drag. A line is marked finished in beforeClosePopup, not here.
    if (isClosed)
        for (int line = 0; line < kLineCount; ++line)
            if (!sw::At(knifeFinished, line)) EM::EnableDrag(knifeLine(line), false);
    // The knife is put away: its button cannot be dragged, the highlight goes and no tool stays
    // chosen.
    EM::EnableDrag(knifeBtn.get(), false);
    hideToolHighlight();
    curTool = -1;
}

void Level4::onPopupOpened() {
    isPopClosed = false;
}

void Level4::beforeClosePopup() {
    sw::At(knifeFinished, knifeID) = true;
}

void Level4::afterClosePopup() {
    cleared(knifeID == 0 ? 8 : 9) = true;
    EM::VisibleObj(Lines, false);
}

// Tweezers -----------------------------------------------------------------------------------

void Level4::beginGlass(sw::Node* obj) {
    // The piece turns transparent but is not switched off, so dropGlass can bring it back with
    // alpha 1 after a miss.
    EM::setAlpha(obj, 0);
    parseDragIds(obj);
    // Placed at once, so a press without a move is judged where the finger is.
    EM::getMousePosition(pluck.get());
    EM::VisibleObj(pluck.get(), true);
    EM::Play(plate.get(), "PlateIn", true);
    curObj = obj;
}

void Level4::dragGlass() {
    EM::getMousePosition(pluck.get());
}

// A hit shows the matching piece on the plate, records it in isGlass and hides the dragged one.
// Hit or miss, the tweezers disappear and the plate slides out.
void Level4::dropGlass() {
    if (EM::getDistance(pluck.get(), plate) < kPlateReach) {
        EM::VisibleObj(sw::At(glassOnPlate, curDragID).get(), true);
        sw::At(isGlass, curDragID) = true;
        EM::VisibleObj(curObj.get(), false);
        settingsMngr->DropSnd();
    } else {
        EM::setAlpha(curObj.get(), 1);
    }
    EM::VisibleObj(pluck.get(), false);
    EM::Play(plate.get(), "PlateOut", true);
}

// Releases and ends --------------------------------------------------------------------------

void Level4::onWiped(int n) {
    // Remembers that a big cut was wiped until the release, where afterWipeRelease acts on it and
    // clears it.
    if (n == 8 || n == 9) isClosed = true;
    CutArrayLevel::onWiped(n);
}

void Level4::afterWipeRelease() {
    if (processNo != 1) {
        checkEnd();
        return;
    }
    if ((knifeID == 0 && allWiped(10, 12)) || (knifeID == 1 && allWiped(13, 14)))
        CallLater("closePopup", kPopupDelay);
    if (wiped(9) && wiped(8)) finishProcess();
    if (isClosed) {
        for (int line = 0; line < kLineCount; ++line)
            if (!sw::At(knifeFinished, line)) EM::VisibleObj(sw::At(Lines, line).get(), true);
        isClosed = false;
    }
}

void Level4::afterWoundRelease() {
    checkEnd();
}

// Process 1 falls to the default because afterWipeRelease ends it, when cuts 8 and 9 are both
// wiped.
void Level4::checkEnd() {
    bool done = false;
    switch (processNo) {
        case 0:
            done = allWiped(0, 2) && healed(0);
            break;
        case 2:
            done = allWiped(3, 4) && healed(1);
            break;
        case 3:
            done = allWiped(5, 7) && healed(2);
            break;
        default:
            break;
    }
    if (done) finishProcess();
}

void Level4::RegisterType() {
    CutArrayLevel::RegisterArrayBase();
    sw::Register<Level4>("Level4", [](auto& t) {
        t.template Base<CutArrayLevel>();
        t.Field("knife1Points", &Level4::knife1Points);
        t.Field("Lines", &Level4::Lines);
        t.Field("bigCuts", &Level4::bigCuts);
        t.Field("popupPanels", &Level4::popupPanels);
        t.Field("glass", &Level4::glass);
        t.Field("glassOnPlate", &Level4::glassOnPlate);
        t.Field("pluck", &Level4::pluck);
        t.Field("plate", &Level4::plate);
        // The three tweezers steps are registered by name beside the scene fields, so a rename
        // must keep these strings in step with whatever calls them.
        t.Method("beginGlass", &Level4::beginGlass);
        t.Method("dragGlass", &Level4::dragGlass);
        t.Method("dropGlass", &Level4::dropGlass);
    });
}

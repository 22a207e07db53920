/*
 * Keeps progress in arrays for the levels with many cuts, then builds a four-process patient on
 * top. The arrays must be sized at level start before a cut or bruise is looked up by number.
 * After that each release tests ranges of cuts, and bruises where the process has them, to close
 * the pop-up or end the process.
 */
#include "game/surgery/level3.h"

#include "game/surgery/level_constants.h"
#include "platform/core/guard.h"
#include "platform/reflect/registry.h"

using EM = ExtensionMethods;
using namespace surgery;

// CutArrayLevel ------------------------------------------------------------------------------

void CutArrayLevel::onLevelStart() {
    // Sizes come from the scene's own lists, one entry per cut and one per bruise. A subclass that
    // presets entries has to do so after this call, because assign overwrites them.
    const std::size_t n = stiches.size();
    isStiched.assign(n, false);
    isWeld.assign(n, false);
    isDust.assign(n, false);
    isCleaned.assign(n, false);
    stichCount.assign(n, 0);
    isWoundHealed.assign(wound.size(), false);
}

const FillTable& CutArrayLevel::fillTable(int n) const {
    return isBigCut(n) ? stich3Count : stich1Count;
}

// Under fat the needle finds nothing to stitch, so it is not a wrong attempt either.
bool CutArrayLevel::canStitch(int n) {
    return LevelBase::canStitch(n) && cleared(n);
}

void CutArrayLevel::beginDragWound1(sw::Node* obj) {
    // The number is taken from the name, 2 for "wound-2", and stored before the drag begins, since
    // woundIndex reads it.
    woundID = DragIdPiece(Need(obj).name(), 1);
    beginDragWound();
}

// An empty range, with first above last, counts as wiped.
bool CutArrayLevel::allWiped(int first, int last) {
    for (int i = first; i <= last; ++i)
        if (!wiped(i)) return false;
    return true;
}

ObjectRefs CutArrayLevel::targetList(const std::string& name) {
    return name == "wound" ? wound : LevelBase::targetList(name);
}

void CutArrayLevel::RegisterArrayBase() {
    LevelBase::RegisterBase();
    sw::Register<CutArrayLevel>("CutArrayLevel", [](auto& t) {
        t.template Base<LevelBase>();
        t.Field("wound", &CutArrayLevel::wound);
        t.Method("beginDragWound1", &CutArrayLevel::beginDragWound1);
    });
}

// Level3 -------------------------------------------------------------------------------------

int Level3::woundIndex() const {
    if (processNo == 0) return 0;
    return processNo == 2 ? woundID : -1;
}

void Level3::cutLine(int) {
    isCut = true;
    EM::VisibleObj(cut1.get(), true);
    EM::VisibleObj(line1.get(), false);
    knifeCut();
}

// Process 1 closes its pop-up after cuts 3 to 8 and ends with cut 9. Process 3 has no bruise, so
// its two cuts suffice; processes 0 and 2 also need bruises and go to checkEnd.
void Level3::afterWipeRelease() {
    switch (processNo) {
        case 1:
            if (allWiped(3, 8)) CallLater("closePopup", kPopupDelay);
            if (wiped(9)) finishProcess();
            break;
        case 3:
            if (allWiped(14, 15)) finishProcess();
            break;
        default:
            checkEnd();
    }
}

void Level3::afterWoundRelease() {
    checkEnd();
}

// The big cut lies outside the pop-up: once the pop-up is done it may be stitched at once.
void Level3::afterClosePopup() {
    cleared(9) = true;
}

void Level3::checkEnd() {
    if (processNo == 0 && allWiped(0, 2) && healed(0)) finishProcess();
    if (processNo == 2 && healed(1) && healed(2) && healed(3) && allWiped(10, 13)) finishProcess();
}

void Level3::RegisterType() {
    CutArrayLevel::RegisterArrayBase();
    sw::Register<Level3>("Level3", [](auto& t) {
        t.template Base<CutArrayLevel>();
        t.Field("cut1", &Level3::cut1);
        t.Field("line1", &Level3::line1);
        t.Field("process1Pop", &Level3::process1Pop);
    });
}

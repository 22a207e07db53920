/*
 * Handles levels whose cuts are kept in arrays, and one such patient with four processes.
 * CutArrayLevel sizes the progress arrays from the scene's lists and offers range helpers; Level3
 * gives each process its span of cut numbers and tests that span for the end. The arrays are
 * filled in onLevelStart, so flags may be asked for only after it.
 */
#include "game/surgery/level3.h"

#include "game/surgery/level_constants.h"
#include "platform/core/guard.h"
#include "platform/reflect/registry.h"

using EM = ExtensionMethods;
using namespace surgery;

// CutArrayLevel ------------------------------------------------------------------------------

void CutArrayLevel::onLevelStart() {
    // The stitch list sets the length of each array kept per cut, so a number valid there is valid
    // in all five. Wounds are counted apart.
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
    // Set before the drag begins, because woundIndex answers with woundID in process 2.
    woundID = DragIdPiece(Need(obj).name(), 1);
    beginDragWound();
}

// Both ends are included and empty entries are left out, so a cut without fat adds no target.
ObjectRefs CutArrayLevel::Present(const ObjectRefs& from, int first, int last) {
    ObjectRefs out;
    for (int i = first; i <= last; ++i)
        if (const ObjectRef& o = sw::At(from, i)) out.push_back(o);
    return out;
}

// Both ends are included: 3 and 8 test six cuts.
bool CutArrayLevel::allWiped(int first, int last) {
    for (int i = first; i <= last; ++i)
        if (!wiped(i)) return false;
    return true;
}

// Covers the tools that work along a span of cuts. The knife and the ice get an empty list here,
// so toolTargets handles them first where they have work.
ObjectRefs CutArrayLevel::cutTargets(int n, int first, int last) {
    switch (n) {
        case 1:
            return Slice(cuts, first, last);
        case 2:
            return Slice(stiches, first, last);
        case 3:
            return Slice(dust, first, last);
        case 5:
            return Present(fat, first, last);
        default:
            return {};
    }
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

ObjectRefs Level3::toolTargets(int n) {
    // The spans are 0 to 2, 3 to 9, 10 to 13 and 14 to 15, without gap or overlap.
    // afterWipeRelease and checkEnd repeat these numbers and must change with them.
    switch (processNo) {
        case 0:
            return n == kIceTool ? ObjectRefs{sw::At(wound, 0)} : cutTargets(n, 0, 2);
        case 1:
            if (n == 0) {
                ObjectRefs knifeTargets = knife0Points;
                knifeTargets.push_back(knifeBtn);
                return knifeTargets;
            }
            return cutTargets(n, 3, 9);
        case 2:
            return n == kIceTool ? Slice(wound, 1, 3) : cutTargets(n, 10, 13);
        default:
            return cutTargets(n, 14, 15);
    }
}

int Level3::woundIndex() const {
    if (processNo == 0) return 0;
    // -1 stands for no wound, as in processes 1 and 3.
    return processNo == 2 ? woundID : -1;
}

void Level3::cutLine(int) {
    isCut = true;
    EM::VisibleObj(cut1.get(), true);
    EM::VisibleObj(line1.get(), false);
    knifeCut();
}

void Level3::afterWipeRelease() {
    switch (processNo) {
        case 1:
            // Cuts 3 to 8 are inside the pop-up and only close it; cut 9 outside it ends the
            // process.
            if (allWiped(3, 8)) CallLater("closePopup", kPopupDelay);
            if (wiped(9)) finishProcess();
            break;
        case 3:
            // This process has no wound to wait for, so the wipes alone decide.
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
    // canStitch refuses cut 9 as long as this flag is false.
    cleared(9) = true;
}

void Level3::checkEnd() {
    // Wipes and wounds may be finished in either order, so both release hooks come here. Processes
    // 1 and 3 match neither test.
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

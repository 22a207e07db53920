/*
 * Carries out the steps peculiar to a four-line operation on top of the base class's tools, mostly
 * through overridden hooks. Cutting a line opens the pop-up picked by knifeID; emptying that
 * pop-up, or exchanging the stomach in the last one, marks the line in knifeFinished and closes
 * it. Wiping the big cut left behind sets isClosed, and afterWipeRelease then brings the remaining
 * lines back. isFourOn keeps the last line out of the tool targets until the first three pop-ups
 * are done.
 */
#include "game/surgery/level5.h"

#include <algorithm>
#include <stdexcept>

#include "game/core/settings_manager.h"
#include "game/surgery/heart_monitor.h"
#include "game/surgery/level_constants.h"
#include "platform/anim/particles.h"
#include "platform/core/guard.h"
#include "platform/reflect/registry.h"

using EM = ExtensionMethods;
using namespace surgery;

namespace {
constexpr float kCheckpointReach = 1.f;
constexpr float kStomachReach = 3.f;
constexpr float kFatGone = 0.4f;
constexpr float kHintSeconds = 1.f;
constexpr float kLooseStomachScale = 0.98f;
constexpr int kLastLine = 3;
// Fat pieces of pop-ups 0, 1 and 2.
constexpr int kFatOf[3][2] = {{0, 7}, {8, 17}, {18, 28}};
}  // namespace

// Per-cut state ---------------------------------------------------------------------------

bool& Level5::stiched(int n) {
    static constexpr bool Level5::*flags[] = {&Level5::isStich1, &Level5::isStich2,
                                              &Level5::isStich3, &Level5::isStich4};
    return this->*sw::At(flags, n);
}

bool& Level5::welded(int n) {
    static constexpr bool Level5::*flags[] = {&Level5::isWeld1, &Level5::isWeld2, &Level5::isWeld3,
                                              &Level5::isWeld4};
    return this->*sw::At(flags, n);
}

bool& Level5::wiped(int n) {
    static constexpr bool Level5::*flags[] = {&Level5::isDust1, &Level5::isDust2, &Level5::isDust3,
                                              &Level5::isDust4};
    return this->*sw::At(flags, n);
}

// Sharing a counter relies on stichCut putting it back to 0 with a cut's last stitch, so cut 3
// starts from nothing once cut 0 is stitched.
int& Level5::stichCounter(int n) {
    static constexpr int Level5::*counters[] = {&Level5::stichCount1, &Level5::stichCount2,
                                                &Level5::stichCount3, &Level5::stichCount1};
    return this->*sw::At(counters, n);
}

bool& Level5::lineCut(int k) {
    return sw::At(isCut, k);
}

bool& Level5::cleared(int n) {
    return sw::At(isCleaned, n);
}

// Not reached from dragWound: woundIndex returns -1 here, and that test comes before the call to
// healed.
bool& Level5::healed(int) {
    throw std::logic_error("Level5 treats no bruise");
}

sw::Node* Level5::currentPopup() {
    return sw::At(processPop, knifeID).get();
}

// Tools -----------------------------------------------------------------------------------

bool Level5::beforeEnableTool(int n) {
    return n != kIceTool && processNo == 0;
}

const ObjectRefs& Level5::knifeLine(int k) {
    switch (k) {
        case 0:
            return knife0Points;
        case 1:
            return knife1Points;
        case 2:
            return knife2Points;
        case 3:
            return knife3Points;
        default:
            throw sw::IndexOutOfRange("no knife line " + std::to_string(k));
    }
}

ObjectRefs Level5::linePoints(int first, int last) {
    ObjectRefs points;
    for (int k = first; k <= last; ++k) {
        const ObjectRefs& line = knifeLine(k);
        points.push_back(sw::At(line, 0));
        points.push_back(sw::At(line, 1));
    }
    return points;
}

ObjectRefs Level5::targetList(const std::string& name) {
    if (name == "knife1Points") return knife1Points;
    if (name == "knife2Points") return knife2Points;
    if (name == "knife3Points") return knife3Points;
    if (name == "knifeBigBtn") return {knifeBigBtn};
    return LevelBase::targetList(name);
}

// The fourth line and its cut are left out until the fourth line is on offer.
ObjectRefs Level5::toolTargets(int n) {
    ObjectRefs targets = LevelBase::toolTargets(n);
    if (isFourOn) return targets;
    ObjectRefs fourth = knife3Points;
    // A list may hold fewer than four entries; the size test then passes it over. If a tool's
    // targets are the four cuts, cuts[3] is taken out and cuts 0 to 2 remain.
    for (const ObjectRefs* group : {&cuts, &stiches, &dust})
        if (static_cast<int>(group->size()) > kLastLine)
            fourth.push_back(sw::At(*group, kLastLine));
    std::erase_if(targets, [&](const ObjectRef& t) {
        return std::find(fourth.begin(), fourth.end(), t) != fourth.end();
    });
    return targets;
}

// Every target of every tool, the fourth line's too, whether it is on offer yet or not.
ObjectRefs Level5::allTargets() {
    // EnableTool switches this list off before it turns the new tool's targets on. The qualified
    // call skips the filter above, since filtered lists would leave the fourth line's points in
    // whatever drag state they had.
    ObjectRefs all;
    for (int tool = 0; tool < static_cast<int>(toolHighLight.size()); ++tool) {
        ObjectRefs t = LevelBase::toolTargets(tool);
        all.insert(all.end(), t.begin(), t.end());
    }
    return all;
}

// Knife lines and pop-ups -----------------------------------------------------------------

void Level5::cutLine(int k) {
    sw::At(isCut, k) = true;
    EM::VisibleObj(sw::At(BigCut, k).get(), true);
    EM::VisibleObj(sw::At(Lines, k).get(), false);
    CallLater("openProcess1Popup", kPopupDelay);
    settingsMngr->PlayAtOnce(kKnifeCue);
    // The new pop-up has not opened yet, so isClosed still tells whether the previous big cut was
    // wiped. Line k enters knifeFinished when its pop-up closes, so for k below 3 its own points
    // are switched off here too.
    if (isClosed) {
        for (int line = 0; line < kLastLine; ++line)
            if (!knifeFinished[static_cast<std::size_t>(line)])
                EM::EnableDrag(linePoints(line, line), false);
    }
    EM::EnableDrag(knifeBtn.get(), false);
    hideToolHighlight();
    curTool = -1;
}

void Level5::closePopup() {
    sw::At(knifeFinished, knifeID) = true;
    badCount = 0;
    isPopClosed = true;
    hideToolHighlight();
    curTool = -1;
    EM::VisibleObj(currentPopup(), false);
    help->changePanel(0);
    EM::VisibleObj(Slice(Lines, 0, kLastLine - 1), false);
}

// Fat: pieces shrink until they are gone --------------------------------------------------

bool Level5::reduceFat(int n) {
    sw::Node* piece = sw::At(fat, n).get();
    // Fat shrinks here instead of fading. From scale 1 at 0.04 a drag step, a piece reaches 0.4
    // after about fifteen steps and then jumps to 0; the true result makes dragFatTool mark it
    // cleared and score it.
    EM::SetScale(piece, EM::GetScale(piece).x - fadeSpeed2);
    if (EM::GetScale(piece).x > kFatGone) return false;
    EM::SetScale(piece, 0);
    return true;
}

bool Level5::allCleared(int first, int last) const {
    return std::all_of(isCleaned.begin() + first, isCleaned.begin() + last + 1,
                       [](bool c) { return c; });
}

bool Level5::allPopupsDone() const {
    return std::all_of(knifeFinished.begin(), knifeFinished.begin() + kLastLine,
                       [](bool f) { return f; });
}

void Level5::afterFatRelease() {
    // Runs at every release of the fat tool. The stomach pop-up, knifeID 3, has no row in kFatOf,
    // so the index is checked before the table is read.
    if (knifeID < 0 || knifeID >= kLastLine) return;
    const auto& [first, last] = kFatOf[knifeID];
    if (allCleared(first, last)) CallLater("closePopup", kPopupDelay);
}

// Circular cut ----------------------------------------------------------------------------

void Level5::beginbigBtn(sw::Node*) {
    EM::VisibleObj(knife.get(), true);
    EM::HideHand(hand.get());
}

void Level5::dragbigBtn() {
    EM::getMousePosition(knife.get());
    EM::getMousePosition(runObj.get());
    bloodPart->Emit(1);
    EM::getMousePosition(&bloodPart->node());
    // A checkpoint keeps its flag once passed, so the circle may be cut in any order and over
    // several drags; dropbigBtn goes on when all seven are set.
    for (int i = 0; i < kCheckpoints; ++i) {
        bool& passed = sw::At(isRound, i);
        if (!passed && EM::getDistance(runObj.get(), sw::At(roundPoints, i)) < kCheckpointReach)
            passed = true;
    }
}

void Level5::dropbigBtn() {
    EM::VisibleObj(knife.get(), false);
    if (!std::all_of(isRound.begin(), isRound.end(), [](bool p) { return p; })) return;
    EM::arrowhandAnim(hand.get(), damStomach, plateDam, kHintSeconds);
    EM::EnableDrag(damStomach.get(), true);
    EM::VisibleObj(dLine.get(), false);
    EM::SetScale(damStomach.get(), kLooseStomachScale);
    EM::Play(Plate.get(), "PlateIn", true);
    EM::VisibleObj(sw::At(toolHighLight, kKnifeTool).get(), false);
    curTool = -1;
    EM::EnableDrag(knifeBigBtn.get(), false);
    settingsMngr->DropSnd();
}

// Stomach exchange ------------------------------------------------------------------------

void Level5::beginDragStomach(sw::Node* obj) {
    Pos = EM::GetPosition(obj);
    curObj = obj;
    curDragID = DragIdPiece(Need(obj).name(), 1);
    EM::HideHand(hand.get());
}

void Level5::dragStomach() {
    EM::getMousePosition(curObj.get());
}

void Level5::dropStomach() {
    // The first branch enables the new stomach, the second puts it in. The second measures against
    // damStomach although that is hidden by then: the last statement has put it back at Pos, so it
    // still marks the place in the body.
    if (curDragID == 0 && EM::getDistance(curObj.get(), Plate) < kStomachReach) {
        EM::VisibleObj(plateDam.get(), true);
        EM::VisibleObj(damStomach.get(), false);
        EM::EnableDrag(plateNew.get(), true);
        EM::arrowhandAnim(hand.get(), plateNew, FullStomach, kHintSeconds);
        settingsMngr->DropSnd();
    } else if (curDragID == 1 && EM::getDistance(curObj.get(), damStomach) < kStomachReach) {
        EM::VisibleObj(plateNew.get(), false);
        EM::VisibleObj(FullStomach.get(), true);
        EM::VisibleObj(halfStomach.get(), false);
        EM::Play(Plate.get(), "PlateOut", true);
        CallLater("closePopup", kPopupDelay);
        settingsMngr->DropSnd();
        knifeID = kLastLine;
    }
    EM::SetPosition(curObj.get(), Pos);
}

// Big cuts and the end --------------------------------------------------------------------

void Level5::onWiped(int n) {
    isClosed = true;
    LevelBase::onWiped(n);
}

void Level5::afterWipeRelease() {
    // The order matters at the end: with the three pop-ups done, resetLines shows the fourth
    // line's picture again, and the isDust4 branch then hides it before the process finishes.
    if (isClosed) resetLines();
    if (isDust4) {
        EM::VisibleObj(sw::At(Lines, kLastLine).get(), false);
        finishProcess();
    }
}

void Level5::resetLines() {
    // Unfinished lines among the first three come back. Once none is left, the fourth gets its
    // picture and live points, and isFourOn lets toolTargets hand out its cut as well.
    for (int k = 0; k < kLastLine; ++k)
        if (!knifeFinished[static_cast<std::size_t>(k)])
            EM::VisibleObj(sw::At(Lines, k).get(), true);
    if (!allPopupsDone()) return;
    EM::VisibleObj(sw::At(Lines, kLastLine).get(), true);
    EM::EnableDrag(knife3Points, true);
    isFourOn = true;
}

// Registration ----------------------------------------------------------------------------

void Level5::RegisterType() {
    LevelBase::RegisterBase();
    sw::Register<Level5>("Level5", [](auto& t) {
        t.template Base<LevelBase>();
        t.Field("knife1Points", &Level5::knife1Points);
        t.Field("knife2Points", &Level5::knife2Points);
        t.Field("knife3Points", &Level5::knife3Points);
        t.Field("Lines", &Level5::Lines);
        t.Field("BigCut", &Level5::BigCut);
        t.Field("processPop", &Level5::processPop);
        t.Field("knifeBigBtn", &Level5::knifeBigBtn);
        t.Field("runObj", &Level5::runObj);
        t.Field("roundPoints", &Level5::roundPoints);
        t.Field("dLine", &Level5::dLine);
        t.Field("damStomach", &Level5::damStomach);
        t.Field("halfStomach", &Level5::halfStomach);
        t.Field("FullStomach", &Level5::FullStomach);
        t.Field("Plate", &Level5::Plate);
        t.Field("plateDam", &Level5::plateDam);
        t.Field("plateNew", &Level5::plateNew);
        t.Field("hand", &Level5::hand);
        t.Method("beginbigBtn", &Level5::beginbigBtn);
        t.Method("dragbigBtn", &Level5::dragbigBtn);
        t.Method("dropbigBtn", &Level5::dropbigBtn);
        t.Method("beginDragStomach", &Level5::beginDragStomach);
        t.Method("dragStomach", &Level5::dragStomach);
        t.Method("dropStomach", &Level5::dropStomach);
    });
}

// The stomach pop-up: the circle is cut with the big knife, from its handle round to the next
// checkpoint not yet passed; the stomach steps after it have the level's own pointing hand.
bool Level5::levelStep(StepHint& out, sw::Node* openPopup) {
    // False leaves the hint to the base class's order. True with an empty out means no hint at
    // all, as NextStep gives up when the step has no object; that happens while the level's own
    // hand is showing and after the last checkpoint.
    if (!openPopup || openPopup != sw::At(processPop, kLastLine).get()) return false;
    out = {};
    if (hand && hand->onInTree()) return true;
    for (std::size_t i = 0; i < isRound.size(); ++i) {
        if (isRound[i]) continue;
        out = {StepHint::Kind::Drag, knifeBigBtn.get(),
               sw::At(roundPoints, static_cast<long>(i)).get(), kKnifeTool, false};
        return true;
    }
    return true;
}

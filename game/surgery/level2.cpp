/*
 * Runs a patient whose plain cuts and bruise come first and whose knife work comes second. Lookup
 * overrides turn cut numbers into named flags, counters and fill tables for the base level. Each
 * release then checks those flags to close the pop-up or end the process.
 */
#include "game/surgery/level2.h"

#include "game/surgery/level_constants.h"
#include "platform/core/guard.h"
#include "platform/reflect/registry.h"

using EM = ExtensionMethods;
using namespace surgery;

// The tables here are in cut order and the names count from 1, so cut 6 is isStich7.
bool& Level2::stiched(int n) {
    static constexpr bool Level2::*flags[] = {
        &Level2::isStich1, &Level2::isStich2, &Level2::isStich3, &Level2::isStich4,
        &Level2::isStich5, &Level2::isStich6, &Level2::isStich7};
    return this->*sw::At(flags, n);
}

bool& Level2::welded(int n) {
    static constexpr bool Level2::*flags[] = {&Level2::isWeld1, &Level2::isWeld2, &Level2::isWeld3,
                                              &Level2::isWeld4, &Level2::isWeld5, &Level2::isWeld6,
                                              &Level2::isWeld7};
    return this->*sw::At(flags, n);
}

bool& Level2::wiped(int n) {
    static constexpr bool Level2::*flags[] = {&Level2::isDust1, &Level2::isDust2, &Level2::isDust3,
                                              &Level2::isDust4, &Level2::isDust5, &Level2::isDust6,
                                              &Level2::isDust7};
    return this->*sw::At(flags, n);
}

int& Level2::stichCounter(int n) {
    static constexpr int Level2::*counters[] = {
        &Level2::stichCount1, &Level2::stichCount2, &Level2::stichCount3, &Level2::stichCount4,
        &Level2::stichCount5, &Level2::stichCount6, &Level2::stichCount7};
    return this->*sw::At(counters, n);
}

// Cuts 0 and 1 use the ten-step table, cuts 2 to 5 the first thirteen-step one, and the long cut 6
// the second.
const FillTable& Level2::fillTable(int n) const {
    if (n <= 1) return stich1Count;
    return n == 6 ? stich3Count : stich2Count;
}

ObjectRefs Level2::targetList(const std::string& name) {
    return name == "wound" ? ObjectRefs{wound} : LevelBase::targetList(name);
}

// The ice has nothing to treat in process 1, and taking it there changes nothing at all.
bool Level2::beforeEnableTool(int n) {
    return !(processNo == 1 && n == 4);
}

// The line number is ignored because there is one line, with one isCut flag.
void Level2::cutLine(int) {
    isCut = true;
    EM::VisibleObj(cut1.get(), true);
    EM::VisibleObj(line1.get(), false);
    knifeCut();
}

void Level2::afterWipeRelease() {
    if (processNo == 0) {
        checkEnd();
        return;
    }
    // These four flags are cuts 2 to 5, all inside the pop-up. Cut 6 lies outside it, and its flag
    // alone ends the process.
    if (isDust3 && isDust4 && isDust5 && isDust6) CallLater("closePopup", kPopupDelay);
    if (isDust7) finishProcess();
}

void Level2::afterWoundRelease() {
    if (processNo == 0) checkEnd();
}

// Both kinds of release come here in process 0, so cuts and bruise can be finished in any order.
void Level2::checkEnd() {
    if (isWoundHealed && isDust1 && isDust2) finishProcess();
}

void Level2::RegisterType() {
    LevelBase::RegisterBase();
    sw::Register<Level2>("Level2", [](auto& t) {
        t.template Base<LevelBase>();
        t.Field("wound", &Level2::wound);
        t.Field("cut1", &Level2::cut1);
        t.Field("line1", &Level2::line1);
        t.Field("process1Pop", &Level2::process1Pop);
    });
}

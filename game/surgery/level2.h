// Patient 1: process 0 treats cuts 0 and 1 and a bruise; process 1 opens the skin and treats
// cuts 2 to 5 inside the zoom pop-up and the long cut 6 outside it.
#pragma once
#include "game/surgery/level_base.h"

// Holds this patient's progress in named members and hands them to LevelBase by number through the
// overrides. The lookups return references, so the base level changes the same flags that the
// release checks read.
class Level2 : public LevelBase {
  public:
    static void RegisterType();

    ObjectRef wound;
    ObjectRef cut1;
    ObjectRef line1;
    ObjectRef process1Pop;

    bool isCut = false;
    // In these three groups the digit is the cut number plus one: cut 2 is isStich3, isWeld3 and
    // isDust3.
    bool isStich1 = false, isStich2 = false, isStich3 = false, isStich4 = false, isStich5 = false,
         isStich6 = false, isStich7 = false;
    bool isWeld1 = false, isWeld2 = false, isWeld3 = false, isWeld4 = false, isWeld5 = false,
         isWeld6 = false, isWeld7 = false;
    bool isDust1 = false, isDust2 = false, isDust3 = false, isDust4 = false, isDust5 = false,
         isDust6 = false, isDust7 = false;
    bool isWoundHealed = false;
    // Every cut has a counter of its own.
    int stichCount1 = 0, stichCount2 = 0, stichCount3 = 0, stichCount4 = 0, stichCount5 = 0,
        stichCount6 = 0, stichCount7 = 0;
    // For cuts 0 and 1, cuts 2 to 5, and cut 6, in that order; fillTable chooses.
    FillTable stich1Count = kTenStepFill;
    FillTable stich2Count = kThirteenStepA;
    FillTable stich3Count = kThirteenStepB;

  protected:
    bool& stiched(int n) override;
    bool& welded(int n) override;
    bool& wiped(int n) override;
    int& stichCounter(int n) override;
    const FillTable& fillTable(int n) const override;
    ObjectRefs targetList(const std::string& name) override;
    sw::Node* linePicture(int k) override {
        return k == 0 && isKnifeProcess() ? line1.get() : nullptr;
    }
    bool isKnifeProcess() const override { return processNo == 1; }
    bool& lineCut(int) override { return isCut; }
    void cutLine(int k) override;
    sw::Node* currentPopup() override { return process1Pop.get(); }
    // One bruise, so the index is ignored here and in healed.
    sw::Node* woundAt(int) override { return wound.get(); }
    bool& healed(int) override { return isWoundHealed; }

    bool beforeEnableTool(int n) override;
    void afterWipeRelease() override;
    void afterWoundRelease() override;

  private:
    void checkEnd();
};

// Patient 0: process 0 opens the skin and treats cuts 0 and 1 inside the zoom pop-up and cut 2
// outside it; process 1 treats cuts 3 and 4 and a bruise. The only level with guide arrows.
#pragma once
#include "game/surgery/level_base.h"

class Level1 : public LevelBase {
  public:
    static void RegisterType();

    ObjectRef wound;
    ObjectRef cut1;
    ObjectRef line1;
    ObjectRef process1Pop;
    ObjectRefs guide1;  // process 0, steps 0 to 13
    ObjectRefs guide2;  // process 1, steps 0 to 7
    ObjectRef guideBox;
    ObjectRef guideBox2;

    bool isCut = false;
    bool isStich1 = false, isStich2 = false, isStich3 = false, isStich4 = false, isStich5 = false;
    bool isWeld1 = false, isWeld2 = false, isWeld3 = false, isWeld4 = false, isWeld5 = false;
    bool isDust1 = false, isDust2 = false, isDust3 = false, isDust4 = false, isDust5 = false;
    bool isWoundHealed = false;
    // The first serves cuts 0 and 3, the second cuts 1 and 4, the third cut 2.
    int stichCount1 = 0, stichCount2 = 0, stichCount3 = 0;
    FillTable stich1Count = kThirteenStepA;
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
    bool isKnifeProcess() const override { return processNo == 0; }
    bool& lineCut(int) override { return isCut; }
    void cutLine(int k) override;
    sw::Node* currentPopup() override { return process1Pop.get(); }
    sw::Node* woundAt(int) override { return wound.get(); }
    bool& healed(int) override { return isWoundHealed; }

    bool beforeEnableTool(int n) override;
    void afterEnableTool(int n) override;
    void onCutChanging(int n) override;
    void onWoundChanging(int i) override;
    void onStitched(int n) override;
    void onWelded(int n) override;
    void onWiped(int n) override;
    void afterWipeRelease() override;
    void afterWoundRelease() override;
    void onPopupOpened() override;
    void beforeClosePopup() override;
    void afterClosePopup() override;
    void onLevelStart() override;

  private:
    void showGuide1(int n);
    void showGuide2(int n);
    void checkEnd();

    int guide1Count = 0;
    int guide2Count = 0;
};

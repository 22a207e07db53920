// Patient 4: one process with four knife lines. Lines 0 to 2 each open a zoom pop-up full of
// fat; line 3, offered once those three pop-ups are done, opens the stomach exchange: a
// circular cut through seven checkpoints, the damaged stomach onto the plate and the new one
// into place. Every line leaves a big cut that is stitched, welded and wiped; wiping big cut 3
// ends the surgery.
#pragma once
#include <array>

#include "game/surgery/level_base.h"

class Level5 : public LevelBase {
  public:
    static void RegisterType();

    // Circular cut with the big knife.
    void beginbigBtn(sw::Node* obj);
    void dragbigBtn();
    void dropbigBtn();
    // The damaged stomach (id 0) and the new one on the plate (id 1).
    void beginDragStomach(sw::Node* obj);
    void dragStomach();
    void dropStomach();
    // One pop-up per line: closing has no guard and works on the pop-up of knifeID.
    void closePopup() override;

    ObjectRefs knife1Points;
    ObjectRefs knife2Points;
    ObjectRefs knife3Points;
    ObjectRefs Lines;
    ObjectRefs BigCut;
    ObjectRefs processPop;
    ObjectRef knifeBigBtn;
    ObjectRef runObj;
    ObjectRefs roundPoints;
    ObjectRef dLine;
    ObjectRef damStomach;
    ObjectRef halfStomach;
    ObjectRef FullStomach;
    ObjectRef Plate;
    ObjectRef plateDam;
    ObjectRef plateNew;
    ObjectRef hand;

    static constexpr int kLines = 4;
    static constexpr int kFat = 29;
    static constexpr int kCheckpoints = 7;

    std::array<bool, kLines> isCut{};
    std::array<bool, kLines> knifeFinished{};
    std::array<bool, kFat> isCleaned{};
    std::array<bool, kCheckpoints> isRound{};
    bool isStich1 = false, isStich2 = false, isStich3 = false, isStich4 = false;
    bool isWeld1 = false, isWeld2 = false, isWeld3 = false, isWeld4 = false;
    bool isDust1 = false, isDust2 = false, isDust3 = false, isDust4 = false;
    // The first serves cuts 0 and 3, the second cut 1, the third cut 2.
    int stichCount1 = 0, stichCount2 = 0, stichCount3 = 0;
    FillTable stich3Count = kThirteenStepB;
    bool isClosed = true;  // a big cut has been wiped since the last pop-up opened
    bool isFourOn = false;
    float fadeSpeed2 = 0.04f;

  protected:
    bool& stiched(int n) override;
    bool& welded(int n) override;
    bool& wiped(int n) override;
    int& stichCounter(int n) override;
    const FillTable& fillTable(int) const override { return stich3Count; }
    ObjectRefs toolTargets(int n) override;
    ObjectRefs targetList(const std::string& name) override;
    bool levelStep(StepHint& out, sw::Node* openPopup) override;
    sw::Node* linePicture(int k) override {
        return isKnifeProcess() && k < static_cast<int>(Lines.size())
                   ? Lines[static_cast<std::size_t>(k)].get()
                   : nullptr;
    }
    bool isKnifeProcess() const override { return processNo == 0; }
    bool& lineCut(int k) override;
    void cutLine(int k) override;
    sw::Node* currentPopup() override;
    // The process treats no bruise: the ice is never taken up here.
    sw::Node* woundAt(int) override { return nullptr; }
    bool& healed(int) override;
    int woundIndex() const override { return -1; }

    bool beforeEnableTool(int n) override;
    ObjectRefs allTargets() override;
    const ObjectRefs& knifeLine(int k) override;
    int knifeHandleId() const override { return 99; }
    bool cueBeforeShow(int n) const override { return n <= 2; }
    void onWiped(int n) override;
    bool& cleared(int n) override;
    bool reduceFat(int n) override;
    void afterFatRelease() override;
    void afterWipeRelease() override;
    void onPopupOpened() override { isClosed = false; }

  private:
    // Points of lines first..last, both ends.
    ObjectRefs linePoints(int first, int last);
    bool allCleared(int first, int last) const;
    bool allPopupsDone() const;
    void resetLines();
};

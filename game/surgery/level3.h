// Patient 2: four processes over sixteen cuts and four bruises, every cut under fat.
// Process 0 treats cuts 0 to 2 and bruise 0; process 1 opens the skin, treats cuts 3 to 8 in
// the zoom pop-up and the big cut 9 outside it; process 2 treats cuts 10 to 13 and bruises 1
// to 3; process 3 cuts 14 and 15.
//
// CutArrayLevel is what Levels 3 and 4 share: progress kept in arrays indexed by cut and by
// bruise (sized from the scene), a cut stitched only once its fat is gone, big cuts filled
// from the thirteen-step table, and the ice that works on the bruise named by its drag.
#pragma once
#include <deque>
#include <vector>

#include "game/surgery/level_base.h"

class CutArrayLevel : public LevelBase {
  public:
    // Begin drag of a bruise whose number is in its name ("wound-2").
    void beginDragWound1(sw::Node* obj);

    ObjectRefs wound;

    // deque: a vector<bool> hands out no bool&.
    std::deque<bool> isStiched, isWeld, isDust, isCleaned, isWoundHealed;
    std::vector<int> stichCount;
    FillTable stich1Count = kTenStepFill;
    FillTable stich3Count = kThirteenStepB;
    int woundID = 0;

  protected:
    static void RegisterArrayBase();

    // Cuts filled from the thirteen-step table and done after 12 stitches.
    virtual bool isBigCut(int n) const = 0;

    bool& stiched(int n) override { return sw::At(isStiched, n); }
    bool& welded(int n) override { return sw::At(isWeld, n); }
    bool& wiped(int n) override { return sw::At(isDust, n); }
    bool& cleared(int n) override { return sw::At(isCleaned, n); }
    int& stichCounter(int n) override { return sw::At(stichCount, n); }
    const FillTable& fillTable(int n) const override;
    bool canStitch(int n) override;
    sw::Node* woundAt(int i) override { return sw::At(wound, i).get(); }
    bool& healed(int i) override { return sw::At(isWoundHealed, i); }
    void onLevelStart() override;

    // Whether every cut first..last (inclusive) is wiped.
    bool allWiped(int first, int last);
    ObjectRefs targetList(const std::string& name) override;
};

class Level3 : public CutArrayLevel {
  public:
    static void RegisterType();

    ObjectRef cut1;
    ObjectRef line1;
    ObjectRef process1Pop;

  protected:
    bool isBigCut(int n) const override { return n == 9; }
    sw::Node* linePicture(int k) override {
        return k == 0 && isKnifeProcess() ? line1.get() : nullptr;
    }
    bool isKnifeProcess() const override { return processNo == 1; }
    bool& lineCut(int) override { return isCut; }
    void cutLine(int k) override;
    sw::Node* currentPopup() override { return process1Pop.get(); }
    int woundIndex() const override;
    void afterWipeRelease() override;
    void afterWoundRelease() override;
    void afterClosePopup() override;

  private:
    void checkEnd();
    bool isCut = false;
};

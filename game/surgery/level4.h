// Patient 3: four processes over fifteen cuts and three bruises, with glass splinters picked
// out by the tweezers and dropped on the plate before a cut's fat can go. Process 0 treats
// cuts 0 to 2 and bruise 0; process 1 has two knife lines, each opening its own zoom pop-up
// (cuts 10 to 12, cuts 13 and 14) and leaving a big cut (8, 9) to close afterwards;
// process 2 treats cuts 3 and 4 and bruise 1; process 3 cuts 5 to 7 and bruise 2.
#pragma once
#include <array>

#include "game/surgery/level3.h"

class Level4 : public CutArrayLevel {
  public:
    static void RegisterType();

    // Tweezers, bound to the drag of each splinter.
    void beginGlass(sw::Node* obj);
    void dragGlass();
    void dropGlass();

    ObjectRefs knife1Points;
    ObjectRefs Lines;
    ObjectRefs bigCuts;
    ObjectRefs popupPanels;
    ObjectRefs glass;  // absent where a cut has no splinter
    ObjectRefs glassOnPlate;
    ObjectRef pluck;
    ObjectRef plate;

    std::deque<bool> isGlass;  // per cut: no splinter left

  protected:
    bool isBigCut(int n) const override { return n == 8 || n == 9; }
    bool cueBeforeShow(int) const override { return true; }
    ObjectRefs targetList(const std::string& name) override;
    sw::Node* linePicture(int k) override {
        return isKnifeProcess() && k < static_cast<int>(Lines.size())
                   ? Lines[static_cast<std::size_t>(k)].get()
                   : nullptr;
    }
    bool isKnifeProcess() const override { return processNo == 1; }
    const ObjectRefs& knifeLine(int k) override;
    float knifeDistance() override;
    bool& lineCut(int k) override { return sw::At(isCutKnife, k); }
    void cutLine(int k) override;
    sw::Node* currentPopup() override { return sw::At(popupPanels, knifeID).get(); }
    int woundIndex() const override;
    bool canReduceFat(int n) override { return sw::At(isGlass, n); }
    void onWiped(int n) override;
    void afterWipeRelease() override;
    void afterWoundRelease() override;
    void onPopupOpened() override;
    void beforeClosePopup() override;
    void afterClosePopup() override;
    void onLevelStart() override;

  private:
    void checkEnd();
    std::array<bool, 3> isCutKnife{};
    std::array<bool, 3> knifeFinished{};
    // The big cut of the last knife line is wiped: the lines not yet done may show again.
    bool isClosed = true;
};

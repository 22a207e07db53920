// The money game: the stored amount ("Money", 87 unless the store holds another) is broken into
// pieces of the configured denominations, made at run time from the moneyObj template under
// parentObj; each piece goes onto the slot of its denomination (moneyies[denomination index]).
// The last piece in shows the next button and plays the level-finished cue.
#pragma once
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "game/minigames/hints.h"
#include "platform/anim/particles.h"
#include "platform/core/behaviour.h"
#include "platform/ui/camera.h"

class SettingsManager;

class MoneyManager : public sw::Behaviour, public HintSource {
  public:
    static void RegisterType();
    bool NextHint(Hint& hint) override;

    void OnDrag(sw::Node* obj);
    void HitTest(sw::Node* obj);
    void Check();
    void nextLevel();

    sw::Ref<sw::Camera> myCamera;
    sw::Ref<SettingsManager> settingsMngr;
    ObjectRef moneyObj;
    ObjectRef parentObj;
    std::vector<sw::Sprite> moeneySprs;
    std::vector<int> rsVals;
    ObjectRefs moneyies;
    sw::Ref<sw::anim::Particles> partcle;
    ObjectRef nextBtn;
    std::string levelMode;

    int piecesLeft() const { return coinCount; }
    const std::vector<sw::Node*>& pieces() const { return pieces_; }

    // A stored amount is kept within this, so a stray value cannot flood the screen.
    static constexpr int kMaxAmount = 999;

  protected:
    void OnStart() override;

  private:
    void finish();
    void layOut();
    int coinCount = 0;
    std::vector<sw::Node*> pieces_;
};

void RegisterMoneyTypes();

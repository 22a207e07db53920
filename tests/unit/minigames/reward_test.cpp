// Reward locks on a small scene built in code: the stored flag string, shorter strings, an
// unlock kept for the next visit, test mode and a missing video.
#include "game/minigames/reward.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/ads_fixture.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/camera.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui.h"
#include "tests/unit/game/gate_fixture.h"

namespace {

using namespace adstest;

// Follows reward locks from the stored flag string to the buttons and objects on screen and, after
// a rewarded video, back into the store. Visit builds the scene anew over the same prefs, so a
// second call shows what an unlock left behind. VideoReady gets a video loaded, Watch accepts the
// offer for one button, and Run lets the time pass in which the video ends and its result arrives.
// Handlers have to be started and a video loaded before Watch can succeed.
constexpr const char* kKey = "StickersRewards";

class RewardTest : public AdsTest {
  protected:
    // The gate has its own test: here a video plays as soon as it is asked for.
    void SetUp() override {
        AdsTest::SetUp();
        ads::AdsConfig c;
        c.parentGate = false;
        Use(c);
    }
    // A visit of the scene: three buttons over three objects.
    RewardManager* Visit(bool testing = false, bool resetAll = false, bool onStart = true) {
        // The old scene goes first, and the step lets its removal take effect before the next
        // manager is built. The prefs are left alone, which is what makes this a return visit.
        if (mngr) sw::World::Get().Destroy(&mngr->node());
        sw::World::Get().Step(kFrame);
        auto* go = sw::CreateObject("Rewards");
        // Off while it is filled, since the stored flags are applied when the manager starts and
        // need the key, the lists and the switches by then.
        go->SetOn(false);
        mngr = go->Add<RewardManager>();
        for (int i = 0; i < 3; ++i) {
            auto* btn = sw::World::Get().CreateObject("Lock", go);
            // Only the buttons get a group here. The objects have none until the manager applies
            // the flags, which is how a test can tell that it left them alone.
            btn->Add<sw::ui::Group>();
            mngr->rewardBtns.push_back(btn);
            mngr->rewardObjs.push_back(sw::World::Get().CreateObject("Sticker", go));
        }
        mngr->rewardName = kKey;
        mngr->adPop1 = sw::World::Get().CreateObject("Offer", go);
        mngr->adPop1->SetOn(false);
        mngr->adPop2 = sw::World::Get().CreateObject("NoVideo", go);
        mngr->adPop2->SetOn(false);
        mngr->isTesting = testing;
        mngr->resetAll = resetAll;
        mngr->rewardOnStart = onStart;
        go->SetOn(true);
        sw::World::Get().Step(kFrame);
        return mngr;
    }
    // Needs a visit with rewardOnStart: without it the objects carry no group and the pointer read
    // here would be null.
    std::vector<bool> Reacting() const {
        std::vector<bool> out;
        for (auto& o : mngr->rewardObjs) {
            auto* g = o->Get<sw::ui::Group>();
            out.push_back(g->interactable && g->takesPointer);
        }
        return out;
    }
    // A button may be hidden by switching it off or by alpha 0; either counts as not shown.
    std::vector<bool> ButtonsShown() const {
        std::vector<bool> out;
        for (auto& b : mngr->rewardBtns)
            out.push_back(b->on() && b->Get<sw::ui::Group>()->alpha > 0);
        return out;
    }
    // Handlers started and a video loaded.
    void VideoReady() {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it, so
        // the test's later checks would then fail as well.
        StartHandlers();
        Run(0.6);
        ASSERT_TRUE(glue->IsRewardedVideoAvailable());
    }
    void Watch(int i) {
        // The click only opens the offer; the video is asked for by the second call, which also
        // closes the offer.
        mngr->rewardAdClick(mngr->rewardBtns[static_cast<std::size_t>(i)].get());
        ASSERT_TRUE(mngr->adPop1->on());
        mngr->closeAndPlayAd();
    }
    // The default text keeps a key that was never written apart from one that holds an empty
    // string.
    static std::string Stored() { return sw::prefs::Global().GetString(kKey, "(none)"); }
    RewardManager* mngr = nullptr;
};

TEST_F(RewardTest, AnEmptyStoreLocksEveryObjectBehindItsButton) {
    Visit();
    EXPECT_EQ(Stored(), "000");
    EXPECT_EQ(Reacting(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ButtonsShown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(mngr->rewardBtns[2]->name(), "RewardBtn-2");
}

TEST_F(RewardTest, StoredFlagsApplyAndAShorterStringReadsTheRestAsLocked) {
    // Position i belongs to object i and only a 1 unlocks: in "1x1" the x reads as locked, "1"
    // leaves objects 1 and 2 locked, and the fourth flag of "1111" has no object and is ignored.
    struct Case {
        std::string stored;
        std::vector<bool> reacting;
    } cases[] = {
        {"010", {false, true, false}},
        {"1", {true, false, false}},
        {"1x1", {true, false, true}},
        {"1111", {true, true, true}},
    };
    for (const auto& c : cases) {
        // Written before the visit, because the flags are read as the scene starts.
        sw::prefs::Global().SetString(kKey, c.stored);
        Visit();
        EXPECT_EQ(Reacting(), c.reacting) << c.stored;
        std::vector<bool> shown;
        for (bool r : c.reacting) shown.push_back(!r);
        EXPECT_EQ(ButtonsShown(), shown) << c.stored;
    }
}

TEST_F(RewardTest, AVideoWatchedToTheEndUnlocksItsObjectForGood) {
    VideoReady();
    Visit();
    Watch(1);
    EXPECT_FALSE(mngr->adPop1->on());
    // The extra half second carries the run past the end of the video, so that its result has been
    // delivered.
    Run(ads::Config().rewardedSeconds + 0.5);
    EXPECT_EQ(Stored(), "010");
    EXPECT_EQ(Reacting(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ButtonsShown(), (std::vector<bool>{true, false, true}));
    mngr->onVideoComplete();  // a second report of the same video
    EXPECT_EQ(Stored(), "010");
    // The new scene has fresh buttons and objects, so the unlock seen below can only come from the
    // stored "010".
    Visit();
    EXPECT_EQ(Reacting(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ButtonsShown(), (std::vector<bool>{true, false, true}));
}

// resetAll starts each visit locked again, but clears only this scene's own flags: every other
// scene's unlocks and the player's settings are kept (the store is not wiped).
TEST_F(RewardTest, ResetAllLocksEveryVisitAnewAndKeepsEverythingElseStored) {
    auto& prefs = sw::prefs::Global();
    prefs.SetString("StickerBonus", "10");
    prefs.SetInt("Dress0", 1);
    prefs.SetInt("CoinCount", 7);
    // All three flags start as unlocked, so the "000" below shows that the visit itself cleared
    // them.
    prefs.SetString(kKey, "111");
    Visit(false, true);
    EXPECT_EQ(Stored(), "000");
    EXPECT_EQ(Reacting(), (std::vector<bool>{false, false, false}));
    VideoReady();
    // Within the visit an unlock is stored as usual; it lasts until the next visit with resetAll,
    // which puts "000" back.
    Watch(0);
    Run(ads::Config().rewardedSeconds + 0.5);
    EXPECT_EQ(Stored(), "100");
    EXPECT_EQ(Reacting(), (std::vector<bool>{true, false, false}));
    Visit(false, true);
    EXPECT_EQ(Stored(), "000");
    EXPECT_EQ(ButtonsShown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(prefs.GetString("StickerBonus", ""), "10");
    EXPECT_EQ(prefs.GetInt("Dress0", 0), 1);
    EXPECT_EQ(prefs.GetInt("CoinCount", 0), 7);
}

// Without rewardOnStart nothing reads the stored flags: the scene stays as it was made, and an
// unlock stores only what was unlocked on this visit.
TEST_F(RewardTest, WithoutRewardOnStartTheStoredFlagsAreNotAppliedAndOnlyThisVisitIsStored) {
    sw::prefs::Global().SetString(kKey, "011");
    Visit(false, false, false);
    for (auto& o : mngr->rewardObjs) EXPECT_EQ(o->Get<sw::ui::Group>(), nullptr) << "untouched";
    EXPECT_EQ(Stored(), "011");
    VideoReady();
    // Object 0 gives "1" and the two unread entries add nothing, so the stored "011" is replaced
    // rather than merged with.
    Watch(0);
    Run(ads::Config().rewardedSeconds + 0.5);
    EXPECT_EQ(Stored(), "1");  // the entries never read count as empty text
}

TEST_F(RewardTest, AVideoClosedEarlyUnlocksNothingAndSaysSo) {
    VideoReady();
    Visit();
    Watch(2);
    Run(1.0);
    // One second in, the video is still running: its result is awaited and the refusal popup must
    // not be up yet.
    EXPECT_TRUE(mngr->videoPending());
    EXPECT_FALSE(mngr->adPop2->on());
    ASSERT_TRUE(ads::PressClose());
    // Lets the whole length pass after the close, so that an unlock by elapsed time alone would
    // show.
    Run(ads::Config().rewardedSeconds);
    EXPECT_FALSE(mngr->videoPending());
    EXPECT_TRUE(mngr->adPop2->on());
    EXPECT_EQ(Lines("RewardAd - RewardedVideoAdResultIncomplete - adTag " + std::string(kKey)), 1);
    EXPECT_EQ(Stored(), "000");
    EXPECT_EQ(Reacting(), (std::vector<bool>{false, false, false}));
    mngr->onVideoComplete();  // a stray report afterwards: nothing was pending
    EXPECT_EQ(Stored(), "000");
    mngr->ClosePopups();
    EXPECT_FALSE(mngr->adPop2->on());
}

TEST_F(RewardTest, AVideoGoneSinceTheOfferIsNotWaitedForAndSaysSo) {
    VideoReady();
    Visit();
    mngr->rewardAdClick(mngr->rewardBtns[0].get());
    ASSERT_TRUE(mngr->adPop1->on());
    // Uses up the loaded video while the offer is still open, so the check made at the click no
    // longer holds when the player accepts.
    glue->ShowRewardVideo([] {});  // someone else watches the loaded one meanwhile
    Run(0.2);
    ASSERT_FALSE(glue->IsRewardedVideoAvailable());
    mngr->closeAndPlayAd();
    EXPECT_FALSE(mngr->videoPending());
    EXPECT_TRUE(mngr->adPop2->on());
    EXPECT_EQ(Lines("RewardAd - RewardedVideoAdShowFailed - adTag " + std::string(kKey)), 1);
    // The other video runs to its end in this time, and its completion must not unlock anything
    // here.
    Run(ads::Config().rewardedSeconds + 0.5);
    EXPECT_EQ(Stored(), "000");
}

TEST_F(RewardTest, TheGrownUpsGateStandsBeforeTheVideo) {
    ads::AdsConfig c;
    c.parentGate = true;
    // Replaces the configuration from SetUp, which has the gate switched off.
    Use(c);
    VideoReady();
    Visit();
    ParentGate* gate = gatetest::MakeGate();

    // Closed by the grown-up: no video, and the button can be asked again.
    Watch(1);
    EXPECT_TRUE(gate->isOpen());
    EXPECT_FALSE(ads::IsFullscreenAdShowing());
    gate->Cancel();
    // A full video length passes, so a video that started despite the cancel would have stored its
    // unlock by now.
    Run(ads::Config().rewardedSeconds + 0.5);
    EXPECT_FALSE(ads::IsFullscreenAdShowing());
    EXPECT_FALSE(mngr->videoPending());
    EXPECT_EQ(Stored(), "000");

    // Answered: the video plays and unlocks.
    Watch(1);
    // Waiting alone must not start the video; only the right answer does.
    Run(0.5);
    EXPECT_FALSE(ads::IsFullscreenAdShowing());
    gatetest::AnswerRight(*gate);
    Run(0.2);
    EXPECT_TRUE(ads::IsFullscreenAdShowing());
    Run(ads::Config().rewardedSeconds + 0.5);
    EXPECT_EQ(Stored(), "010");
    // One line for two attempts: the cancelled one reports no completion.
    EXPECT_EQ(Lines("RewardAd - RewardedVideoAdResultComplete - adTag " + std::string(kKey)), 1);
}

TEST_F(RewardTest, WithoutAVideoTheButtonSaysSoAndAsksForOne) {
    // With this configuration no video becomes available, so VideoReady, which insists on one,
    // cannot be used and the handlers are started by hand.
    ads::AdsConfig c = Never();
    c.parentGate = false;
    Use(c);
    StartHandlers();
    Run(0.6);
    Visit();
    // Called directly, since Watch expects the offer to open and here it must stay closed.
    mngr->rewardAdClick(mngr->rewardBtns[0].get());
    EXPECT_TRUE(mngr->adPop2->on());
    EXPECT_FALSE(mngr->adPop1->on());
    mngr->onVideoComplete();
    EXPECT_EQ(Stored(), "000") << "nothing was pending";
}

TEST_F(RewardTest, InTestModeTheWatchButtonOnlyClosesTheOffer) {
    VideoReady();
    Visit(true);
    Watch(0);
    EXPECT_FALSE(mngr->adPop1->on());
    // Time for a whole video goes by, so the unchanged flags show that accepting the offer started
    // none that counts.
    Run(ads::Config().rewardedSeconds + 0.5);
    EXPECT_EQ(Stored(), "000");
}

TEST_F(RewardTest, ASceneLeftDuringTheVideoIsNotCalledBack) {
    VideoReady();
    Visit();
    Watch(1);
    sw::World::Get().Destroy(&mngr->node());
    // The manager went with its node, so the pointer is cleared; only Stored, which reads the
    // prefs and not the manager, is used from here on.
    mngr = nullptr;
    Run(ads::Config().rewardedSeconds + 0.5);
    EXPECT_EQ(Stored(), "000");
}

}  // namespace

// Dressing a model on a small scene built in code: which props a group shows, drops on the
// model, the done button, and props locked behind rewarded videos (stored, kept, never unlocked
// by a video that was not watched to its end).
#include "game/minigames/dressup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/ads/glue/register_ads.h"
#include "framework/ads/glue/video_ad_handler.h"
#include "framework/ads/glue/video_ads_manager.h"
#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "framework/tarnvale_manager.h"
#include "game/core/common_manager.h"
#include "game/core/scene_behaviours.h"
#include "minigame_fixture.h"
#include "platform/core/main_queue.h"
#include "platform/mobileads/mobileads.h"
#include "platform/prefs/prefs.h"
#include "platform/time/clock.h"
#include "tests/unit/game/gate_fixture.h"

namespace {

namespace ads = sw::mobileads;

// The fixture builds one of two scenes, Build with props paged in groups or BuildList with
// scrolling lists, and the tests then call the manager's handlers as buttons and fingers would.
// Ads, stored values and the worn pictures live outside the scene, so they are cleared both before
// and after each test.
class DressupTest : public minigametest::MinigameTest {
  protected:
    void SetUp() override {
        MinigameTest::SetUp();
        RegisterAdTypes();
        ads::ResetForTests();
        ads::AdsConfig c;
        // Without the question for grown-ups a video starts at once; the test about the gate
        // switches it on for itself.
        c.parentGate = false;
        ads::Configure(c);
        // Queued work is run off before the stored values are deleted, so nothing it writes can
        // outlive the clearing.
        sw::main_queue::RunPending();
        sw::prefs::Global().DeleteAll();
        // The ads are driven by the world's frames: each frame advances them by the unscaled time
        // and delivers their events. Waiting with Seconds therefore also loads and plays videos.
        sw::World::Get().AddSystem(sw::Phase::Input, [] {
            ads::Tick(sw::time::UnscaledDeltaTime());
            ads::Drain();
        });
        // The worn pictures are static and survive a scene, so a part dressed by an earlier test
        // would otherwise still look dressed.
        CommonManager::dress = {};
    }
    void TearDown() override {
        // The scene goes first, while the managers and ads that its components use are still
        // there.
        sw::World::Reset();
        Tarnvale::TarnvaleManager::ResetForTests();
        ads::ResetForTests();
        sw::main_queue::RunPending();
        sw::prefs::Global().DeleteAll();
        CommonManager::dress = {};
        MinigameTest::TearDown();
    }

    struct Setup {
        // One text for each part, one digit for each group. With ten indices reserved for a part,
        // "433" splits part 0 into 0-3, 4-6 and 7-9, "4" gives part 1 the props 10-13, and "22"
        // gives part 2 the pairs 20-21 and 22-23.
        std::vector<std::string> groups{"433", "4", "22"};
        // Global prop indices. The position in this list, not the prop index, numbers the stored
        // key: with {3, 12} prop 12 is kept under "Dress1".
        std::vector<int> rewardIds;
        std::vector<int> nonDragable;
        std::vector<int> noPicture;  // global indices without any picture
        bool relay = false;          // a VideoAdsManager on videoAdObj
    };

    // Three model parts across the top, four slots in a row at the bottom, two reward buttons.
    DressupManager* Build(const Setup& s) {
        auto* go = Make("Dressup");
        // The manager must not start before its lists are filled, so its node is off until the end
        // of Build.
        go->SetOn(false);
        d = go->Add<DressupManager>();
        d->model = Item("Model", 0, 2);
        for (int p = 0; p < 3; ++p)
            d->modelParts.push_back(
                Item("Part-" + std::to_string(p), -3.f + 3.f * p, 2, d->model.get()));
        // Three parts of ten pictures each; a null entry keeps its place so that the indices after
        // it do not shift.
        for (int i = 0; i < 30; ++i) {
            bool none = std::find(s.noPicture.begin(), s.noPicture.end(), i) != s.noPicture.end();
            d->modelPropsSpr.push_back(none ? nullptr : Pic(256, 256, "wear-" + std::to_string(i)));
        }
        d->panel2 = Item("Parts", -5, 0);
        d->panel3 = Item("Props", 0, -2);
        d->Panel3PropsParent = Item("Slots", 0, -2, d->panel3.get());
        // Four slots are enough for the largest group used in these tests.
        for (int i = 0; i < 4; ++i) {
            auto* slot = Item("slot", -3.f + 2.f * i, -2, d->Panel3PropsParent.get());
            // A slot is its own button, which is how Shown tells prop buttons from other children.
            slot->Add<ObjManager>()->btn = slot;
        }
        d->p3BtnUp = Item("PrevGroup", -5, -2, d->panel3.get());
        d->p3BtnDown = Item("NextGroup", 5, -2, d->panel3.get());
        d->rewardBtnsParent = Item("Rewards", 0, -4);
        for (int i = 0; i < 2; ++i) {
            auto* rb = Item("Reward", 0, -4, d->rewardBtnsParent.get());
            rb->Add<ObjManager>();
            rb->SetOn(false);
        }
        // The order matters: popups[0] offers the video and popups[1] says that there is none.
        for (const char* n : {"Offer", "NoVideo"}) {
            d->popups.push_back(Item(n, 0, 0));
            d->popups.back()->SetOn(false);
        }
        d->doneBtn = Item("DoneBtn", 5, 3);
        d->doneBtn->SetOn(false);
        d->p3Groups = s.groups;
        // The stride between parts: prop 11 is entry 1 of part 1.
        d->panel3PropsCount = 10;
        d->hitValue = 1.f;
        d->isRewardAvailable = !s.rewardIds.empty();
        d->rewardIds = s.rewardIds;
        d->nonDragableIds = s.nonDragable;
        d->isSpriteSetMode = true;
        d->OnComplete.push_back(Logs("dressed"));
        if (s.relay) {
            d->videoAdObj = Make("VideoAds");
            // Made by name as a scene file makes it, so bindings find it by its type name.
            auto* relay = static_cast<VideoAdsManager*>(
                d->videoAdObj->Add(*sw::registry::Find("VideoAdsManager")));
            // The relay reaches the manager by node, type name and method name, so renaming any of
            // these handlers breaks the binding without a compile error. Not ready and not
            // finished both end in VideoAdNotFinished.
            relay->OnAvailable.push_back({go, "DressupManager", "VideoAdAvailable", {}});
            relay->OnComplete.push_back({go, "DressupManager", "VideoAdComplete", {}});
            relay->OnNotReady.push_back({go, "DressupManager", "VideoAdNotFinished", {}});
        }
        go->SetOn(true);
        Frames(1);
        return d;
    }
    // Names of the prop buttons on show, in slot order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        // Reward covers are hung under the same parent, so a child counts only when it is its own
        // button. Every child that is on needs an ObjManager, since the pointer is used unchecked.
        for (auto* c : d->Panel3PropsParent->children())
            if (c->on() && c->Get<ObjManager>()->btn.get() == c)
                out.push_back(c->name());
        return out;
    }
    // A slot is renamed to the global index of the prop it shows, so the same node answers to
    // different numbers as groups change. Ask again after each ShowPanel3Props instead of keeping
    // the pointer.
    sw::Node* Prop(int index) const { return d->Panel3PropsParent->Find(std::to_string(index)); }
    sw::Node* Cover(int index) const {
        return d->Panel3PropsParent->Find("Reward" + std::to_string(index));
    }
    static bool Reacts(sw::Node* go) {
        // Both flags have to be set for a button to react, so a locked prop counts as deaf when
        // either is off.
        auto* g = go->Get<sw::ui::Group>();
        return g->interactable && g->takesPointer;
    }
    // The finger takes prop `index` and lets it go `offset` units right of part `part`.
    void DropOnPart(int index, int part, float offset = 0) {
        sw::Node* btn = Prop(index);
        // A failed ASSERT leaves only this helper and not the test that called it, so later checks
        // in that test still run.
        ASSERT_NE(btn, nullptr) << index;
        d->BeginDrag(btn);
        sw::Vec3 p = At(d->modelParts[static_cast<std::size_t>(part)].get());
        // The shift is along x alone, so offset is exactly the distance between finger and part.
        p.x += offset;
        FingerAt(p);
        d->OnDrag();
        d->EndDrag();
    }
    std::string Wearing(int part) const {
        auto& s =
            d->modelParts[static_cast<std::size_t>(part)]->Get<sw::ui::Image>()->sprite;
        // An undressed part still has the picture it was built with, such as "Part-1-pic"; the
        // empty text stands for no picture at all.
        return s ? s->name : "";
    }
    void StartAds() {
        auto* go = Make("Ads");
        go->Add<Drovan_MediationHandler>()->ShowTestSuite = false;
        go->Add<VideoAdHandler>();
        Frames(1);
        // Time for the first video to load; the check below stops here if it did not, rather than
        // letting a later unlock fail for an unclear reason.
        Seconds(0.7);
        ASSERT_TRUE(VideoAdHandler::Instance->IsRewardedVideoAvailable());
    }

    // The list layout: three parts, a column of six slots in a 560 high panel that scrolls, the
    // parts list with its own scroll buttons.
    DressupManager* BuildList(const std::vector<int>& noPicture = {}) {
        auto* go = Make("Stickers");
        go->SetOn(false);
        d = go->Add<DressupManager>();
        d->model = Item("Model", -3, 0);
        for (int p = 0; p < 3; ++p)
            d->modelParts.push_back(
                Item("Spot-" + std::to_string(p), -3, 2.f - 2.f * p, d->model.get()));
        // Six pictures for each of three parts: 0-5, 6-11 and 12-17.
        for (int i = 0; i < 18; ++i) {
            bool none = std::find(noPicture.begin(), noPicture.end(), i) != noPicture.end();
            // At 260 by 200 the picture keeps its shape at half size, which gives the 130 by 100
            // slots the layout test expects.
            d->modelPropsSpr.push_back(none ? nullptr
                                            : Pic(260, 200, "sticker-" + std::to_string(i)));
        }
        d->panel2S = Item("Parts", -5, 0);
        d->panel2Content = Item("PartsList", -5, 0, d->panel2S.get());
        d->p2BtnUp = Item("PartsUp", -5, 3, d->panel2S.get());
        d->p2BtnDown = Item("PartsDown", -5, -3, d->panel2S.get());
        d->panel3S = Item("List", 4, 0);
        // The height of 560 goes into the gaps between the slots, so changing it changes the
        // expected positions.
        d->panel3S->Get<sw::ui::Rect>()->size = {200, 560};
        d->panel3 = d->panel3S;
        // Two nested nodes with separate jobs: the column is shifted to centre the slots, while
        // the content inside it is moved by the scroll buttons.
        d->Panel3PropsParent = Item("Column", 4, 2.5f, d->panel3S.get());
        d->panel3Content = Item("Props", 4, 2.5f, d->Panel3PropsParent.get());
        for (int i = 0; i < 6; ++i) {
            auto* slot = Item("slot", 4, 2.f - 1.2f * i, d->panel3Content.get());
            slot->Add<ObjManager>()->btn = slot;
        }
        d->p3BtnUpS = Item("ScrollUp", 4, 3, d->panel3S.get());
        // The list begins at its top, so there is nothing to scroll up to yet.
        d->p3BtnUpS->SetOn(false);
        d->p3BtnDownS = Item("ScrollDown", 4, -3, d->panel3S.get());
        d->doneBtn = Item("DoneBtn", 0, 3);
        d->doneBtn->SetOn(false);
        d->levelMode = "Sticker";
        d->isScrollAvailable = true;
        d->hitValue = 1.f;
        go->SetOn(true);
        Frames(1);
        return d;
    }
    std::vector<std::string> ShownIn(sw::Node* parent) const {
        std::vector<std::string> out;
        for (auto* c : parent->children())
            if (c->on() && c->Get<ObjManager>()->btn.get() == c)
                out.push_back(c->name());
        return out;
    }
    static float LocalY(sw::Node* go) { return go->place().ownPosition().y; }

    // Owned by its node in the world; Build and BuildList replace the pointer, and it dangles once
    // that node is destroyed.
    DressupManager* d = nullptr;
};

TEST_F(DressupTest, AGroupShowsItsOwnSliceOfThePartsProps) {
    struct Case {
        std::vector<std::string> groups;
        // A number from 0 up chooses a part, -1 turns to its next group and -2 to the previous
        // one. So {0, -1, -1, -2} goes to the third group of part 0 and back to the second, which
        // shows 4 to 6.
        std::vector<int> calls;  // ShowPanel3Props arguments in order
        std::vector<std::string> shown;
        bool prev, next;
    } cases[] = {
        {{"433", "4", "22"}, {0}, {"0", "1", "2", "3"}, false, true},
        {{"433", "4", "22"}, {0, -1}, {"4", "5", "6"}, true, true},
        {{"433", "4", "22"}, {0, -1, -1}, {"7", "8", "9"}, true, false},
        {{"433", "4", "22"}, {0, -1, -1, -2}, {"4", "5", "6"}, true, true},
        {{"433", "4", "22"}, {2, -1}, {"22", "23"}, true, false},
        // one group: nothing to turn to either way
        {{"433", "4", "22"}, {1}, {"10", "11", "12", "13"}, false, false},
        {{"433", "4", "22"}, {1, -1}, {"10", "11", "12", "13"}, false, false},
        {{"433", "4", "22"}, {1, -2}, {"10", "11", "12", "13"}, false, false},
        // a new part starts at its first group
        {{"433", "4", "22"}, {0, -1, -1, 2}, {"20", "21"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.calls));
        Setup s;
        s.groups = c.groups;
        Build(s);
        for (int call : c.calls) d->ShowPanel3Props(call);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(d->p3BtnUp->on(), c.prev);
        EXPECT_EQ(d->p3BtnDown->on(), c.next);
        EXPECT_TRUE(d->panel3->on());
        sw::World::Get().Destroy(&d->node());
        // The children are copied first, because destroying nodes can change the list being
        // walked. The frame after it lets the old scene go before the next case builds its own.
        for (auto* o : std::vector<sw::Node*>(canvas->children())) sw::World::Get().Destroy(o);
        Frames(1);
    }
}

TEST_F(DressupTest, APropWithoutAnyPictureLeavesItsSlotHidden) {
    Setup s;
    s.noPicture = {1, 3};
    Build(s);
    d->ShowPanel3Props(0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0", "2"}));
    // The count is the size of the group, including the two slots that stay hidden.
    EXPECT_EQ(d->itemsOnShow(), 4);
}

TEST_F(DressupTest, ADropDressesThePartOnlyCloserThanTheHitDistance) {
    struct Case {
        float offset;
        bool dressed;
    } cases[] = {{0.f, true}, {0.99f, true}, {1.f, false}, {2.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        Build({});
        d->ShowPanel3Props(1);
        // The home is read before the drag, since the drop has to bring the button back to it
        // whether it dresses the part or not.
        const sw::Vec3 home = At(Prop(11));
        DropOnPart(11, 1, c.offset);
        EXPECT_EQ(Wearing(1), c.dressed ? "wear-11" : "Part-1-pic");
        // The picture is also recorded for use outside this scene, and only when the drop was
        // accepted.
        EXPECT_EQ(CommonManager::dress[1] != nullptr, c.dressed);
        EXPECT_NEAR(At(Prop(11)).x, home.x, 1e-4);
        EXPECT_NEAR(At(Prop(11)).y, home.y, 1e-4);
        // A drag takes the button out of its panel, so its return is checked by parent as well as
        // by position.
        EXPECT_EQ(Prop(11)->parent(), d->Panel3PropsParent.get());
        sw::World::Get().Destroy(&d->node());
        for (auto* o : std::vector<sw::Node*>(canvas->children())) sw::World::Get().Destroy(o);
        Frames(1);
        CommonManager::dress = {};
    }
}

TEST_F(DressupTest, APropOnAnotherPartThanTheOneOnShowDressesNothing) {
    Build({});
    d->ShowPanel3Props(1);
    // Prop 11 belongs to part 1 but lands exactly on part 0. Part 1 is 3 units away, beyond the
    // hit distance of 1, so neither part is dressed.
    DropOnPart(11, 0);
    EXPECT_EQ(Wearing(0), "Part-0-pic");
    EXPECT_EQ(Wearing(1), "Part-1-pic");
    EXPECT_EQ(d->partsDressed(), 0);
}

TEST_F(DressupTest, TheDoneButtonWaitsForEveryPartAndCountsAPartOnce) {
    Build({});
    d->ShowPanel3Props(0);
    DropOnPart(0, 0);
    // The second prop replaces the picture of part 0 but adds nothing to the count, so two parts
    // are dressed after three drops.
    DropOnPart(2, 0);  // the same part again
    d->ShowPanel3Props(1);
    DropOnPart(12, 1);
    EXPECT_EQ(d->partsDressed(), 2);
    EXPECT_FALSE(d->doneBtn->on());
    EXPECT_EQ(Count("Level Done"), 0);
    d->ShowPanel3Props(2);
    DropOnPart(21, 2);
    EXPECT_EQ(d->partsDressed(), 3);
    EXPECT_TRUE(d->doneBtn->on());
    EXPECT_EQ(Wearing(0), "wear-2");
    EXPECT_EQ(CommonManager::dress[0]->name, "wear-2");
    // Finishing hides the button again and raises OnComplete, which writes the "dressed" line.
    d->LevelFinished();
    EXPECT_FALSE(d->doneBtn->on());
    EXPECT_EQ(Count("dressed"), 1);
}

TEST_F(DressupTest, AFixedPropOnlyWritesItsIndexWhenPressed) {
    Setup s;
    s.nonDragable = {12};
    Build(s);
    d->ShowPanel3Props(1);
    const sw::Vec3 home = At(Prop(12));
    // The whole drag is ignored for a fixed prop, even when the finger is let go right on the
    // part.
    DropOnPart(12, 1);
    EXPECT_EQ(Wearing(1), "Part-1-pic");
    EXPECT_NEAR(At(Prop(12)).x, home.x, 1e-4);
    d->OnClick(Prop(12));
    // Prop 11 can be dragged, so a press on it writes nothing.
    d->OnClick(Prop(11));
    EXPECT_EQ(Count("On click 12"), 1);
    EXPECT_EQ(Count("On click 11"), 0);
}

TEST_F(DressupTest, ALockedPropIsCoveredAndDeafUntilItsVideoAndThenStaysUnlocked) {
    const auto file = root / "prefs.json";
    sw::prefs::Global().Open(file.string());
    Setup s;
    s.rewardIds = {3, 12};  // reward index 1 is prop 12
    Build(s);
    d->ShowPanel3Props(1);
    sw::Node* cover = Cover(12);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->on());
    EXPECT_FALSE(Reacts(Prop(12)));
    EXPECT_TRUE(Reacts(Prop(11)));
    // Later siblings are drawn on top, so the cover has to be the last child to be seen over its
    // prop.
    EXPECT_EQ(cover->parent()->children().back(), cover) << "drawn over the props";
    // No relay here: the watch button unlocks at once.
    d->VideoAdAvailable();
    // This only opens the offer and marks which prop is meant; the unlocking happens in
    // PlayVideoAds or when the video reports its end.
    d->UnlockReward(cover);
    EXPECT_TRUE(d->popups[0]->on());
    d->PlayVideoAds();
    EXPECT_FALSE(d->popups[0]->on());
    EXPECT_EQ(Cover(12), nullptr);
    EXPECT_TRUE(Reacts(Prop(12)));
    EXPECT_EQ(sw::prefs::Global().GetInt("Dress1", 0), 1);
    // Prop 3 has reward index 0 and must stay locked, in the store as well as on screen.
    EXPECT_EQ(sw::prefs::Global().GetInt("Dress0", 0), 0);
    d->VideoAdComplete();  // a second report unlocks nothing more
    EXPECT_EQ(d->rewardFlags(), (std::vector<int>{0, 1}));
    // Written out now, because the second run below reads the values back from the file.
    ASSERT_TRUE(sw::prefs::Global().Flush());

    // The next run: the store read back from its file, a new scene.
    sw::World::Get().Destroy(&d->node());
    for (auto* o : std::vector<sw::Node*>(canvas->children())) sw::World::Get().Destroy(o);
    Frames(1);
    sw::prefs::Global().Open(file.string());
    Build(s);
    d->ShowPanel3Props(1);
    EXPECT_EQ(Cover(12), nullptr);
    EXPECT_TRUE(Reacts(Prop(12)));
    d->ShowPanel3Props(0);
    EXPECT_NE(Cover(3), nullptr) << "the other prop is still locked";
    EXPECT_FALSE(Reacts(Prop(3)));
    sw::prefs::Global().Open("");
}

TEST_F(DressupTest, WithoutAVideoTheButtonSaysSoAndUnlocksNothing) {
    ads::AdsConfig c;
    // No request is filled, so the wait below ends without a video. StartAds cannot be used here,
    // since it insists on one being available.
    c.fill = 0;
    c.parentGate = false;
    ads::Configure(c);
    auto* go = Make("Ads");
    go->Add<Drovan_MediationHandler>()->ShowTestSuite = false;
    go->Add<VideoAdHandler>();
    Seconds(0.7);
    Setup s;
    s.rewardIds = {12};
    s.relay = true;
    Build(s);
    d->ShowPanel3Props(1);
    // With no video there is nothing to offer, so the message appears directly and the offer stays
    // hidden.
    d->UnlockReward(Cover(12));
    EXPECT_TRUE(d->popups[1]->on());
    EXPECT_FALSE(d->popups[0]->on());
    EXPECT_NE(Cover(12), nullptr);
    EXPECT_EQ(sw::prefs::Global().GetInt("Dress0", 0), 0);
}

TEST_F(DressupTest, AVideoWatchedToItsEndUnlocksOnceAndOneClosedEarlyNothing) {
    StartAds();
    Setup s;
    s.rewardIds = {11, 12};
    s.relay = true;
    Build(s);
    // The relay reports the loaded video through its OnAvailable binding during Build, so no test
    // code calls VideoAdAvailable here.
    EXPECT_EQ(Count("Video Available"), 1);
    d->ShowPanel3Props(1);

    // Closed early: still locked, and the child is told kindly.
    d->UnlockReward(Cover(11));
    ASSERT_TRUE(d->popups[0]->on());
    d->PlayVideoAds();
    // The unlock is pending while the video runs; it is settled by either the complete or the not
    // finished report.
    EXPECT_TRUE(d->videoPending());
    Seconds(1);
    // Pressed after 1 s, before the video has run its length, so no reward is earned.
    ASSERT_TRUE(ads::PressClose());
    Seconds(0.2);
    EXPECT_FALSE(d->videoPending());
    EXPECT_TRUE(d->popups[1]->on());
    EXPECT_NE(Cover(11), nullptr);
    EXPECT_EQ(sw::prefs::Global().GetInt("Dress0", 0), 0);
    d->popups[1]->SetOn(false);

    // The next video is loading; once it is there, watched to the end.
    Seconds(0.7);
    d->UnlockReward(Cover(12));
    ASSERT_TRUE(d->popups[0]->on());
    d->PlayVideoAds();
    // The full length of the video plus half a second for its events to arrive.
    Seconds(ads::Config().rewardedSeconds + 0.5);
    EXPECT_FALSE(d->videoPending());
    EXPECT_EQ(Cover(12), nullptr);
    EXPECT_TRUE(Reacts(Prop(12)));
    EXPECT_FALSE(d->popups[1]->on());
    EXPECT_EQ(sw::prefs::Global().GetInt("Dress1", 0), 1);
    // Prop 11, the one whose video was closed early, has index 0 and gains nothing from the later
    // video of prop 12.
    EXPECT_EQ(sw::prefs::Global().GetInt("Dress0", 0), 0);
    EXPECT_NE(Cover(11), nullptr);
}

TEST_F(DressupTest, TheGrownUpsGateHoldsTheVideoBackUntilItsQuestionIsAnswered) {
    ads::AdsConfig c;
    c.parentGate = true;
    ads::Configure(c);
    Setup s;
    s.rewardIds = {12};
    Build(s);
    ParentGate* gate = gatetest::MakeGate();
    d->ShowPanel3Props(1);
    // There is no relay in this scene, so availability is reported by hand, and the right answer
    // alone is enough to unlock.
    d->VideoAdAvailable();

    // A wrong answer closes the gate: nothing is unlocked, and asking again asks anew.
    d->UnlockReward(Cover(12));
    d->PlayVideoAds();
    ASSERT_TRUE(gate->isOpen());
    Seconds(0.5);
    gatetest::AnswerWrong(*gate);
    EXPECT_FALSE(gate->isOpen());
    // The wrong answer also drops the request, so both UnlockReward and PlayVideoAds are called
    // again before the second question.
    EXPECT_NE(Cover(12), nullptr);
    EXPECT_EQ(sw::prefs::Global().GetInt("Dress0", 0), 0);

    d->UnlockReward(Cover(12));
    d->PlayVideoAds();
    ASSERT_TRUE(gate->isOpen());
    Seconds(0.5);
    gatetest::AnswerRight(*gate);
    EXPECT_FALSE(gate->isOpen());
    EXPECT_EQ(Cover(12), nullptr);
    EXPECT_EQ(sw::prefs::Global().GetInt("Dress0", 0), 1);
}

TEST_F(DressupTest, AListShowsEveryPropOfThePartFittedToAColumn) {
    struct Case {
        int part;
        std::vector<int> noPicture;
        std::vector<std::string> shown;
    } cases[] = {
        {0, {}, {"0", "1", "2", "3", "4", "5"}},
        {2, {}, {"12", "13", "14", "15", "16", "17"}},
        {1, {8}, {"6", "7", "9", "10", "11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        BuildList(c.noPicture);
        // Read before the props are shown, because showing them shifts the column.
        const float columnY = LocalY(d->Panel3PropsParent.get());
        d->ShowPanel3Props(c.part);
        EXPECT_EQ(ShownIn(d->panel3Content.get()), c.shown);
        EXPECT_EQ(d->itemsOnShow(), 6);
        EXPECT_TRUE(d->panel3S->on());
        EXPECT_TRUE(d->panel2S->on());
        // 130 wide at the picture's shape; the first four hang from the top 16.6 apart (the
        // free height of the panel less its 77 for the buttons, in five gaps), and the column
        // moves down by half of what is left.
        auto& slots = d->panel3Content->children();
        for (int i = 0; i < 4 && c.noPicture.empty(); ++i) {
            auto* rt = slots[static_cast<std::size_t>(i)]->Get<sw::ui::Rect>();
            EXPECT_EQ(rt->size, (sw::Vec2{130, 100})) << i;
            // 560 less 77 is 483, and four slots of 100 leave 83, which makes five gaps of 16.6.
            // The first centre lies at -50, half a slot down, and each further one is 100 + 16.6
            // lower, so the second is at -166.6.
            EXPECT_NEAR(LocalY(slots[static_cast<std::size_t>(i)]), -50.f - 116.6f * i, 0.01f) << i;
        }
        if (c.noPicture.empty()) {
            // Four slots and the three gaps between them take 449.8 of the 483; the remaining 33.2
            // is halved to 16.6.
            EXPECT_NEAR(LocalY(d->Panel3PropsParent.get()), columnY - 16.6f, 0.01f);
        }
        sw::World::Get().Destroy(&d->node());
        for (auto* o : std::vector<sw::Node*>(canvas->children())) sw::World::Get().Destroy(o);
        Frames(1);
    }
}

TEST_F(DressupTest, TheListTakesADroppedPropBackAtItsEnd) {
    BuildList();
    d->ShowPanel3Props(1);
    sw::Node* btn = d->panel3Content->Find("7");
    ASSERT_NE(btn, nullptr);
    const sw::Vec3 home = At(btn);
    d->BeginDrag(btn);
    // While dragged, the button hangs under the model instead of the list, so it has to be put
    // back into the content afterwards.
    EXPECT_EQ(btn->parent(), d->model.get());
    FingerAt(At(d->modelParts[1].get()));
    d->OnDrag();
    d->EndDrag();
    EXPECT_EQ(Wearing(1), "sticker-7");
    EXPECT_EQ(btn->parent(), d->panel3Content.get());
    // It returns as the last child, so sibling order no longer follows prop order, yet its
    // position is the one it had.
    EXPECT_EQ(d->panel3Content->children().back(), btn);
    EXPECT_NEAR(At(btn).x, home.x, 1e-4f);
    EXPECT_NEAR(At(btn).y, home.y, 1e-4f);
}

// The scroll buttons of both lists: a press moves the list and swaps the buttons, and for 0.2 s
// after a press the scroll bar leaves the buttons alone.
TEST_F(DressupTest, ScrollButtonsMoveTheListAndTheBarWaitsOutTheirPause) {
    // One action of a scripted sequence; the meaning of value depends on the kind, and the three
    // short helpers below fill it in.
    struct Step {
        enum Kind { Press, Bar, Wait } kind;
        float value;
    };
    // a press of the down (n != 0) or up button, the bar moved to v, a wait of s seconds
    auto P = [](int n) { return Step{Step::Press, static_cast<float>(n)}; };
    auto B = [](float v) { return Step{Step::Bar, v}; };
    auto W = [](float s) { return Step{Step::Wait, s}; };
    struct Case {
        const char* name;
        bool parts;  // the parts list (500) instead of the props list (470)
        std::vector<Step> steps;
        // Presses set the list to a fixed place, 470 or 500 when down and 0 when up, while the bar
        // only swaps the buttons. Above 0.7 the up button goes, below 0.3 the down button goes,
        // and exactly at either limit both stay.
        float contentY;
        bool up, down;
    } cases[] = {
        {"down", false, {P(1)}, 470, true, false},
        {"down then up", false, {P(1), W(0.3f), P(0)}, 0, false, true},
        {"any other number is down", false, {P(3)}, 470, true, false},
        {"bar at once after a press", false, {P(1), B(0.5f)}, 470, true, false},
        {"bar late in the pause", false, {P(1), W(0.15f), B(0.5f)}, 470, true, false},
        {"bar after the pause", false, {P(1), W(0.25f), B(0.5f)}, 470, true, true},
        // the pause runs from the last press, not from the first
        {"second press", false, {P(1), W(0.15f), P(0), W(0.1f), B(0.5f)}, 0, false, true},
        {"bar at the top", false, {B(0.9f)}, 12, false, true},
        {"bar at the bottom", false, {B(0.1f)}, 12, true, false},
        {"bar just at 0.7", false, {B(0.7f)}, 12, true, true},
        {"bar just at 0.3", false, {B(0.3f)}, 12, true, true},
        {"parts down", true, {P(1)}, 500, true, false},
        {"parts bar in the pause", true, {P(1), B(0.9f)}, 500, true, false},
        {"parts bar after it", true, {P(1), W(0.25f), B(0.9f)}, 500, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildList();
        d->ShowPanel3Props(0);
        sw::Node* content = c.parts ? d->panel2Content.get() : d->panel3Content.get();
        sw::Node* up = c.parts ? d->p2BtnUp.get() : d->p3BtnUpS.get();
        sw::Node* down = c.parts ? d->p2BtnDown.get() : d->p3BtnDownS.get();
        auto* rt = content->Get<sw::ui::Rect>();
        // A start that is not zero shows two things: the 12 survives when only the bar is used,
        // and the -7 shows that a press leaves x alone.
        rt->setOffset({-7, 12});
        auto* bar = Make("Bar");
        auto* sb = bar->Add<sw::ui::Scrollbar>();
        for (const auto& st : c.steps) {
            switch (st.kind) {
                case Step::Press:
                    c.parts ? d->ShowPanel2Content(static_cast<int>(st.value))
                            : d->ShowPanel3Content(static_cast<int>(st.value));
                    break;
                case Step::Bar:
                    // The value is set and the handler called by hand, as the bar is not wired to
                    // the manager in this scene.
                    sb->value = st.value;
                    c.parts ? d->Scroll2(bar) : d->Scroll3(bar);
                    break;
                case Step::Wait:
                    // In "second press" the bar moves 0.25 s after the first press but only 0.1 s
                    // after the second, so it is still ignored.
                    Seconds(st.value);
                    break;
            }
        }
        EXPECT_EQ(rt->offset(), (sw::Vec2{-7, c.contentY}));
        EXPECT_EQ(up->on(), c.up);
        EXPECT_EQ(down->on(), c.down);
        sw::World::Get().Destroy(&d->node());
        sw::World::Get().Destroy(bar);
        for (auto* o : std::vector<sw::Node*>(canvas->children())) sw::World::Get().Destroy(o);
        Frames(1);
    }
}

}  // namespace

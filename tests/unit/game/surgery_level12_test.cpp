// Levels 1 and 2 on their real scenes: knife distance, wrong stitches, the pop-up that closes
// once, the end that waits for a release, and the fill of each stitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/ads/glue/register_ads.h"
#include "framework/register.h"
#include "framework/tarnvale_manager.h"
#include "game/core/audio_manager.h"
#include "game/core/common_manager.h"
#include "game/core/extension_methods.h"
#include "game/register.h"
#include "game/surgery/level1.h"
#include "game/surgery/level2.h"
#include "game/surgery/level_constants.h"
#include "platform/anim/anim.h"
#include "platform/anim/particles.h"
#include "platform/app/modules.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui.h"
#include "tests/unit/game/flow_fixture.h"

namespace {

using EM = ExtensionMethods;

// Tests here call the level's methods directly instead of sending pointer input, so they choose
// the exact order of begin, drag and drop. Results are read from the level's flags, from group
// alphas and from the log. Tools, cuts and guides are found by numbered names such as stich-3,
// which start at zero.
class LevelTest : public flowtest::FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Marks the end of the log so far, so that Finished counts only what this test logs. Tests
        // that call SetUp again in a loop move the mark with it.
        logFrom = sw::logcfg::Count();
    }

    template <typename L>
    L& Open(const char* scene, int process) {
        // The process number is set before the load so that the level starts up in the requested
        // process.
        CommonManager::processNo = process;
        EXPECT_EQ(sw::scenes::LoadNow(scene), "");
        Frames(1);
        return *Named("Level")->Get<L>();
    }
    static sw::Node* Named(const std::string& name) {
        sw::Node* go = sw::World::Get().FindAny(name);
        // Throwing ends the test with the missing name in the message, where a null pointer would
        // crash at the caller.
        if (!go) throw std::runtime_error("no object " + name);
        return go;
    }
    int Finished() const {
        auto lines = sw::logcfg::Since(logFrom);
        return static_cast<int>(std::count(lines.begin(), lines.end(), "Finished"));
    }
    // The object's group alpha: how visible it is.
    static float Alpha(const std::string& name) { return EM::getAlpha(Named(name)); }

    // A whole weld or wipe of one cut, as ~112 drag events of a finger.
    template <typename L>
    static void Weld(L& level, int cut) {
        // The begin call names the cut that the following drags work on. The loop runs past
        // completion, so the last drags fall on a cut that is already done and must change nothing
        // more.
        level.beginweldDrag(Named("stich-" + std::to_string(cut)));
        for (int i = 0; i < 120; ++i) level.dragWeld();
    }
    template <typename L>
    static void Wipe(L& level, int cut) {
        // There is deliberately no release here. Closing the pop-up and ending a process both wait
        // for dropWipeDust, so tests call that themselves when they want it.
        level.beginWipeDust(Named("dust-" + std::to_string(cut)));
        for (int i = 0; i < 120; ++i) level.dragWipeDust();
    }

    std::size_t logFrom = 0;
};

TEST_F(LevelTest, KnifePointsMustMeetCloserThanOneUnit) {
    struct Case {
        float apart;
        bool cuts;
    };
    // The limit itself does not cut: 1.0 fails and 0.99 passes, so the comparison is strict.
    for (Case c : {Case{1.0f, false}, Case{1.5f, false}, Case{0.99f, true}}) {
        auto& level = Open<Level1>("Level1", 0);
        level.EnableTool(0);
        sw::Node* point0 = Named("point-0");
        // Taken before the drag begins, since this resting place is what the point must return to
        // whether or not it cut.
        const sw::Vec3 start = EM::GetPosition(point0);
        level.beginDragKnife(point0);
        EM::SetPosition(point0, EM::GetPosition(Named("point-1")) + sw::Vec3{c.apart, 0, 0});
        level.endDragKnife();
        EXPECT_EQ(level.isCut, c.cuts) << c.apart;
        EXPECT_EQ(Alpha("KnifeCut") == 1.f, c.cuts) << c.apart;
        EXPECT_EQ(EM::GetPosition(point0), start) << "the point snaps back";
        Seconds(1.1);
        EXPECT_EQ(Alpha("Popup") == 1.f, c.cuts) << "the magnifier opens a second after a cut";
        // A cut stays made within a scene, so each distance gets a fresh world and a new log mark.
        Fresh();
        SetUp();
    }
}

TEST_F(LevelTest, TheFourthWrongStitchGivesOneBadMark) {
    auto& level = Open<Level1>("Level1", 1);
    level.EnableTool(1);
    // Twelve stitches complete cut 3. Flags are numbered from one and cuts from zero, so cut 3
    // sets isStich4.
    for (int i = 0; i < 12; ++i) level.stichCut(3);
    EXPECT_TRUE(level.isStich4);
    Seconds(1.1);  // the good mark flies off
    sw::Node* bad = Named("Feedback/Bad");
    // Wrong attempts only count up at first: three leave badCount at 3 with no mark. The fourth
    // shows the mark and sets the count back to 0, so a fifth gives 1.
    for (int i = 0; i < 3; ++i) level.stichCut(3);
    EXPECT_FALSE(bad->on());
    EXPECT_EQ(level.badCount, 3);
    level.stichCut(3);
    EXPECT_TRUE(bad->on());
    EXPECT_EQ(level.badCount, 0);
    level.stichCut(3);
    EXPECT_EQ(level.badCount, 1) << "the fifth starts counting again";
}

TEST_F(LevelTest, StitchingNeedsTheNeedleAndACutOfTheLevel) {
    auto& level = Open<Level1>("Level1", 1);
    // With another tool in hand the call is ignored.
    level.EnableTool(2);
    level.stichCut(3);
    EXPECT_EQ(level.stichCount1, 0);
    level.EnableTool(1);
    // Numbers outside the level's cuts are refused before anything is counted, so they are not
    // wrong attempts either.
    level.stichCut(5);
    level.stichCut(-1);
    EXPECT_EQ(level.badCount, 0);
    level.stichCut(3);
    EXPECT_EQ(level.stichCount1, 1);
    EXPECT_FLOAT_EQ(NeedComponent<sw::ui::Image>(Named("stich-3")).fillAmount, 0.06f);
}

TEST_F(LevelTest, ThePopupClosesOnceAfterRepeatedReleases) {
    auto& level = Open<Level1>("Level1", 0);
    level.openProcess1Popup();
    // Sets by hand the state in which cuts 0 and 1 are finished, so that the next release of the
    // cotton schedules the close.
    level.isWeld1 = level.isWeld2 = level.isDust1 = level.isDust2 = true;
    level.EnableTool(3);
    level.beginWipeDust(Named("dust-0"));
    level.dropWipeDust();
    Seconds(0.5);
    level.beginWipeDust(Named("dust-1"));
    level.dropWipeDust();
    Seconds(0.6);
    // By now 1.1 seconds have passed since the first release but only 0.6 since the second. The
    // first close has run, while one scheduled by the second release would still be to come.
    EXPECT_EQ(Alpha("Popup"), 0.f);
    EXPECT_TRUE(level.isPopClosed);
    EXPECT_EQ(level.curTool, -1);
    EXPECT_EQ(Alpha("ToolRow/Tool-3/Highlight-3"), 0.f);
    EXPECT_TRUE(Named("Help/Panel-0")->on());
    EXPECT_EQ(Alpha("Guide1-7"), 1.f);
    // Whatever is scheduled behind the first close must not close it again.
    level.EnableTool(1);
    // The pop-up is shown again with the needle in hand, so a late second close would be visible
    // as alpha 0 and an empty hand.
    EM::VisibleObj(Named("Popup"), true);
    Seconds(1);
    EXPECT_EQ(Alpha("Popup"), 1.f);
    EXPECT_EQ(level.curTool, 1);
    EXPECT_EQ(Finished(), 0);
}

TEST_F(LevelTest, CompletingCutOneSoundsTheStitchCueTwice) {
    auto& level = Open<Level1>("Level1", 0);
    const char* data = std::getenv("SW_TEST_DATA");
    ASSERT_NE(data, nullptr);
    // The root must be added before the load that needs it. Loading additively keeps Level1 in
    // place, so the level reference stays valid.
    sw::assets::AddRoot(std::string(data) + "/fixtures/game");
    ASSERT_EQ(sw::scenes::LoadNow("AudioOnly", sw::scenes::LoadMode::Additive), "");
    Seconds(0.4);  // the settings panel links itself to the audio object
    auto* audio = sw::FindByTag("Player")->Get<AudioManager>();
    ASSERT_NE(audio, nullptr);
    // Counts one-shots on this source since it began, so the checks compare differences and ignore
    // earlier sounds.
    auto cues = [&] { return audio->specialSrc1->OneShotsStarted(); };
    level.openProcess1Popup();
    level.EnableTool(1);
    long start = cues();
    for (int i = 0; i < 11; ++i) level.stichCut(1);
    EXPECT_EQ(cues() - start, 11);
    level.stichCut(1);
    EXPECT_TRUE(level.isStich2);
    // Eleven stitches give 11 cues and the twelfth adds two, which makes 13. Cut 0 below has no
    // such extra cue and stays at 12.
    EXPECT_EQ(cues() - start, 13) << "the stitch that completes cut 1 sounds twice";
    start = cues();
    for (int i = 0; i < 12; ++i) level.stichCut(0);
    EXPECT_TRUE(level.isStich1);
    EXPECT_EQ(cues() - start, 12) << "cut 0 sounds once per stitch";
}

// A weld looked finished some way before it counted; now it counts once it looks finished,
// shimmers pale until then, and sparkles when it does.
TEST_F(LevelTest, AWeldCountsOnceItLooksFinishedAndSparkles) {
    auto& level = Open<Level1>("Level1", 1);
    level.isStich5 = true;  // cut 4 stitched, not welded
    EM::setAlpha(Named("stich-4"), 1);
    level.EnableTool(2);
    level.beginweldDrag(Named("stich-4"));
    auto& cover = *Named("hide-4")->Get<sw::ui::Image>();
    int drags = 0;
    float before = 0, paleBefore = 1;
    // The cap of 200 drags turns a weld that never counts into a failed assertion instead of an
    // endless loop.
    while (!level.isWeld5 && drags < 200) {
        // Both values are read before the drag, so after the loop they hold the last state in
        // which the weld was still unfinished.
        before = Alpha("hide-4");
        paleBefore = cover.color.r;
        level.dragWeld();
        ++drags;
    }
    ASSERT_TRUE(level.isWeld5);
    EXPECT_GT(before, 0.9f) << "counted only when nearly covered";
    EXPECT_LT(before, 0.95f) << "counted once it looked finished, not at the last per cent";
    EXPECT_LT(paleBefore, 1.f) << "unfinished looks unfinished";
    // The counting drag jumps the cover from somewhere between 0.9 and 0.95 to exactly 1, hides
    // the stitch under it and restores the full colour.
    EXPECT_EQ(Alpha("hide-4"), 1.f);
    EXPECT_EQ(Alpha("stich-4"), 0.f);
    EXPECT_EQ(cover.color.r, 1.f);
    auto* sparkle = Named("Sparkle")->Get<sw::anim::Particles>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_GT(sparkle->particleCount(), 0);
}

TEST_F(LevelTest, CottonOnAStitchNotYetWeldedShowsTheWelder) {
    auto& level = Open<Level1>("Level1", 1);
    level.isStich5 = true;  // cut 4 stitched, not welded; cut 5 not stitched yet
    EM::setAlpha(Named("stich-4"), 1);
    level.EnableTool(3);
    EXPECT_FALSE(level.TakeHintRequest());
    level.beginWipeDust(Named("dust-4"));
    level.dragWipeDust();
    EXPECT_FALSE(level.isDust5);
    // Reading the request also clears it, so the second call returns false until another wrong use
    // raises it again.
    EXPECT_TRUE(level.TakeHintRequest());
    EXPECT_FALSE(level.TakeHintRequest()) << "asked once";
    StepHint step;
    ASSERT_TRUE(level.NextStep(step));
    EXPECT_EQ(step.tool, surgery::kWelderTool);
    // The cotton is still in hand, so the hint must first ask the player to pick up the welder.
    EXPECT_TRUE(step.takeTool);
}

TEST_F(LevelTest, ProcessOneEndsOnlyOnARelease) {
    auto& level = Open<Level1>("Level1", 1);
    // Everything except wiping cut 4 is set as done, so that wipe is the last condition for the
    // end of the process.
    level.isWoundHealed = true;
    level.isStich4 = level.isWeld4 = level.isDust4 = true;
    level.isStich5 = level.isWeld5 = true;
    EM::setAlpha(Named("hide-4"), 1);
    level.EnableTool(3);
    level.beginWipeDust(Named("dust-4"));
    for (int i = 0; i < 120; ++i) level.dragWipeDust();
    EXPECT_TRUE(level.isDust5);
    EXPECT_LE(Alpha("hide-4"), 0.f);
    Seconds(1);
    // All conditions are met and a second has passed, yet nothing ends while the finger is still
    // down.
    EXPECT_EQ(Finished(), 0);
    EXPECT_EQ(CommonManager::processFinished[1], 0);
    level.dropWipeDust();
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(CommonManager::processFinished[1], 1);
    EXPECT_EQ(CommonManager::processFinished[0], 0);
}

TEST_F(LevelTest, TheIceInProcessZeroOnlyHidesTheGuide) {
    auto& level = Open<Level1>("Level1", 0);
    EXPECT_EQ(Alpha("Guide1-0"), 1.f);
    level.EnableTool(1);
    level.EnableTool(4);
    EXPECT_EQ(Alpha("Guide1-0"), 0.f);
    // The refused ice leaves the needle in hand and highlighted; hiding the guide is its only
    // effect.
    EXPECT_EQ(level.curTool, 1);
    EXPECT_EQ(Alpha("ToolRow/Tool-1/Highlight-1"), 1.f);
    EXPECT_EQ(Alpha("ToolRow/Tool-4/Highlight-4"), 0.f);
}

TEST_F(LevelTest, LevelTwoShortCutsFillInNineSteps) {
    auto& level = Open<Level2>("Level2", 0);
    level.EnableTool(1);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.55f, 0.65f, 0.78f, 0.9f, 1.f};
    // Held by reference, so each check in the loop reads the live fill and not a copy.
    auto& fill = NeedComponent<sw::ui::Image>(Named("stich-0")).fillAmount;
    for (float e : expected) {
        // Checked before each stitch, so the flag may rise only with the ninth and last step.
        EXPECT_FALSE(level.isStich1);
        level.stichCut(0);
        EXPECT_FLOAT_EQ(fill, e);
    }
    EXPECT_TRUE(level.isStich1);
    // Completing the cut sets its stitch counter back to zero instead of leaving it at nine.
    EXPECT_EQ(level.stichCount1, 0);
}

TEST_F(LevelTest, LevelTwoIceInProcessOneChangesNothing) {
    auto& level = Open<Level2>("Level2", 1);
    level.EnableTool(0);
    level.EnableTool(4);
    EXPECT_EQ(level.curTool, 0);
    EXPECT_EQ(Alpha("ToolRow/Tool-0/Highlight-0"), 1.f);
    // The knife's points still accept drags, so the refused ice did not switch the targets of the
    // tool in hand.
    EXPECT_TRUE(NeedComponent<sw::ui::Group>(Named("point-0")).takesPointer);
}

TEST_F(LevelTest, LevelTwoEndsProcessOneOnCutSixEvenWithThePopupOpen) {
    auto& level = Open<Level2>("Level2", 1);
    level.openProcess1Popup();
    // Cut 6 sets isDust7. With this flag alone a release ends the process, although the pop-up is
    // open and the other cuts are untouched.
    level.isDust7 = true;
    level.dropWipeDust();
    EXPECT_EQ(Finished(), 1);
    // Finished processes share one array across levels: process 1 is entry 1 for Level 1 and entry
    // 3 for Level 2.
    EXPECT_EQ(CommonManager::processFinished[3], 1);
    Seconds(1);
    EXPECT_EQ(sw::scenes::ActiveName(), "OperationRoom");
}

// The guide that is shown, -1 for none; two at once is a fault of its own.
int ShownGuide(const std::string& prefix, int count) {
    int shown = -1;
    for (int i = 0; i < count; ++i) {
        sw::Node* g = sw::World::Get().FindAny(prefix + std::to_string(i));
        // A guide that does not exist or is only partly visible counts as hidden.
        if (!g || EM::getAlpha(g) != 1.f) continue;
        if (shown != -1) return -2;
        shown = i;
    }
    return shown;
}

TEST_F(LevelTest, LevelOneGuidesFollowEveryStepOfProcessZero) {
    auto& level = Open<Level1>("Level1", 0);
    auto guide = [] { return ShownGuide("Guide1-", 14); };
    auto stitch = [&](int cut) {
        for (int i = 0; i < 12; ++i) level.stichCut(cut);
    };
    EXPECT_EQ(guide(), 0);
    level.EnableTool(0);
    // The knife's guide has the last number although it comes second, so guide numbers do not
    // follow the order of play.
    EXPECT_EQ(guide(), 13);
    level.beginDragKnife(Named("point-0"));
    EM::SetPosition(Named("point-0"), EM::GetPosition(Named("point-1")));
    level.endDragKnife();
    Seconds(1.1);
    EXPECT_EQ(guide(), 1) << "the pop-up opens";
    level.EnableTool(1);
    EXPECT_EQ(guide(), 2);
    level.stichCut(0);
    EXPECT_EQ(guide(), -1) << "a stitch hides the guide";
    // Cut 0 already has one stitch, so the last of these twelve is a wrong attempt. It must not
    // bring a guide back.
    stitch(0);
    stitch(1);
    EXPECT_EQ(guide(), 3);
    level.EnableTool(2);
    EXPECT_EQ(guide(), 4);
    Weld(level, 0);
    EXPECT_EQ(guide(), -1) << "one welded cut of two is no step";
    Weld(level, 1);
    EXPECT_EQ(guide(), 5);
    level.EnableTool(3);
    EXPECT_EQ(guide(), 6);
    Wipe(level, 0);
    Wipe(level, 1);
    level.dropWipeDust();
    // The release only schedules the close, so no guide shows until the pop-up has gone.
    EXPECT_EQ(guide(), -1);
    Seconds(1.1);
    EXPECT_EQ(guide(), 7) << "the pop-up closes";
    level.EnableTool(1);
    EXPECT_EQ(guide(), 8);
    stitch(2);
    EXPECT_EQ(guide(), 9);
    level.EnableTool(2);
    EXPECT_EQ(guide(), 10);
    Weld(level, 2);
    EXPECT_EQ(guide(), 11);
    level.EnableTool(3);
    EXPECT_EQ(guide(), 12);
    EXPECT_EQ(ShownGuide("Guide2-", 8), -1) << "the other process's guides stay hidden";
    Wipe(level, 2);
    level.dropWipeDust();
    EXPECT_EQ(Finished(), 1);
}

TEST_F(LevelTest, LevelOneGuidesFollowEveryStepOfProcessOne) {
    auto& level = Open<Level1>("Level1", 1);
    auto guide = [] { return ShownGuide("Guide2-", 8); };
    EXPECT_EQ(guide(), 0);
    EXPECT_EQ(ShownGuide("Guide1-", 14), -1);
    level.EnableTool(0);
    EXPECT_EQ(guide(), 0) << "the knife has no step in process 1";
    level.EnableTool(2);
    EXPECT_EQ(guide(), 0) << "a tool out of turn leaves the guide";
    level.EnableTool(1);
    EXPECT_EQ(guide(), 1);
    // Unlike process 0, no pop-up comes between the cuts here, so both are finished with one tool
    // before the next guide appears.
    for (int cut : {3, 4})
        for (int i = 0; i < 12; ++i) level.stichCut(cut);
    EXPECT_EQ(guide(), 2);
    level.EnableTool(2);
    EXPECT_EQ(guide(), 3);
    for (int cut : {3, 4}) Weld(level, cut);
    EXPECT_EQ(guide(), 4);
    level.EnableTool(3);
    EXPECT_EQ(guide(), 5);
    for (int cut : {3, 4}) Wipe(level, cut);
    EXPECT_EQ(guide(), 6);
    level.EnableTool(4);
    EXPECT_EQ(guide(), 7);
    level.beginDragWound();
    for (int i = 0; i < 120; ++i) level.dragWound();
    EXPECT_EQ(guide(), -1);
    // Here the wound is the last condition and its release ends the process. With the wound healed
    // first, the release of the cotton does the same.
    level.dropWound();
    EXPECT_EQ(Finished(), 1);
}

// Each stitch takes the cut's next table entry; one more is a wrong attempt.
template <typename L>
void ExpectFill(L& level, int cut, const FillTable& table) {
    level.EnableTool(1);
    const std::string name = "stich-" + std::to_string(cut);
    auto& fill = NeedComponent<sw::ui::Image>(sw::World::Get().FindAny(name)).fillAmount;
    // Entry 0 is the fill before any stitch, so counting starts at 1 and a table of 13 entries
    // takes 12 stitches.
    for (std::size_t k = 1; k < table.size(); ++k) {
        // Still zero before each stitch, which shows that no earlier stitch was taken as a wrong
        // attempt.
        EXPECT_EQ(level.badCount, 0) << "cut " << cut << " stitch " << k;
        level.stichCut(cut);
        EXPECT_FLOAT_EQ(fill, table[k]) << "cut " << cut << " stitch " << k;
    }
    level.stichCut(cut);
    EXPECT_EQ(level.badCount, 1) << "cut " << cut << " is complete after " << table.size() - 1;
}

TEST_F(LevelTest, EachCutFillsFromItsOwnTable) {
    struct Case {
        int level, process, cut;
        const FillTable* table;
    };
    // Each cut is paired with the process it belongs to, since the level stitches only the cuts of
    // the running process.
    for (Case c : {Case{1, 0, 0, &kThirteenStepA}, Case{1, 0, 2, &kThirteenStepB},
                   Case{1, 1, 4, &kThirteenStepA}, Case{2, 0, 1, &kTenStepFill},
                   Case{2, 1, 2, &kThirteenStepA}, Case{2, 1, 5, &kThirteenStepA},
                   Case{2, 1, 6, &kThirteenStepB}}) {
        SCOPED_TRACE("Level" + std::to_string(c.level) + " cut " + std::to_string(c.cut));
        if (c.level == 1)
            ExpectFill(Open<Level1>("Level1", c.process), c.cut, *c.table);
        else
            ExpectFill(Open<Level2>("Level2", c.process), c.cut, *c.table);
        // ExpectFill leaves badCount at 1 and expects it to start at 0, so the next case needs a
        // new level.
        Fresh();
        SetUp();
    }
}

}  // namespace

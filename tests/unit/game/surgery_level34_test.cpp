// Levels 3 and 4 on their real scenes, played through the pointer where the scene wiring
// matters: fat that keeps the needle out, the big cuts' thirteen-step fill, splinters that miss
// the plate, and the knife points of Level 4's two lines.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "game/surgery/heart_monitor.h"
#include "game/surgery/level3.h"
#include "game/surgery/level4.h"
#include "platform/anim/particles.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

namespace {

using flowtest::Named;
using EM = ExtensionMethods;

sw::ui::Group& Group(const std::string& path) {
    return *Named(path).Get<sw::ui::Group>();
}

float Fill(const std::string& path) {
    return Named(path).Get<sw::ui::Image>()->fillAmount;
}

template <typename Level>
class LevelScene : public flowtest::FlowTest {
  protected:
    void Open(const char* scene, int process) {
        CommonManager::processNo = process;
        sw::scenes::Load(scene);
        Frames(2);
        level = Named("Level").Get<Level>();
        ASSERT_NE(level, nullptr);
    }
    static void Tap(const std::string& name) {
        sw::input::PointerDown(sw::ui::ScreenPointOf(Named(name)));
        Frames(1);
        sw::input::PointerUp();
        Frames(1);
    }
    // A finger put down on the object and moved `moves` times on the spot (one drag event each).
    static void Rub(const std::string& name, int moves) {
        const sw::Vec2 at = sw::ui::ScreenPointOf(Named(name));
        sw::input::PointerDown(at);
        Frames(1);
        for (int i = 0; i < moves; ++i) {
            sw::input::PointerMove(at + sw::Vec2{(i % 2) ? 1.f : -1.f, 0});
            Frames(1);
        }
        sw::input::PointerUp();
        Frames(1);
    }
    // What a press on the object reaches first.
    static std::string HitAt(const std::string& name) {
        sw::Node* hit = sw::ui::HitTest(sw::ui::ScreenPointOf(Named(name)));
        return hit ? hit->name() : "";
    }
    Level* level = nullptr;
};

// Level 3 ------------------------------------------------------------------------------------

using Level3Test = LevelScene<Level3>;

TEST_F(Level3Test, StitchingUnderFatDoesNothingAndCountsNoWrongAttempt) {
    Open("Level3", 0);
    Tap("Tool-1");
    for (int i = 0; i < 8; ++i) Tap("cut-0");
    EXPECT_EQ(level->stichCount[0], 0);
    EXPECT_EQ(level->badCount, 0);
    EXPECT_FALSE(level->isStiched[0]);
    EXPECT_FLOAT_EQ(Group("stich-0").alpha, 0);
    EXPECT_FALSE(Named("Feedback/Bad").on());

    // Once the fat is gone the same presses stitch.
    Tap("Tool-5");
    Rub("fat-0", 112);
    EXPECT_TRUE(level->isCleaned[0]);
    Tap("Tool-1");
    Tap("cut-0");
    EXPECT_EQ(level->stichCount[0], 1);
    EXPECT_FLOAT_EQ(Fill("stich-0"), 0.1f);
    EXPECT_FLOAT_EQ(Group("stich-0").alpha, 1);
}

TEST_F(Level3Test, AStitchedCutCountsWrongAttemptsAndTheFourthGivesABadMark) {
    Open("Level3", 0);
    level->isCleaned[1] = true;
    Tap("Tool-1");
    for (int i = 0; i < 9; ++i) Tap("cut-1");
    ASSERT_TRUE(level->isStiched[1]);
    for (int i = 0; i < 3; ++i) Tap("cut-1");
    EXPECT_EQ(level->badCount, 3);
    EXPECT_FALSE(Named("Feedback/Bad").on());
    Tap("cut-1");
    EXPECT_EQ(level->badCount, 0);
    EXPECT_TRUE(Named("Feedback/Bad").on());
}

struct FillCase {
    int process;
    int cut;
    const FillTable* table;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << "process " << c.process << " cut " << c.cut;
}

class Level3FillTest : public Level3Test, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Level3FillTest, EachStitchTakesTheNextEntryAndTheLastCompletesTheCut) {
    const FillCase c = GetParam();
    Open("Level3", c.process);
    level->isCleaned[static_cast<std::size_t>(c.cut)] = true;
    level->EnableTool(1);
    const std::string stitch = "stich-" + std::to_string(c.cut);
    const int limit = static_cast<int>(c.table->size()) - 1;
    for (int k = 1; k <= limit; ++k) {
        EXPECT_FALSE(level->isStiched[static_cast<std::size_t>(c.cut)]) << k;
        Tap("cut-" + std::to_string(c.cut));
        EXPECT_FLOAT_EQ(Fill(stitch), (*c.table)[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_TRUE(level->isStiched[static_cast<std::size_t>(c.cut)]);
    EXPECT_EQ(level->stichCount[static_cast<std::size_t>(c.cut)], 0);
}

INSTANTIATE_TEST_SUITE_P(Cuts, Level3FillTest,
                         ::testing::Values(FillCase{0, 2, &kTenStepFill},
                                           FillCase{1, 9, &kThirteenStepB},
                                           FillCase{3, 15, &kTenStepFill}));

TEST_F(Level3Test, ClosingThePopupClearsTheBigCutOnceAndForAll) {
    Open("Level3", 1);
    level->EnableTool(1);
    level->stichCut(9);
    EXPECT_EQ(level->stichCount[9], 0);

    level->openProcess1Popup();
    level->closePopup();
    EXPECT_TRUE(level->isCleaned[9]);
    EXPECT_TRUE(level->isPopClosed);
    EXPECT_FLOAT_EQ(Group("Canvas/Process1Panel/Popup").alpha, 0);

    // A later close, as repeated cotton releases schedule it, leaves the tool in hand.
    level->EnableTool(1);
    level->closePopup();
    EXPECT_EQ(level->curTool, 1);
    level->stichCut(9);
    EXPECT_EQ(level->stichCount[9], 1);
}

TEST_F(Level3Test, TheIceInAProcessWithoutBruisesTouchesNothing) {
    Open("Level3", 3);
    level->EnableTool(4);
    EXPECT_EQ(level->curTool, 4);
    EXPECT_FLOAT_EQ(Group("ToolRow/Tool-4/Highlight-4").alpha, 1);
    for (const char* target : {"cut-14", "stich-14", "dust-14", "fat-14", "cut-15", "fat-15"})
        EXPECT_FALSE(Group(target).takesPointer) << target;
}

// The cotton's fluff comes off the cotton, wherever on the patient it wipes.
TEST_F(Level3Test, TheFluffBurstsWhereTheCottonIs) {
    Open("Level3", 3);
    level->isStiched[15] = level->isWeld[15] = true;
    Group("hide-15").alpha = 1;
    Tap("Tool-3");
    Rub("dust-15", 5);
    const sw::Vec3 cotton = EM::GetPosition(level->cotton.get());
    const sw::Vec3 fluff = EM::GetPosition(&level->cottonPart->node());
    EXPECT_NEAR(fluff.x, cotton.x, 0.05f);
    EXPECT_NEAR(fluff.y, cotton.y, 0.05f);
    EXPECT_GT(std::abs(fluff.x) + std::abs(fluff.y), 0.5f) << "not at the middle of the screen";
}

// The monitor's three blood-pressure pictures keep the panel's size through the ticks.
TEST_F(Level3Test, TheBloodPressurePicturesKeepThePanelsSize) {
    Open("Level3", 0);
    auto* rect = Named("HeartMonitor/Monitor/BpPanel").Get<sw::ui::Rect>();
    const sw::Vec2 size = rect->size;
    for (int bp : {101, 51, 11}) {  // normal, low, critical after the next tick
        level->heart->bpRate = bp;
        Seconds(1.02);
        EXPECT_FLOAT_EQ(rect->size.x, size.x) << bp;
        EXPECT_FLOAT_EQ(rect->size.y, size.y) << bp;
    }
}

// Level 4 ------------------------------------------------------------------------------------

using Level4Test = LevelScene<Level4>;

struct PlateDrop {
    float distance;  // from the plate, in world units
    bool onPlate;
};

void PrintTo(const PlateDrop& d, std::ostream* os) {
    *os << d.distance << " units from the plate";
}

class Level4GlassTest : public Level4Test, public ::testing::WithParamInterface<PlateDrop> {};

TEST_P(Level4GlassTest, ASplinterLandsOnThePlateOnlyWithinThreeUnits) {
    const PlateDrop d = GetParam();
    Open("Level4", 0);
    level->EnableTool(6);
    sw::Node& glass = Named("glass-0");
    level->beginGlass(&glass);
    EXPECT_FLOAT_EQ(EM::getAlpha(&glass), 0);
    const sw::Vec3 plate = EM::GetPosition(level->plate.get());
    EM::SetPosition(level->pluck.get(), plate + sw::Vec3{0, d.distance, 0});
    level->dropGlass();

    EXPECT_EQ(level->isGlass[0], d.onPlate);
    EXPECT_FLOAT_EQ(EM::getAlpha(&glass), d.onPlate ? 0 : 1);
    EXPECT_FLOAT_EQ(Group("OnPlate-0").alpha, d.onPlate ? 1 : 0);
    EXPECT_FLOAT_EQ(EM::getAlpha(level->pluck.get()), 0);
    // A splinter that missed is still the tweezers' to take.
    EXPECT_EQ(HitAt("glass-0") == "glass-0", !d.onPlate);

    // The fat under it goes only once the splinter is out.
    Tap("Tool-5");
    Rub("fat-0", 112);
    EXPECT_EQ(level->isCleaned[0], d.onPlate);
    if (d.onPlate)
        EXPECT_LE(Group("fat-0").alpha, 0);
    else
        EXPECT_FLOAT_EQ(Group("fat-0").alpha, 1);
}

INSTANTIATE_TEST_SUITE_P(Drops, Level4GlassTest,
                         ::testing::Values(PlateDrop{0, true}, PlateDrop{2.9f, true},
                                           PlateDrop{3, false}, PlateDrop{5, false}));

// The big cuts are opened by the knife and cleared by their pop-ups: a needle taken first
// stitches nothing there and counts no wrong attempt.
TEST_F(Level4Test, TheBigCutsRefuseTheNeedleUntilTheirKnifeLineAndPopupAreDone) {
    Open("Level4", 1);
    EXPECT_TRUE(level->isGlass[8]);
    EXPECT_FALSE(level->isCleaned[8]);
    EXPECT_FALSE(level->isCleaned[9]);
    Tap("Tool-1");
    for (int i = 0; i < 12; ++i) {
        Tap("cut-8");
        Tap("cut-9");
    }
    EXPECT_EQ(level->stichCount[8], 0);
    EXPECT_EQ(level->stichCount[9], 0);
    EXPECT_FALSE(level->isStiched[8]);
    EXPECT_EQ(level->badCount, 0);
    EXPECT_FLOAT_EQ(Fill("stich-8"), 0);

    level->knifeID = 0;
    level->openProcess1Popup();
    level->closePopup();
    Tap("Tool-1");
    Tap("cut-8");
    Tap("cut-9");
    EXPECT_EQ(level->stichCount[8], 1);
    EXPECT_FLOAT_EQ(Fill("stich-8"), kThirteenStepB[1]);
    EXPECT_EQ(level->stichCount[9], 0) << "line 1 and its pop-up are still to come";
}

class Level4KnifeTest : public Level4Test {
  protected:
    void SetUp() override {
        Level4Test::SetUp();
        Open("Level4", 1);
    }
    // Drags the first point of line k onto its partner.
    void CutLine(int k) {
        const std::string line = std::to_string(k);
        sw::input::PointerDown(sw::ui::ScreenPointOf(Named("point-0-" + line)));
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            sw::input::PointerMove(sw::ui::ScreenPointOf(Named("point-1-" + line)));
            Frames(1);
        }
        sw::input::PointerUp();
        Frames(1);
    }
    bool Takes(const std::string& name) { return HitAt(name) == name; }
};

TEST_F(Level4KnifeTest, AfterLineZerosCutBothLinesRefuseDragsUntilTheKnifeIsTakenAgain) {
    Tap("Tool-0");
    CutLine(0);
    EXPECT_FLOAT_EQ(Group("BigCut-0").alpha, 1);
    EXPECT_FLOAT_EQ(Group("KnifeLine-0").alpha, 0);
    EXPECT_EQ(level->curTool, -1);
    for (const char* p : {"point-0-0", "point-1-0", "point-0-1", "point-1-1", "knifeBtn-2"})
        EXPECT_FALSE(Takes(p)) << p;

    // A drag that starts on line 1 now cuts nothing.
    CutLine(1);
    EXPECT_FLOAT_EQ(Group("KnifeLine-1").alpha, 1);
    Tap("Tool-0");
    for (const char* p : {"point-0-0", "point-1-0", "point-0-1", "point-1-1", "knifeBtn-2"})
        EXPECT_TRUE(Takes(p)) << p;

    // Once the pop-up is open it takes every press over the patient, the points included.
    Seconds(1.1);
    EXPECT_FLOAT_EQ(Group("Canvas/Process1Panel/Popup-0").alpha, 1);
    EXPECT_FALSE(level->isPopClosed);
    for (const char* p : {"point-0-0", "point-1-0", "point-0-1", "point-1-1", "knifeBtn-2"})
        EXPECT_EQ(HitAt(p), "Blocker") << p;
    CutLine(1);
    EXPECT_FLOAT_EQ(Group("BigCut-1").alpha, 0);
}

TEST_F(Level4KnifeTest, CuttingACutLineAgainOnlySnapsThePointBack) {
    Tap("Tool-0");
    CutLine(0);
    Seconds(1.1);
    level->closePopup();
    const sw::Vec3 home = EM::GetPosition(&Named("point-0-0"));
    Tap("Tool-0");
    CutLine(0);
    EXPECT_EQ(level->curTool, 0);
    EXPECT_FLOAT_EQ(EM::GetPosition(&Named("point-0-0")).x, home.x);
    EXPECT_TRUE(Takes("point-0-1"));
}

TEST_F(Level4KnifeTest, OnceTheFirstBigCutIsClosedTheSecondLineShowsAndItsCutLeavesThePointsFree) {
    level->knifeID = 0;
    for (int n : {10, 11, 12, 8}) level->isCleaned[static_cast<std::size_t>(n)] = true;
    // Line 0 done: its pop-up closed and its big cut wiped, as the cotton leaves them.
    Tap("Tool-0");
    CutLine(0);
    Seconds(1.1);
    level->closePopup();
    EXPECT_FLOAT_EQ(Group("KnifeLine-1").alpha, 0);
    EXPECT_TRUE(level->isCleaned[8]);
    level->isStiched[8] = level->isWeld[8] = true;
    Group("hide-8").alpha = 0.005f;
    Tap("Tool-3");
    Rub("dust-8", 1);
    ASSERT_TRUE(level->isDust[8]);
    EXPECT_FLOAT_EQ(Group("KnifeLine-1").alpha, 1);
    EXPECT_FLOAT_EQ(Group("KnifeLine-0").alpha, 0);

    Tap("Tool-0");
    CutLine(1);
    EXPECT_FLOAT_EQ(Group("BigCut-1").alpha, 1);
    EXPECT_FALSE(Takes("knifeBtn-2"));
    EXPECT_TRUE(Takes("point-0-0"));
    EXPECT_TRUE(Takes("point-1-1"));
    Seconds(1.1);
    EXPECT_FLOAT_EQ(Group("Canvas/Process1Panel/Popup-1").alpha, 1);
}

}  // namespace

// Level 5 on its real scene: the circular cut, the stomach exchange, the fat of pop-up 2 and
// the ice that this level never takes up.
#include <ostream>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "game/surgery/level5.h"
#include "platform/ui/rect.h"

namespace {

using flowtest::Named;
using EM = ExtensionMethods;

// The object must exist and carry a Group, because the pointer that Get returns is dereferenced at
// once.
sw::ui::Group& Group(const std::string& path) {
    return *Named(path).Get<sw::ui::Group>();
}

class Level5Test : public flowtest::FlowTest {
  protected:
    // The character id is set before the load, and two frames pass before the level is looked up.
    // A failed ASSERT here makes gtest skip the test body, so no test runs with a null level.
    void SetUp() override {
        FlowTest::SetUp();
        CommonManager::curCharId = 4;
        sw::scenes::Load("Level5");
        Frames(2);
        level = Named("Level").Get<Level5>();
        ASSERT_NE(level, nullptr);
    }

    // Opens the pop-up of line k as its knife cut would.
    void OpenPopup(int k) {
        // openProcess1Popup takes no argument; the line number reaches it through knifeID, which
        // therefore has to be set first.
        level->knifeID = k;
        level->openProcess1Popup();
    }

    // A finger put down on the first object and moved through the others, then lifted.
    static void DragThrough(const std::vector<std::string>& path) {
        // The press gets a frame of its own before the finger moves. The loop starts with the same
        // first object, so its first move stays in place.
        sw::input::PointerDown(sw::ui::ScreenPointOf(Named(path.front())));
        Frames(1);
        for (const auto& p : path) {
            sw::input::PointerMove(sw::ui::ScreenPointOf(Named(p)));
            Frames(1);
        }
        sw::input::PointerUp();
        Frames(1);
    }

    // Both ends are included: Checkpoints(0, 5) gives bigknife-0 followed by round-0 to round-5,
    // seven stops in all.
    static std::vector<std::string> Checkpoints(int first, int last) {
        std::vector<std::string> path{"bigknife-0"};
        for (int i = first; i <= last; ++i) path.push_back("round-" + std::to_string(i));
        return path;
    }

    Level5* level = nullptr;
};

TEST_F(Level5Test, SixCheckpointsStayPassedAndTheSeventhCompletesTheCircleOnRelease) {
    OpenPopup(3);
    level->EnableTool(0);

    DragThrough(Checkpoints(0, 5));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(level->isRound[static_cast<std::size_t>(i)]) << i;
    EXPECT_FALSE(level->isRound[6]);
    EXPECT_FLOAT_EQ(Group("RoundLine").alpha, 1);
    EXPECT_FALSE(Group("stomach-0").takesPointer);
    EXPECT_FALSE(Named("Plate").on());
    EXPECT_EQ(level->curTool, 0);

    // This second drag touches round-6 alone, so the circle can complete only if the six earlier
    // passes outlived the first release.
    DragThrough({"bigknife-0", "round-6"});
    EXPECT_TRUE(level->isRound[6]);
    EXPECT_FLOAT_EQ(Group("RoundLine").alpha, 0);
    EXPECT_TRUE(Group("stomach-0").takesPointer);
    EXPECT_FALSE(Group("bigknife-0").takesPointer);
    EXPECT_TRUE(Named("Plate").on());
    EXPECT_FLOAT_EQ(EM::GetScale(&Named("stomach-0")).x, 0.98f);
    // -1 stands for no tool in hand; finishing the cut puts the knife down and takes its highlight
    // away.
    EXPECT_EQ(level->curTool, -1);
    EXPECT_FLOAT_EQ(Group("ToolRow/Tool-0/Highlight-0").alpha, 0);
}

// The id picks the pair under test: 0 drops stomach-0 on the Plate, 1 drops stomach-1 on
// stomach-0.
struct StomachDrop {
    int id;
    float distance;  // from the drop target, in units
    bool takes;
};

// gtest finds this by argument-dependent lookup when it prints a failing parameter, so it must
// stay in the namespace of StomachDrop.
void PrintTo(const StomachDrop& c, std::ostream* os) {
    *os << "stomach " << c.id << " dropped " << c.distance << " units away";
}

class StomachDropTest : public Level5Test, public ::testing::WithParamInterface<StomachDrop> {};

// The dragged stomach is put at the given distance from its target and let go there.
TEST_P(StomachDropTest, SnapsBackAndIsTakenOnlyWithinThreeUnits) {
    const StomachDrop c = GetParam();
    OpenPopup(3);
    sw::Node& dragged = Named(c.id == 0 ? "stomach-0" : "stomach-1");
    sw::Node& target = Named(c.id == 0 ? "Plate" : "stomach-0");
    // With the target at the origin, the x given to the dragged stomach below is the distance
    // itself.
    EM::SetPosition(&target, 0, 0, 0);
    // Read before the drag begins, since the stomach must return here whether or not the drop is
    // taken.
    const sw::Vec3 start = EM::GetPosition(&dragged);

    level->beginDragStomach(&dragged);
    EM::SetPosition(&dragged, c.distance, 0, 0);
    level->dropStomach();

    const sw::Vec3 after = EM::GetPosition(&dragged);
    EXPECT_FLOAT_EQ(after.x, start.x);
    EXPECT_FLOAT_EQ(after.y, start.y);
    const float shown = c.takes ? 1.f : 0.f;
    if (c.id == 0) {
        EXPECT_FLOAT_EQ(Group("PlateDam").alpha, shown);
        EXPECT_FLOAT_EQ(Group("stomach-0").alpha, 1 - shown);
        EXPECT_EQ(Group("stomach-1").takesPointer, c.takes);
        return;
    }
    EXPECT_FLOAT_EQ(Group("FullStomach").alpha, shown);
    EXPECT_FLOAT_EQ(Group("stomach-1").alpha, 1 - shown);
    // The second exchange ends the pop-up after a delay, so the finished flag and the fade are
    // checked 1.1 s later. Index 3 is the line opened above.
    Seconds(1.1);
    EXPECT_EQ(level->knifeFinished[3], c.takes);
    EXPECT_FLOAT_EQ(Group("Canvas/Popups/Popup-3").alpha, 1 - shown);
}

// 2.9 and 3 sit on either side of the limit for both stomachs and show that exactly 3 units is
// already too far.
INSTANTIATE_TEST_SUITE_P(Distances, StomachDropTest,
                         ::testing::Values(StomachDrop{0, 2.9f, true}, StomachDrop{0, 3.f, false},
                                           StomachDrop{0, 5.f, false}, StomachDrop{1, 2.9f, true},
                                           StomachDrop{1, 3.f, false}));

// Removes fat piece n with the fat remover; returns the drag events it took.
int RemoveFat(Level5& level, int n) {
    // The number n both names the object and indexes isCleaned. The cap of 100 keeps a piece that
    // never gets clean from hanging the test; a count of 100 then fails the 15 to 16 check of the
    // caller.
    sw::Node* piece = &Named("fat-" + std::to_string(n));
    level.beginFatTool(piece);
    int events = 0;
    while (!level.isCleaned[static_cast<std::size_t>(n)] && events < 100) {
        level.dragFatTool();
        ++events;
    }
    level.dropFatTool();
    return events;
}

TEST_F(Level5Test, PopupTwoClosesOnlyOnceAllElevenOfItsFatPiecesAreGone) {
    OpenPopup(2);
    level->EnableTool(5);
    // Ten of the eleven pieces go here; fat-28 is held back for the second half.
    for (int n = 18; n <= 27; ++n) {
        const int events = RemoveFat(*level, n);
        EXPECT_GE(events, 15) << n;
        EXPECT_LE(events, 16) << n;
        EXPECT_FLOAT_EQ(EM::GetScale(&Named("fat-" + std::to_string(n))).x, 0) << n;
    }
    // Longer than the closing delay measured below, so a pop-up still open now is waiting for the
    // last piece and not for its timer.
    Seconds(1.5);
    EXPECT_FALSE(level->knifeFinished[2]);
    EXPECT_FLOAT_EQ(Group("Canvas/Popups/Popup-2").alpha, 1);

    RemoveFat(*level, 28);
    // The two waits bracket the delay: still open 0.9 s after the last piece, closed by 1.1 s.
    Seconds(0.9);
    EXPECT_FALSE(level->knifeFinished[2]);
    Seconds(0.2);
    EXPECT_TRUE(level->knifeFinished[2]);
    EXPECT_FLOAT_EQ(Group("Canvas/Popups/Popup-2").alpha, 0);
    EXPECT_EQ(level->curTool, -1);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(Group("Canvas/Process-0/Line-" + std::to_string(k)).alpha, 0) << k;
}

TEST_F(Level5Test, TheIceChangesNeitherTheHighlightNorTheTargets) {
    // Tool 1 is taken first so that there is a highlight and a set of targets which tool 4 could
    // disturb.
    level->EnableTool(1);
    level->EnableTool(4);
    EXPECT_EQ(level->curTool, 1);
    EXPECT_FLOAT_EQ(Group("ToolRow/Tool-1/Highlight-1").alpha, 1);
    EXPECT_FLOAT_EQ(Group("ToolRow/Tool-4/Highlight-4").alpha, 0);
    EXPECT_TRUE(Group("cut-0").takesPointer);
    EXPECT_FALSE(Group("cut-3").takesPointer);
}

}  // namespace

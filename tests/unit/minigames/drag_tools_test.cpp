// The catch-and-carry games: a tool catches one item at a time, carries it to the drop area
// and fills the placed twins in order; a release away from the drop area keeps the item on
// the tool, which goes back (to its start, or where it caught the item).
#include <gtest/gtest.h>

#include "game/core/scene_behaviours.h"
#include "game/minigames/drag_and_drop.h"
#include "minigame_fixture.h"

namespace {

using minigametest::MinigameTest;

class WithToolTest : public MinigameTest {
  protected:
    DragAndDropWithToolManager& Make2() {
        tool = Item("Grabber", -5, -2);
        onTool = Item("Caught", 0, 0, tool);
        onTool->place().setOwnPosition({0, 0, 0});
        onTool->SetOn(false);
        toy[0] = Item("ball", -2, 1);
        toy[1] = Item("bear", -1.7f, 1);  // close enough to be caught together with the ball
        drop = Item("Box", 4, 0);
        for (int i = 0; i < 2; ++i) twin[i] = Item("slot" + std::to_string(i), 4, -1.f + i);
        auto* go = Make("Game");
        go->SetOn(false);
        auto* m = go->Add<DragAndDropWithToolManager>();
        m->DragObjects = {toy[0], toy[1]};
        m->DragHit = {drop};
        m->DragEndObjects = {twin[0], twin[1]};
        m->DragTool = tool;
        m->hitObjOnTool = onTool;
        m->ItemSeparator = {"2"};
        m->TutorialMode = false;
        m->onCompleteDrag = {Logs("box full")};
        go->SetOn(true);
        Frames(1);
        return *m;
    }
    // The tool follows the finger through the given points, then is let go.
    void Carry(DragAndDropWithToolManager& m, std::initializer_list<sw::Vec3> way) {
        m.beginDragTool(tool);
        for (auto p : way) {
            FingerAt(p);
            m.onDragTool();
        }
        m.EndDragTool();
        Frames(1);
    }
    sw::Node* tool = nullptr;
    sw::Node* onTool = nullptr;
    sw::Node* toy[2]{};
    sw::Node* twin[2]{};
    sw::Node* drop = nullptr;
};

TEST_F(WithToolTest, TheToolHoldsOneItemAtATime) {
    auto& m = Make2();
    Carry(m, {{-2, 1, 0}, {-1.7f, 1, 0}, {0, 3, 0}});
    EXPECT_TRUE(m.isCatched);
    EXPECT_FALSE(toy[0]->on());
    EXPECT_TRUE(toy[1]->on());  // passed over while the ball was held
    EXPECT_EQ(onTool->Get<sw::ui::Image>()->sprite->name, "ball-pic");
}

TEST_F(WithToolTest, ReleasedAwayFromTheDropAreaTheItemStaysOnTheToolAndTheToolGoesBack) {
    auto& m = Make2();
    Carry(m, {{-2, 1, 0}, {1, 3, 0}});
    EXPECT_TRUE(m.isCatched);
    EXPECT_TRUE(onTool->on());
    EXPECT_FALSE(twin[0]->on());
    Seconds(0.4);
    EXPECT_NEAR(At(tool).x, -5, 1e-4);
    EXPECT_NEAR(At(tool).y, -2, 1e-4);
    // Carried on from there, it is put in the box.
    Carry(m, {{0, 0, 0}, {4, 0, 0}});
    EXPECT_FALSE(m.isCatched);
    EXPECT_TRUE(twin[0]->on());
    EXPECT_EQ(twin[0]->Get<sw::ui::Image>()->sprite->name, "ball-pic");
    EXPECT_EQ(m.CompletedItems, 1);
}

TEST_F(WithToolTest, TheClawsCatchWhatTheyPassOverNotTheToolsMiddle) {
    auto& m = Make2();
    onTool->place().setOwnPosition({0, 100, 0});  // the claws: 1 unit above the middle
    Carry(m, {{-2, 1, 0}});                       // the middle over the ball, the claws above
    EXPECT_FALSE(m.isCatched);
    Seconds(0.4);
    Carry(m, {{-2, 0, 0}});  // the claws over the ball
    EXPECT_TRUE(m.isCatched);
    EXPECT_FALSE(toy[0]->on());
    Hint h;
    ASSERT_TRUE(m.NextHint(h));
    EXPECT_TRUE(h == (Hint{tool, drop}));  // held: to the box
}

TEST_F(WithToolTest, AnEmptyToolAtTheBoxPlacesNothing) {
    auto& m = Make2();
    Carry(m, {{4, 0, 0}});
    EXPECT_EQ(m.CompletedItems, 0);
    EXPECT_FALSE(twin[0]->on());
}

TEST_F(WithToolTest, TheBoxFillsInOrderAndTheLastToyFinishes) {
    auto& m = Make2();
    Carry(m, {{-1.4f, 1, 0}, {4, 0, 0}});  // the bear first
    Seconds(0.4);
    Carry(m, {{-2, 1, 0}, {4, 0, 0}});
    EXPECT_EQ(twin[0]->Get<sw::ui::Image>()->sprite->name, "bear-pic");
    EXPECT_EQ(twin[1]->Get<sw::ui::Image>()->sprite->name, "ball-pic");
    EXPECT_EQ(Count("DRAG AND DROP FINISHED"), 1);
    EXPECT_EQ(Count("box full"), 1);
    EXPECT_FALSE(tool->on());
}

class DragToolTest : public MinigameTest {
  protected:
    DragToolManager& Make2() {
        tools = MakeUi("Tools", canvas);
        tool = Item("Tongs", -5, -2, tools);
        tip = Item("Tip", -5, -1, tool);
        tip->SetOn(false);
        auto* data = tool->Add<ObjManager>();
        data->btn = tool;
        data->myParts = {tip};
        item[0] = Item("scissors", -1, 2);
        item[1] = Item("mirror", 1, 2);
        drop = Item("Tray", 4, -1);
        for (int i = 0; i < 2; ++i) end[i] = Item("inTray" + std::to_string(i), 3.f + i, -1);
        for (auto* e : end) e->SetOn(false);
        auto* m = Make("Game")->Add<DragToolManager>();
        m->dragToolMngr = data;
        m->dropPos = drop;
        m->items = {item[0], item[1]};
        m->endItems = {end[0], end[1]};
        m->NextStep = {Logs("tray done")};
        Frames(1);
        return *m;
    }
    // The finger holds the tool by its middle; its tip is 1 unit above.
    void Carry(DragToolManager& m, std::initializer_list<sw::Vec3> tipWay) {
        m.ToolBeginDrag();
        for (auto p : tipWay) {
            FingerAt({p.x, p.y - 1, 0});
            m.ToolDrag();
        }
        m.ToolEndDrag();
        Frames(1);
    }
    sw::Node* tools = nullptr;
    sw::Node* tool = nullptr;
    sw::Node* tip = nullptr;
    sw::Node* item[2]{};
    sw::Node* end[2]{};
    sw::Node* drop = nullptr;
};

TEST_F(DragToolTest, AfterACatchAReleaseAwayLeavesTheToolWhereItCaughtTheItem) {
    auto& m = Make2();
    Carry(m, {{-1, 2, 0}, {0, -2, 0}});
    EXPECT_TRUE(m.isCatched);
    EXPECT_FALSE(item[0]->on());
    Seconds(0.4);
    EXPECT_NEAR(At(tool).x, -1, 1e-4);  // where the scissors lay
    EXPECT_NEAR(At(tool).y, 2, 1e-4);
    EXPECT_TRUE(tip->on());
}

TEST_F(DragToolTest, AReleaseWithoutACatchSendsTheToolToItsStart) {
    auto& m = Make2();
    Carry(m, {{0, 0, 0}});
    Seconds(0.4);
    EXPECT_NEAR(At(tool).x, -5, 1e-4);
    EXPECT_FALSE(m.isCatched);
}

TEST_F(DragToolTest, TheTrayFillsInOrderTheToolGoesHomeAndTheLastEndsTheStep) {
    auto& m = Make2();
    Carry(m, {{1, 2, 0}, {4, -1, 0}});
    EXPECT_TRUE(end[0]->on());
    EXPECT_EQ(end[0]->Get<sw::ui::Image>()->sprite->name, "mirror-pic");
    EXPECT_FALSE(tip->on());
    Seconds(0.4);
    EXPECT_NEAR(At(tool).x, -5, 1e-4);  // its home, from its local start
    EXPECT_EQ(Count("Success"), 0);
    Carry(m, {{-1, 2, 0}, {4, -1, 0}});
    EXPECT_EQ(end[1]->Get<sw::ui::Image>()->sprite->name, "scissors-pic");
    EXPECT_EQ(Count("Success"), 1);
    EXPECT_EQ(Count("tray done"), 1);
    EXPECT_EQ(m.curStep, 0);
    EXPECT_FALSE(tool->on());
}

TEST_F(DragToolTest, CaughtOnItsWayHomeAndLetGoEmptyTheToolStillGoesHome) {
    auto& m = Make2();
    Carry(m, {{1, 2, 0}, {4, -1, 0}});  // placed; the tool sets off home
    Frames(5);
    Carry(m, {{0, -3, 0}});  // caught midway, nothing caught, let go
    Seconds(0.4);
    EXPECT_NEAR(At(tool).x, -5, 1e-4);  // not where the mirror was caught
    EXPECT_NEAR(At(tool).y, -2, 1e-4);
}

}  // namespace

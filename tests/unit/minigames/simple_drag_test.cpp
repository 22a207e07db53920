// The floating-copy games: single targets, group slots, the model, feeding, and the object
// itself onto the model. A refused copy flies back and its item shows again when it lands.
#include <gtest/gtest.h>

#include "game/core/common_manager.h"
#include "game/minigames/drag_and_drop.h"
#include "minigame_fixture.h"

namespace {

using minigametest::MinigameTest;

// Drives the drag handlers in the order a finger would: begin, move, let go. In the copy games a
// floating picture travels while the item itself is invisible, and a drop either fills a target or
// sends the copy home; in the last test the object itself moves. Game wires a scene but leaves it
// switched off, so a test can add its targets before Start turns it on and opens the play. Each
// drop goes through the handler for its kind of game, and the log lines show what was counted.
class SimpleDragTest : public MinigameTest {
  protected:
    // Items under "Items" are named by the scene: "0", "1" for single ones, "g-i" for grouped.
    SimpleDragManager& Game(std::initializer_list<const char*> names) {
        // The game node stays off when this returns, because the targets are still to be filled in
        // by the test.
        auto* go = MakeUi("Game", canvas);
        go->Add<sw::ui::Group>();
        go->SetOn(false);
        items = MakeUi("Items", go);
        float x = -5;
        // Homes are one unit apart from x -5 at y -2: the first name sits at -5, the second at -4.
        for (const char* n : names) Item(n, x++, -2, items);
        copy = Item("Copy", 0, 0, go);
        copy->SetOn(false);
        hand = Item("Hand", 0, 0, go);
        m = go->Add<SimpleDragManager>();
        m->runObj = copy;
        m->hand = hand;
        m->dragObjsParent = items;
        // A drop has to be closer than this; exactly 1 away is already refused.
        m->hitValue = 1;
        m->OnComplete = {Logs("done")};
        return *m;
    }
    void Start() {
        m->node().SetOn(true);
        Frames(1);
        m->StartDrag();
    }
    sw::Node* It(const std::string& name) { return items->Find(name); }
    // The copy of `name` dragged by the finger to (x, y) and let go through `end`.
    void Drop(const std::string& name, float x, float y, void (SimpleDragManager::*end)(),
              bool group = false) {
        if (group)
            m->BeginDragGroup(It(name));
        else
            m->BeginDrag(It(name));
        FingerAt({x, y, 0});
        m->Drag();
        (m->*end)();
        Frames(1);
    }
    sw::Node* items = nullptr;
    sw::Node* copy = nullptr;
    sw::Node* hand = nullptr;
    SimpleDragManager* m = nullptr;
};

TEST_F(SimpleDragTest, TheCopyFollowsTheFingerWhileTheItemIsInvisible) {
    auto& s = Game({"0"});
    s.endObjs = {Item("Target", 3, 2)};
    Start();
    s.BeginDrag(It("0"));
    EXPECT_FALSE(hand->on());
    // Hidden by alpha and not switched off, so that a refused item can simply be shown again.
    EXPECT_EQ(Alpha(It("0")), 0);
    EXPECT_TRUE(copy->on());
    EXPECT_EQ(copy->Get<sw::ui::Image>()->sprite->name, "0-pic");
    FingerAt({1, 1, 0});
    s.Drag();
    EXPECT_NEAR(At(copy).x, 1, 1e-3);
    EXPECT_NEAR(At(copy).y, 1, 1e-3);
}

TEST_F(SimpleDragTest, ARefusedCopyFliesBackAndTheItemShowsWhenItLands) {
    auto& s = Game({"0"});
    s.endObjs = {Item("Target", 3, 2)};
    Start();
    // Let go 3 units from the target, far outside the limit of 1.
    Drop("0", 0, 2, &SimpleDragManager::EndDrag);
    EXPECT_TRUE(copy->on());
    EXPECT_EQ(Alpha(It("0")), 0);
    // The two bounds catch the copy between the drop at x 0 and home at -5, which rules out both
    // standing still and jumping. By about 0.35 seconds it has landed.
    Seconds(0.15);
    EXPECT_LT(At(copy).x, -1);  // on its way to -5
    EXPECT_GT(At(copy).x, -4.5f);
    Seconds(0.2);
    EXPECT_FALSE(copy->on());
    EXPECT_EQ(Alpha(It("0")), 1);
    EXPECT_TRUE(It("0")->on());
}

TEST_F(SimpleDragTest, SingleTargetsCountAndTheLastEndsTheGame) {
    auto& s = Game({"0", "1"});
    auto* t0 = Item("T0", 2, 2);
    auto* t1 = Item("T1", 4, 2);
    t0->SetOn(false);
    t1->SetOn(false);
    s.endObjs = {t0, t1};
    Start();
    // Lying right on a target is not enough: item i fits only target i.
    Drop("1", 2, 2, &SimpleDragManager::EndDrag);  // item 1 on target 0: refused
    EXPECT_FALSE(t0->on());
    // Waits until the refused copy is home, since the one copy is shared by all items.
    Seconds(0.4);
    Drop("1", 4.9f, 2, &SimpleDragManager::EndDrag);  // 0.9 from its own target
    EXPECT_TRUE(t1->on());
    EXPECT_FALSE(It("1")->on());
    EXPECT_EQ(Count("2"), 1);  // the number of targets, at every counted drop
    EXPECT_EQ(Count("done"), 0);
    Drop("0", 2, 1.0f, &SimpleDragManager::EndDrag);  // exactly hitValue away: refused
    EXPECT_FALSE(t0->on());
    Seconds(0.4);
    Drop("0", 2, 2, &SimpleDragManager::EndDrag);
    EXPECT_EQ(Count("done"), 1);
    // The end also hides the game and takes it out of the pointer's reach.
    EXPECT_EQ(Alpha(&s.node()), 0);
    EXPECT_FALSE(s.node().Get<sw::ui::Group>()->takesPointer);
}

TEST_F(SimpleDragTest, NothingIsTakenBeforeTheStartAndASecondStartShowsNothingAgain) {
    auto& s = Game({"0", "1"});
    auto* t0 = Item("T0", 2, 2);
    auto* t1 = Item("T1", 4, 2);
    t0->SetOn(false);
    t1->SetOn(false);
    s.endObjs = {t0, t1};
    m->node().SetOn(true);
    Frames(1);
    // Right on its target, so only the missing start can be the reason for refusing it.
    Drop("0", 2, 2, &SimpleDragManager::EndDrag);  // under the opening door
    EXPECT_FALSE(t0->on());
    EXPECT_TRUE(It("0")->on());
    m->StartDrag();
    Drop("0", 2, 2, &SimpleDragManager::EndDrag);
    EXPECT_TRUE(t0->on());
    m->StartDrag();  // started again: what is placed stays placed, and so does the count
    EXPECT_FALSE(It("0")->on());
    // Were the count set back by the second start, this would be the first of two and the end
    // would not come.
    Drop("1", 4, 2, &SimpleDragManager::EndDrag);
    EXPECT_EQ(Count("done"), 1);
}

TEST_F(SimpleDragTest, TheHintShowsTheFirstItemLeftToItsTargetOrTheFirstFreeSlotOfItsGroup) {
    auto& s = Game({"0", "1-0", "1-1"});
    auto* t0 = Item("T0", 2, 2);
    auto* a = Item("slotA", 2, -1);
    auto* b = Item("slotB", 4, -1);
    for (auto* slot : {t0, a, b}) slot->SetOn(false);
    // Single targets and group slots can be mixed: "0" belongs to the single one, "1-0" and "1-1"
    // share the two slots of group 1.
    s.endObjs = {t0};
    s.group1EndObjs = {a, b};
    Hint h;
    EXPECT_FALSE(s.NextHint(h));  // not started
    Start();
    ASSERT_TRUE(s.NextHint(h));
    EXPECT_TRUE(h == (Hint{It("0"), t0}));
    Drop("0", 2, 2, &SimpleDragManager::EndDrag);
    ASSERT_TRUE(s.NextHint(h));
    EXPECT_TRUE(h == (Hint{It("1-0"), a}));
    Drop("1-0", 2, -1, &SimpleDragManager::EndDragGroup, true);
    ASSERT_TRUE(s.NextHint(h));
    EXPECT_TRUE(h == (Hint{It("1-1"), b}));
    // More than 2 units from either slot, so it is refused and its copy is in the air for a
    // moment.
    Drop("1-1", 0, 0, &SimpleDragManager::EndDragGroup, true);
    EXPECT_FALSE(s.NextHint(h));  // its copy still flies home
    Seconds(0.4);
    EXPECT_TRUE(s.NextHint(h));
}

TEST_F(SimpleDragTest, AGroupFillsTheFirstFreeSlotInRangeAndNeverTakesASecondItem) {
    auto& s = Game({"0-0", "0-1", "1-0", "0-2"});
    auto* a = Item("slotA", 2, 2);
    // A and B are only 0.5 apart, so one drop can be within reach of both.
    auto* b = Item("slotB", 2.5f, 2);
    auto* c = Item("slotC", -3, 3);
    for (auto* slot : {a, b, c}) slot->SetOn(false);
    s.group0EndObjs = {a, b};
    s.group1EndObjs = {c};
    s.endObjs = {Item("single", 5, 3)};  // where the hint hand points
    Start();
    // 0.25 from both slots, so the order in the list decides and A is filled.
    Drop("0-0", 2.25f, 2, &SimpleDragManager::EndDragGroup, true);  // both in range
    EXPECT_TRUE(a->on());
    EXPECT_FALSE(b->on());
    EXPECT_TRUE(s.isGroup0ObjPlaced[0]);
    // Another group's item in between must not free or share group 0's slots.
    Drop("1-0", -3, 3, &SimpleDragManager::EndDragGroup, true);
    EXPECT_TRUE(c->on());
    // A is at distance 0 but taken; B at 0.5 is still in range and gets the item.
    Drop("0-1", 2, 2, &SimpleDragManager::EndDragGroup, true);  // on taken A, B in range
    EXPECT_TRUE(b->on());
    EXPECT_FALSE(It("0-1")->on());
    // 0.1 from A and 0.4 from B, so distance is no reason to refuse it; only the taken slots are.
    Drop("0-2", 2.1f, 2, &SimpleDragManager::EndDragGroup, true);  // both slots taken
    Seconds(0.4);
    EXPECT_TRUE(It("0-2")->on());
    EXPECT_EQ(Alpha(It("0-2")), 1);
    // The total is two slots of group 0, one of group 1 and the single target. The single one
    // stays unfilled, so the game does not end.
    EXPECT_EQ(Count("4"), 3);  // three of four targets counted
    EXPECT_EQ(Count("done"), 0);
}

TEST_F(SimpleDragTest, AnItemOfAGroupDroppedOnAnotherGroupsSlotIsRefused) {
    auto& s = Game({"0-0", "1-0"});
    auto* a = Item("slotA", 2, 2);
    auto* c = Item("slotC", -3, 3);
    a->SetOn(false);
    c->SetOn(false);
    s.group0EndObjs = {a};
    s.group1EndObjs = {c};
    s.endObjs = {Item("single", 5, 3)};
    Start();
    // Exactly on the slot, so only the group can be the reason for the refusal.
    Drop("0-0", -3, 3, &SimpleDragManager::EndDragGroup, true);
    EXPECT_FALSE(c->on());
    EXPECT_FALSE(s.isGroup1ObjPlaced[0]);
}

// Sets up four foods and a mouth that wants food 2. The mouth is the only target, so one eaten
// food completes the game.
class FeedingTest : public SimpleDragTest {
  protected:
    void SetUp() override {
        SimpleDragTest::SetUp();
        auto& s = Game({"0", "1", "2", "3"});
        mouthObj = Item("Mouth", 3, 1);
        food = Item("Food", 0, 0);
        food->SetOn(false);
        s.mouth = mouthObj;
        s.endObjs = {mouthObj};
        s.animFood = food;
        s.curFoodId = 2;
        Start();
    }
    // Lets go right on the mouth, so a refusal here comes from the wish or from a meal under way,
    // never from distance.
    void Feed(const std::string& name) { Drop(name, 3, 1, &SimpleDragManager::EndDragFeed); }
    sw::Node* mouthObj = nullptr;
    sw::Node* food = nullptr;
};

TEST_F(FeedingTest, OnlyTheWantedFoodIsEatenAndItShrinksInFiveSeconds) {
    Feed("1");
    EXPECT_FALSE(m->isEating);
    Seconds(0.4);
    EXPECT_EQ(Alpha(It("1")), 1);  // refused, shown again
    EXPECT_TRUE(It("1")->on());
    Feed("2");
    EXPECT_TRUE(m->isEating);
    EXPECT_FALSE(It("2")->on());
    EXPECT_TRUE(food->on());
    EXPECT_EQ(food->Get<sw::ui::Image>()->sprite->name, "2-pic");
    Seconds(2.5);
    // A steady shrink from 1 to 0 over five seconds is at half size after 2.5. The end is raised
    // when the food is gone, not when it is dropped.
    EXPECT_NEAR(food->place().ownScale().x, 0.5f, 0.05f);
    EXPECT_EQ(Count("done"), 0);
    Seconds(2.6);
    EXPECT_FALSE(m->isEating);
    EXPECT_FALSE(food->on());
    EXPECT_EQ(Count("done"), 1);
}

TEST_F(FeedingTest, ASecondFoodWhileTheFirstStillShrinksIsRefused) {
    Feed("2");
    m->curFoodId = 3;  // the next wish is set while the first food is still eaten
    Feed("3");
    // Still true because of food 2, so the other checks have to show that food 3 was turned away.
    EXPECT_TRUE(m->isEating);
    Seconds(0.4);
    EXPECT_TRUE(It("3")->on());
    EXPECT_EQ(Alpha(It("3")), 1);
    // Lets food 2 finish; the same food on the same spot is then accepted.
    Seconds(5);
    Feed("3");
    EXPECT_FALSE(It("3")->on());
}

TEST_F(FeedingTest, TheWantedFoodAwayFromTheMouthIsRefused) {
    // Exactly 1 above the mouth, so the right food is refused by the limit alone.
    Drop("2", 3, 2.0f, &SimpleDragManager::EndDragFeed);
    EXPECT_FALSE(m->isEating);
    Seconds(0.4);
    EXPECT_EQ(Alpha(It("2")), 1);
}

// Adds nothing of its own; the model tests just get their own suite name.
class ModelTest : public SimpleDragTest {};

TEST_F(ModelTest, ThePlasterShowsTheCharactersOwnVariantWithoutEnding) {
    CommonManager::charID = 1;
    auto& s = Game({"0"});
    auto* modelObj = Item("Model", 3, 0);
    auto* v0 = Item("Plaster-0", 3, 0, modelObj);
    auto* v1 = Item("Plaster-1", 3, 0, modelObj);
    v0->SetOn(false);
    v1->SetOn(false);
    s.model = modelObj;
    // The variants are listed by character, so character 1 gets entry 1. The drop itself is
    // measured against the model, here 0.5 away.
    s.endObjs = {v0, v1};
    Start();
    Drop("0", 3.5f, 0, &SimpleDragManager::EndDragModel);
    EXPECT_FALSE(v0->on());
    EXPECT_TRUE(v1->on());
    EXPECT_FALSE(It("0")->on());
    EXPECT_EQ(Count("done"), 0);
}

TEST_F(ModelTest, TheObjectItselfGoesOntoTheModelOrBackHome) {
    auto& s = Game({"cap"});
    auto* modelObj = Item("Model", 3, 0);
    // Sits under the canvas beside the game node. The object moves here while it is held and stays
    // here once it is worn.
    auto* held = MakeUi("Held", canvas);
    s.model = modelObj;
    s.dragObjsEndparent = held;
    s.endObjs = {modelObj};
    Start();
    sw::Node* cap = It("cap");
    s.BeginDragObj(cap);
    EXPECT_EQ(cap->parent(), held);
    FingerAt({1, 0, 0});
    s.DragObj();
    // 2 units from the model: the parent is given back at once, while the way home takes a moment.
    s.EndDragModelObj();
    EXPECT_EQ(cap->parent(), items);
    Seconds(0.4);
    EXPECT_NEAR(At(cap).x, -5, 1e-4);
    s.BeginDragObj(cap);
    // 0.8 across and 0.3 up make about 0.85, which is under 1, so the cap snaps to the model's
    // place.
    FingerAt({2.2f, 0.3f, 0});
    s.DragObj();
    s.EndDragModelObj();
    EXPECT_NEAR(At(cap).x, 3, 1e-4);
    EXPECT_TRUE(cap->on());
    EXPECT_EQ(Count("done"), 1);
    // Worn, pulled off and let go anywhere: back on the model, shown, counted once.
    s.BeginDragObj(cap);
    FingerAt({-3, 3, 0});
    s.DragObj();
    s.EndDragModelObj();
    Seconds(0.4);
    EXPECT_EQ(cap->parent(), held);
    EXPECT_NEAR(At(cap).x, 3, 1e-4);
    EXPECT_NEAR(At(cap).y, 0, 1e-4);
    EXPECT_TRUE(cap->onInTree());
    EXPECT_EQ(Count("done"), 1);
    // The only object is worn, so there is nothing left to point at, even after it was pulled off
    // and returned.
    Hint h;
    EXPECT_FALSE(s.NextHint(h));
}

}  // namespace

// Items straight onto their own areas: naming, the drop distance, the way home of a refused
// item, freeze mode and its release, the colour fix and the completion.
#include "game/minigames/drag_and_drop.h"

#include <gtest/gtest.h>

#include "minigame_fixture.h"
#include "platform/anim/particles.h"

namespace {

using minigametest::MinigameTest;

// Each size says how many consecutive items share a group, and the answer holds one group index
// for each item: sizes {2, 1} over three items give {0, 0, 1}. Its length follows the count and
// not the sum of the sizes, so {1} still yields three entries, and an empty list puts both items
// in group 0.
TEST(GroupsBySize, LaysTheGroupSizesOverTheItemsInOrder) {
    struct Case {
        std::vector<int> sizes;
        int count;
        std::vector<int> groups;
    };
    const Case cases[] = {
        {{2, 1}, 3, {0, 0, 1}}, {{1, 1, 1}, 3, {0, 1, 2}},
        {{3}, 3, {0, 0, 0}},    {{1, 0, 2}, 3, {0, 2, 2}},  // an empty group is skipped
        {{1}, 3, {0, 0, 0}},                                // items past the last group stay in it
        {{}, 2, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupsBySize(c.sizes, c.count), c.groups);
}

// Pieces are split at the dashes and counted from 0, so in "DragObjects-3-17" piece 1 is 3 and
// piece 2 is 17. The whole piece has to be a number: "3a" is refused rather than read as 3, and a
// piece that is not there throws the same exception.
TEST(NamePiece, ReadsTheNumberedPartsOfANameAndRefusesOthers) {
    EXPECT_EQ(NamePiece("DragObjects-3-17", 1), 3);
    EXPECT_EQ(NamePiece("DragObjects-3-17", 2), 17);
    EXPECT_EQ(NamePiece("2-5", 0), 2);
    EXPECT_THROW(NamePiece("DragObjects-3", 2), std::invalid_argument);
    EXPECT_THROW(NamePiece("DragObjects-x-1", 1), std::invalid_argument);
    EXPECT_THROW(NamePiece("DragObjects-3a-1", 1), std::invalid_argument);
}

class DragAndDropTest : public MinigameTest {
  protected:
    // Three items in groups of two and one; areas 4 units to the right of their items.
    DragAndDropManager& Make3(bool freeze = false) {
        // Entries with the same index belong together: item[i] is dragged, area[i] is where it is
        // dropped, and twin[i] lies on that area and is shown in its place.
        auto* items = MakeUi("Items", canvas);
        auto* targets = MakeUi("Targets", canvas);
        for (int i = 0; i < 3; ++i) {
            // The rows lie at y = 2, 0 and -2, so neighbouring areas are 2 units apart and a
            // release point between them can be within reach of both.
            const float y = 2.f - 2.f * static_cast<float>(i);
            item[i] = Item("food" + std::to_string(i), -4, y, items);
            area[i] = Item("spot" + std::to_string(i), 0, y, targets);
            twin[i] = Item("twin" + std::to_string(i), 0, y, targets);
        }
        hand = Item("Hand", 0, 0);
        hand->SetOn(false);
        auto* star = Make("Star");
        star->Add<sw::anim::Particles>()->playOnCreate = false;
        auto* go = Make("Game");
        // The node stays off until the lists are filled, so the manager starts with a complete
        // scene and its one second of waiting begins at the SetOn(true) below.
        go->SetOn(false);
        auto* m = go->Add<DragAndDropManager>();
        for (int i = 0; i < 3; ++i) {
            m->DragObjects.emplace_back(item[i]);
            m->DragHit.emplace_back(area[i]);
            m->DragEndObjects.emplace_back(twin[i]);
        }
        // The sizes are given as text: the first two items form group 0 and the last one group 1.
        m->ItemSeparator = {"2", "1"};
        m->HandArrow = hand;
        m->StarParticle = star->Get<sw::anim::Particles>();
        m->isFreezeMode = freeze;
        m->onCompleteDrag = {Logs("all placed")};
        go->SetOn(true);
        Seconds(1.1);  // "startSetup" runs 1 s after the start
        return *m;
    }
    // A finger's drag by handler calls: begin, the item released at (x, y), end.
    void DropAt(DragAndDropManager& m, int i, float x, float y) {
        m.beginDragItems(item[i]);
        Place(item[i], x, y);
        m.EndDragItems();
        // One frame is run, so a refused item has already moved a little when the caller looks at
        // it.
        Frames(1);
    }
    sw::Node* item[3]{};
    sw::Node* area[3]{};
    sw::Node* twin[3]{};
    sw::Node* hand = nullptr;
};

TEST_F(DragAndDropTest, SetUpNamesItemsByGroupAndAreasByIndexAndShowsTheHint) {
    auto& m = Make3();
    EXPECT_EQ(item[0]->name(), "DragObjects-0-0");
    EXPECT_EQ(item[1]->name(), "DragObjects-0-1");
    EXPECT_EQ(item[2]->name(), "DragObjects-1-2");
    EXPECT_EQ(area[2]->name(), "2");
    // Make3 leaves the twins on, so finding them off shows that the set-up hid them.
    for (auto* t : twin) EXPECT_FALSE(t->on());
    EXPECT_EQ(m.TotalDragItems, 3);
    EXPECT_EQ(m.RemainingItems, 3);
    EXPECT_TRUE(hand->on());
    EXPECT_TRUE(item[0]->Get<sw::ui::Group>()->takesPointer);
    m.beginDragItems(item[0]);
    EXPECT_FALSE(hand->on());
}

// The scene is built by hand because Make3 returns only after the set-up has run. The unchanged
// name at 0.9 s is the sign that it has not.
TEST_F(DragAndDropTest, ItemsAreDeafUntilTheSetUpSecondHasPassed) {
    auto* it = Item("food", 0, 0);
    auto* go = Make("Game");
    go->SetOn(false);
    auto* m = go->Add<DragAndDropManager>();
    m->DragObjects = {it};
    m->DragHit = {Item("spot", 1, 0)};
    m->ItemSeparator = {"1"};
    m->TutorialMode = false;
    go->SetOn(true);
    Seconds(0.9);
    EXPECT_EQ(it->name(), "food");
    Seconds(0.2);
    EXPECT_EQ(it->name(), "DragObjects-0-0");
    EXPECT_TRUE(it->Get<sw::ui::Group>()->interactable);
}

TEST_F(DragAndDropTest, DropDistanceIsStrictlyBelowTwoUnitsOfTheItemsOwnArea) {
    struct Case {
        const char* what;
        float x, y;  // where item 0 (area at 0, 2) is released
        bool accepted;
    };
    // With areas at y = 2 and y = 0, a release at y = 0.9 is 1.1 from its own area and 0.9 from
    // the other, so it is refused; at y = 1.1 the distances are swapped and it is accepted.
    const Case cases[] = {
        {"1.99 from its own area", 1.99f, 2, true},
        {"on its own area", 0, 2, true},
        {"2.0 from its own area", 2.0f, 2, false},
        {"on another item's area", 0, 0, false},
        // Within 2 of its own area, yet nearer the next one: meant for that one.
        {"between two areas, nearer the other", 0, 0.9f, false},
        {"between two areas, nearer its own", 0, 1.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted drop changes the counters and the scene, so each case starts from a new
        // world; SetUp is called by hand because the test framework runs it just once per test.
        sw::World::Reset();
        SetUp();
        auto& m = Make3();
        DropAt(m, 0, c.x, c.y);
        EXPECT_EQ(item[0]->on(), !c.accepted);
        EXPECT_EQ(twin[0]->on(), c.accepted);
        EXPECT_FALSE(twin[1]->on());
        EXPECT_EQ(m.CompletedItems, c.accepted ? 1 : 0);
        EXPECT_EQ(m.RemainingItems, c.accepted ? 2 : 3);
        Seconds(0.4);
        // This holds for both outcomes: an accepted item is hidden, but it too is back at its
        // start.
        EXPECT_NEAR(At(item[0]).x, -4, 1e-4);
        EXPECT_NEAR(At(item[0]).y, 2, 1e-4);
    }
}

TEST_F(DragAndDropTest, TouchesBeforeTheSetUpReadNoNameAndPlaceNothing) {
    auto* it = Item("food", -4, 2);
    auto* spot = Item("spot", 0, 2);
    auto* go = Make("Game");
    go->SetOn(false);
    auto* m = go->Add<DragAndDropManager>();
    m->DragObjects = {it};
    m->DragHit = {spot};
    m->DragEndObjects = {Item("twin", 0, 2)};
    m->ItemSeparator = {"1"};
    m->TutorialMode = false;
    go->SetOn(true);
    // One frame starts the manager but stays far short of the second that the set-up waits for.
    Frames(1);
    m->beginDragItems(it);  // still named "food": no group, no index to read
    Place(it, 0, 2);
    m->EndDragItems();
    Seconds(1.1);
    EXPECT_EQ(Count("error: DragAndDropManager.beginDragItems: 'food' has no part 1"), 0);
    // Still 0 after the set-up has run, so the early release was dropped and not kept for later.
    EXPECT_EQ(m->CompletedItems, 0);
    EXPECT_TRUE(it->on());
    m->beginDragItems(it);  // set up now
    Place(it, 0, 2);
    m->EndDragItems();
    EXPECT_EQ(m->CompletedItems, 1);
}

TEST_F(DragAndDropTest, WithoutDragOnStartATapStartsItOnceAndTheHintShowsThatTap) {
    auto* starter = Item("Machine", 3, 0);
    auto* it = Item("sock", -4, 2);
    auto* go = Make("Game");
    go->SetOn(false);
    auto* m = go->Add<DragAndDropManager>();
    m->DragObjects = {it};
    m->DragHit = {Item("drum", 0, 2)};
    m->ItemSeparator = {"1"};
    m->DragOnStart = false;
    m->startHint = starter;
    go->SetOn(true);
    // Time alone must not start the game here: the item stays deaf and the hint has a starting
    // node but no target.
    Seconds(1.1);
    Hint h;
    ASSERT_TRUE(m->NextHint(h));
    EXPECT_TRUE(h == (Hint{starter, nullptr}));
    EXPECT_FALSE(it->Get<sw::ui::Group>()->interactable);
    m->InitDragFunction();
    m->InitDragFunction();  // a second tap
    // Counting the items again on the second tap would make this 2.
    EXPECT_EQ(m->TotalDragItems, 1);
    ASSERT_TRUE(m->NextHint(h));
    EXPECT_TRUE(h == (Hint{it, m->DragHit[0]}));
}

TEST_F(DragAndDropTest, TheHintShowsTheFirstItemNotPutAwayAndWaitsWhileFrozen) {
    auto& m = Make3(true);
    Hint h;
    ASSERT_TRUE(m.NextHint(h));
    EXPECT_TRUE(h == (Hint{item[0], area[0]}));
    DropAt(m, 0, 0, 2);
    EXPECT_FALSE(m.NextHint(h));  // frozen while the twin pops up
    m.Unfreeze();
    ASSERT_TRUE(m.NextHint(h));
    EXPECT_TRUE(h == (Hint{item[1], area[1]}));
}

TEST_F(DragAndDropTest, ARefusedItemMovesHomeInsteadOfJumping) {
    auto& m = Make3();
    DropAt(m, 0, 2, 2);                  // 2 units off: refused, 6 units from home
    EXPECT_LT(At(item[0]).x, 2 - 0.1f);  // on its way after one frame...
    EXPECT_GT(At(item[0]).x, 1);         // ...but not there
    // The way from x = 2 to x = -4 has its middle at -1, and the bounds of -3 and 0 leave room for
    // easing and frame length.
    Seconds(0.13);
    EXPECT_GT(At(item[0]).x, -3);  // about halfway
    EXPECT_LT(At(item[0]).x, 0);
    Seconds(0.2);
    EXPECT_NEAR(At(item[0]).x, -4, 1e-4);
}

TEST_F(DragAndDropTest, AnItemCaughtOnItsWayHomeStillBelongsWhereItStarted) {
    auto& m = Make3();
    DropAt(m, 0, 2, 2);
    Frames(3);
    // If the start of a drag stored the current place as home, the item would settle midway
    // instead of at x = -4.
    DropAt(m, 0, 2.5f, 2);  // caught again midway and refused again
    Seconds(0.4);
    EXPECT_NEAR(At(item[0]).x, -4, 1e-4);
}

TEST_F(DragAndDropTest, FreezeModeIgnoresEveryDragAfterAnAcceptedDrop) {
    auto& m = Make3(true);
    DropAt(m, 0, 0, 2);
    EXPECT_TRUE(m.isFreeze);
    DropAt(m, 1, 0, 0);  // on its own area, but frozen
    EXPECT_TRUE(item[1]->on());
    EXPECT_FALSE(twin[1]->on());
    EXPECT_EQ(m.CompletedItems, 1);
    // Released in the middle of an ignored drag: its end is not taken for the earlier item's.
    m.beginDragItems(item[1]);
    m.Unfreeze();
    // Item 0 was the last one accepted and lies on its area again, so an end that still remembered
    // it would count it twice.
    Place(item[0], 0, 2);
    m.EndDragItems();
    EXPECT_EQ(m.CompletedItems, 1);
    // The ignored drag is not revived by the release of the freeze; item 1 needs a new drag to be
    // placed.
    DropAt(m, 1, 0, 0);
    EXPECT_EQ(m.CompletedItems, 2);
    EXPECT_TRUE(m.isFreeze);
}

TEST_F(DragAndDropTest, ThePlacedTwinPopsUpAndThenInputIsLetThrough) {
    auto& m = Make3(true);
    auto* go = Make("Release");
    // Here the popup ends the freeze through its manager pointer, and the test never calls
    // Unfreeze itself.
    auto* r = go->Add<PlacedTwinPopup>();
    r->manager = &m;
    r->popTime = 0.5f;
    DropAt(m, 2, 0, -2);
    Frames(2);
    EXPECT_LT(twin[2]->place().ownScale().x, 0.9f);  // popping up from 0
    EXPECT_TRUE(m.isFreeze);
    // Longer than the popTime of 0.5 s, so the twin is at full size and the freeze is over.
    Seconds(0.6);
    EXPECT_FALSE(m.isFreeze);
    EXPECT_NEAR(twin[2]->place().ownScale().x, 1, 1e-3);
    DropAt(m, 0, 0, 2);
    EXPECT_EQ(m.CompletedItems, 2);
}

TEST_F(DragAndDropTest, TheLastItemFinishesOnceAndRaisesTheEvent) {
    auto& m = Make3();
    DropAt(m, 0, 0, 2);
    DropAt(m, 1, 0, 0);
    EXPECT_EQ(Count("DRAG AND DROP FINISHED"), 0);
    DropAt(m, 2, 0, -2);
    EXPECT_EQ(Count("DRAG AND DROP FINISHED"), 1);
    EXPECT_EQ(Count("all placed"), 1);
    EXPECT_EQ(m.RemainingItems, 0);
    // curEndObj is static and is left pointing at the twin of the last accepted drop.
    EXPECT_EQ(DragAndDropManager::curEndObj.get(), twin[2]);
}

TEST_F(DragAndDropTest, OnlyTheFridgeLevelInCustomEndModeMakesTheTwinOpaqueWhite) {
    struct Case {
        const char* level;
        bool custom;
        bool white;
    };
    const Case cases[] = {
        {"Fridge", true, true}, {"Fridge", false, false}, {"Pantry", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        sw::World::Reset();
        SetUp();
        auto& m = Make3();
        m.LevelName = c.level;
        m.CustomEndMode = c.custom;
        auto* img = twin[0]->Get<sw::ui::Image>();
        // A half transparent grey, so that a change to opaque white can be told from a colour left
        // alone.
        img->color = {0.3f, 0.3f, 0.3f, 0.5f};
        DropAt(m, 0, 0, 2);
        EXPECT_EQ(img->color.a == 1 && img->color.r == 1, c.white);
    }
}

TEST_F(DragAndDropTest, MissingOptionalPartsAreLoggedAndTheGameGoesOn) {
    auto& m = Make3();
    m.StarParticle = nullptr;
    // Only the twin of item 0 is left, so index 1 lies past the end of the list; the drop is
    // logged and still counted.
    m.DragEndObjects.resize(1);
    DropAt(m, 1, 0, 0);
    EXPECT_EQ(Count("Star Particle Not Set"), 1);
    EXPECT_EQ(Count("Drag End Item Not Set"), 1);
    EXPECT_EQ(m.CompletedItems, 1);
}

}  // namespace

// The activities room's grid, the activity kit's celebration and way back, and the scene
// helpers of the feeding game (the wish per round) and of the step that follows a shown object.
#include "game/minigames/activity_scene.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/ads/glue/register_ads.h"
#include "framework/register.h"
#include "game/minigames/activity_steps.h"
#include "game/minigames/drag_and_drop.h"
#include "minigame_fixture.h"
#include "platform/anim/particles.h"
#include "platform/core/random.h"
#include "platform/scene/prefabs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/camera.h"
#include "platform/ui/ui.h"

namespace {

using minigametest::MinigameTest;

class RoomTest : public MinigameTest {};

// Rows are centred around the grid's origin. With 7 buttons of 230 by 180, the two rows lie at y =
// 90 and -90; the full row starts at x = -2 * 230 = -460, and the two left over stand at x = -115
// and 115, so the last is at (115, -90).
TEST_F(RoomTest, ButtonsFillRowsOfFiveAndAShortRowIsCentred) {
    struct Case {
        int buttons;
        std::vector<sw::Vec2> expected;  // first, last
    };
    const Case cases[] = {
        {3, {{-230, 0}, {230, 0}}},
        {5, {{-460, 0}, {460, 0}}},
        {7, {{-460, 90}, {115, -90}}},
        {15, {{-460, 180}, {460, -180}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        auto* grid = MakeUi("Grid", canvas);
        for (int i = 0; i < c.buttons; ++i) MakeUi("Game-" + std::to_string(i), grid);
        auto* room = Make("Room")->Add<ActivitiesManager>();
        room->grid = grid;
        room->cellWidth = 230;
        room->cellHeight = 180;
        room->Layout();
        const auto first = grid->child(0)->place().ownPosition();
        const auto last =
            grid->child(static_cast<std::size_t>(c.buttons - 1))->place().ownPosition();
        EXPECT_EQ((sw::Vec2{first.x, first.y}), c.expected[0]);
        EXPECT_EQ((sw::Vec2{last.x, last.y}), c.expected[1]);
        // Grid and room go before the next case builds its own under the same names, with a frame
        // in between.
        sw::Destroy(grid);
        sw::Destroy(&room->node());
        Frames(1);
    }
}

// More tiles than a page holds: the next page shows only the rest, laid out on their own, and
// the arrows show where there is a page to turn to.
TEST_F(RoomTest, TilesBeyondAPageWaitOnTheNextPage) {
    // A page holds 15 tiles, three rows of five, so tiles 0 to 14 fill the first page and 15 and
    // 16 are left for the second.
    auto* grid = MakeUi("Grid", canvas);
    for (int i = 0; i < 17; ++i) MakeUi("Game-" + std::to_string(i), grid);
    auto* room = Make("Room")->Add<ActivitiesManager>();
    room->grid = grid;
    room->prevPage = MakeUi("PrevPage", canvas);
    room->nextPage = MakeUi("NextPage", canvas);
    room->cellWidth = 215;
    room->cellHeight = 180;
    room->ShowPage(0);
    EXPECT_EQ(room->pageCount(), 2);
    EXPECT_TRUE(grid->child(14)->on());
    EXPECT_FALSE(grid->child(15)->on());
    EXPECT_FALSE(room->prevPage->on());
    EXPECT_TRUE(room->nextPage->on());
    room->ShowPage(5);  // past the end: the last page
    EXPECT_EQ(room->page(), 1);
    EXPECT_FALSE(grid->child(0)->on());
    const auto a = grid->child(15)->place().ownPosition(),
               b = grid->child(16)->place().ownPosition();
    // Two tiles alone on a page form one row: they stand half a cell, 215 / 2 = 107.5, to each
    // side of the middle, at y = 0.
    EXPECT_EQ((sw::Vec2{a.x, a.y}), (sw::Vec2{-107.5f, 0}));
    EXPECT_EQ((sw::Vec2{b.x, b.y}), (sw::Vec2{107.5f, 0}));
    EXPECT_TRUE(room->prevPage->on());
    EXPECT_FALSE(room->nextPage->on());
}

// A line of the room's list that names no scene or picture there is refused when the room's
// scene is read, saying which.
TEST_F(RoomTest, AnActivityLineWithAMistakeIsRefusedNamingIt) {
    // The line is spliced as raw JSON into the activities list; says is a piece of the error text
    // expected for it.
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {R"({"scene": "Fridj", "picture": "mg-milk"})", "scene: no scene 'Fridj'"},
        {R"({"scene": "Fridge", "picture": "mg-nothing"})", "missing asset: picture 'mg-nothing'"},
        {R"({"scene": "Fridge"})", "missing 'picture' of activity {scene, picture}"},
        {R"({"scene": "Fridge", "picture": "mg-milk", "page": 2})", "page: unknown key"},
    };
    for (const auto& c : cases) {
        WriteScene("Room", std::string(R"({"objects": [{"name": "Room", "components": [)") +
                               R"({"type": "ActivitiesManager", "activities": [)" + c.line +
                               "]}]}]}");
        // Validate returns the error as text, with an empty string for a scene that is in order.
        const std::string error = sw::scenes::Validate("Room");
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    }
    // The counterpart without a mistake: it shows that the refusals above come from the lines and
    // not from the scene wrapped around them.
    WriteScene("Room", R"({"objects": [{"name": "Room", "components": [{"type": "ActivitiesManager",
        "activities": [{"scene": "Fridge", "picture": "mg-milk"}]}]}]})");
    EXPECT_EQ(sw::scenes::Validate("Room"), "");
}

// Builds the kit from its prefab for each test. The component types are registered before Create,
// which has to know them to build the prefab.
class KitTest : public MinigameTest {
  protected:
    void SetUp() override {
        MinigameTest::SetUp();
        Tarnvale::RegisterFrameworkTypes();  // the kit's banner switch
        RegisterAdTypes();
        // An empty scene under the room's name gives GoBack something to load.
        WriteScene("Activities", R"({"objects": []})");
        std::string error;
        kitNode = sw::prefabs::Create("minigames/ActivityKit", nullptr, &error);
        ASSERT_NE(kitNode, nullptr) << error;
        kit = kitNode->Get<ActivityScene>();
        Frames(1);
    }
    // Paths are relative to the kit's root node, as in "Celebration/NextBtn".
    sw::Node* Part(const std::string& path) { return kitNode->Find(path); }
    sw::Node* kitNode = nullptr;
    ActivityScene* kit = nullptr;
};

TEST_F(KitTest, TheCelebrationWaitsForTheEventAndHappensOnce) {
    EXPECT_FALSE(Part("Celebration")->on());
    kit->Celebrate();
    EXPECT_TRUE(Part("Celebration")->on());
    auto* stars = Part("Celebration/Stars")->Get<sw::anim::Particles>();
    Frames(1);
    // Counted one frame after the start, this is the size of a single burst; a second burst would
    // push the later count above it.
    const int burst = stars->particleCount();
    EXPECT_GT(burst, 0);
    EXPECT_LT(Part("Celebration/NextBtn")->place().ownScale().x, 0.5f);  // popping up
    Seconds(1);
    EXPECT_NEAR(Part("Celebration/NextBtn")->place().ownScale().x, 1, 1e-3);
    // A celebration that started over would shrink the button again, so its scale must still be 1
    // a frame later.
    kit->Celebrate();  // a second completion event
    Frames(1);
    EXPECT_LE(stars->particleCount(), burst);
    EXPECT_NEAR(Part("Celebration/NextBtn")->place().ownScale().x, 1, 1e-3);
}

TEST_F(KitTest, BackLeavesForTheRoomOnceTheDoorIsShut) {
    // The second call stands for a double tap and must not upset the leaving under way. The scene
    // changes between 0.8 and 0.9 s after the first.
    kit->GoBack();
    kit->GoBack();
    Seconds(0.8);
    EXPECT_NE(sw::scenes::ActiveName(), "Activities");
    Seconds(0.1);
    EXPECT_EQ(sw::scenes::ActiveName(), "Activities");
}

TEST_F(KitTest, TheStartBindingsAndTheHintWaitForTheDoor) {
    // The two ends lie 6 units apart, which gives the hand's speed checked at the end: 0.3 s of a
    // 1 s loop is 0.3 * 6 = 1.8 units.
    auto* from = Item("From", -3, 0);
    auto* to = Item("To", 3, 0);
    kit->hintFrom = from;
    kit->hintTo = to;
    kit->onBegin = {Logs("begin")};  // read when "Begin" runs, 1 s after the start
    Seconds(0.9);
    EXPECT_EQ(Count("begin"), 0);
    EXPECT_FALSE(Part("HintHand")->on());
    Seconds(0.2);
    EXPECT_EQ(Count("begin"), 1);
    EXPECT_TRUE(Part("HintHand")->on());
    const float x = At(Part("HintHand")).x;
    Seconds(0.3);
    EXPECT_NEAR(At(Part("HintHand")).x - x, 1.8f, 0.1f);  // 6 units in its 1 s loop
}

// A game whose next step the test decides.
class FakeGame : public sw::Behaviour, public HintSource {
  public:
    // An empty from means there is no step to show; h is then left untouched and the answer is
    // false.
    bool NextHint(Hint& h) override {
        if (!next.from) return false;
        h = next;
        return true;
    }
    Hint next;
};

class KitHintTest : public KitTest {
  protected:
    // The base set-up has already run a frame when the game joins, but Begin is still to come, so
    // the first hint can use it.
    void SetUp() override {
        KitTest::SetUp();
        from = Item("From", -3, 0);
        to = Item("To", 3, 0);
        game = Make("Game")->Add<FakeGame>();
        game->next = Hint{from, to};
    }
    sw::Node* Hand() { return Part("HintHand"); }
    // Press and release come within one frame, which makes this a tap and not a hold. The world
    // point goes through the main camera because input is in screen coordinates.
    static void TapAt(sw::Vec3 world) {
        const sw::Vec3 s = sw::Camera::Main()->WorldToScreen(world);
        sw::input::PointerDown({s.x, s.y});
        sw::input::PointerUp();
        Frames(1);
    }
    // The hand passes both ends of its glide within two of its loops.
    bool Glides(sw::Node* a, sw::Node* b) {
        // Each flag stays set once its end was passed, so the order of the ends and the hand's
        // phase at the start do not matter.
        bool nearA = false, nearB = false;
        for (int f = 0; f < 150; ++f) {
            Frames(1);
            nearA = nearA || sw::Vec3::Distance(At(Hand()), At(a)) < 0.2f;
            nearB = nearB || sw::Vec3::Distance(At(Hand()), At(b)) < 0.2f;
        }
        return nearA && nearB;
    }
    sw::Node* from = nullptr;
    sw::Node* to = nullptr;
    FakeGame* game = nullptr;
};

TEST_F(KitHintTest, TheNextStepShowsAtTheStartAndAfterEveryIdlePauseUntilTheNextTouch) {
    Seconds(0.9);
    EXPECT_FALSE(Hand()->on());
    Seconds(0.2);  // Begin: at once, for a game that shows none of its own
    EXPECT_TRUE(kit->hinting());
    EXPECT_TRUE(Glides(from, to));
    TapAt({0, -3, 0});  // anywhere
    EXPECT_FALSE(Hand()->on());
    // 4.8 and then 5.2 s after the tap bracket the idle pause of 5 s.
    Seconds(4.8);
    EXPECT_FALSE(Hand()->on());
    Seconds(0.4);
    EXPECT_TRUE(Hand()->on());
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_TRUE(kit->hintShown() == (Hint{from, to}));
    // A finger held down (a drag going on) is no pause.
    TapAt({0, -3, 0});
    const sw::Vec3 s = sw::Camera::Main()->WorldToScreen({0, -3, 0});
    sw::input::PointerDown({s.x, s.y});
    // Well past the 5 s pause, so the hand stays away because of the held finger. The pause is
    // counted from the lift that follows.
    Seconds(7);
    EXPECT_FALSE(Hand()->on());
    sw::input::PointerUp();
    Seconds(5.2);
    EXPECT_TRUE(Hand()->on());
}

TEST_F(KitHintTest, ATapIsShownOnTheObjectAndNothingWhereNoFingerCouldStart) {
    // A hint without a second object means a tap: the hand stays on the object and shrinks as it
    // presses instead of gliding.
    game->next = Hint{from, nullptr};
    Seconds(1.1);
    ASSERT_TRUE(Hand()->on());
    // Keeps the lowest scale seen over 60 frames, since the moment of the press within the loop is
    // not known.
    float smallest = 1;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        EXPECT_LT(sw::Vec3::Distance(At(Hand()), At(from)), 1e-3f);
        smallest = std::min(smallest, Hand()->place().ownScale().x);
    }
    EXPECT_LT(smallest, 0.85f);  // pressing
    // Covered (a popup over it), or deaf: a hand there would show what cannot be done.
    TapAt({0, -3, 0});
    auto* cover = Item("Cover", -3, 0);
    // The pause has run out by now, so the cover is what holds the hand back.
    Seconds(6);
    EXPECT_FALSE(Hand()->on());
    cover->SetOn(false);
    from->Get<sw::ui::Group>()->takesPointer = false;
    Seconds(1);
    EXPECT_FALSE(Hand()->on());
    from->Get<sw::ui::Group>()->takesPointer = true;
    // One second is enough for the hand to return: the idle pause is long over, and an object that
    // reacts again needs no new one.
    Seconds(1);
    EXPECT_TRUE(Hand()->on());
    EXPECT_NEAR(Hand()->place().ownScale().y, Hand()->place().ownScale().x, 1e-3f);
}

TEST_F(KitHintTest, TheHintFollowsWhatIsLeftAndAfterTheCelebrationShowsTheNextButton) {
    Seconds(1.1);
    auto* other = Item("Other", 0, 2);
    game->next = Hint{other, to};
    // No touch happens here; the hint must notice the changed step by itself within 0.6 s.
    Seconds(0.6);
    EXPECT_TRUE(kit->hintShown() == (Hint{other, to}));
    EXPECT_TRUE(Glides(other, to));
    game->next = Hint{};  // busy: nothing to do now
    Seconds(0.6);
    EXPECT_FALSE(Hand()->on());
    game->next = Hint{from, to};
    // The game still offers a step, yet the hand goes at once, and after the next pause it points
    // to the next button instead of the game's objects.
    kit->Celebrate();
    EXPECT_FALSE(Hand()->on());
    Seconds(5.2);
    EXPECT_TRUE(kit->hintShown() == (Hint{ObjectRef(Part("Celebration/NextBtn")), nullptr}));
}

TEST_F(KitTest, TheShieldTakesEveryTouchButTheBackButtonsUntilTheGameBegins) {
    auto* item = Item("Item", 0, 0);
    // Gives the node that a touch in the middle of n would reach, which is n itself only when
    // nothing lies over it.
    auto hitAt = [](sw::Node* n) { return sw::ui::HitTest(sw::ui::ScreenPointOf(*n)); };
    Seconds(0.5);
    EXPECT_EQ(hitAt(item), Part("Shield"));
    EXPECT_EQ(hitAt(Part("BackBtn")), Part("BackBtn"));
    Seconds(0.6);
    EXPECT_EQ(hitAt(item), item);
}

TEST_F(KitTest, ACelebrationTheGameShowsItselfGetsTheStarsAndTheNextButtonsPopUp) {
    // Money and Donut show the celebration as their next button and play the cue themselves.
    Part("Celebration")->SetOn(true);
    // Celebrate is not called: the kit has to see by itself that the object was switched on.
    Frames(2);
    EXPECT_TRUE(kit->celebrated);
    EXPECT_GT(Part("Celebration/Stars")->Get<sw::anim::Particles>()->particleCount(), 0);
    EXPECT_LT(Part("Celebration/NextBtn")->place().ownScale().x, 0.5f);
}

class FeedingRoundsTest : public MinigameTest {
  protected:
    // The rounds' object is switched off while its fields are filled, so that FeedingRounds starts
    // with its manager, bubble and binding in place. The six pictures Want-0 to Want-5 are named
    // by food id.
    FeedingRounds& Make3() {
        auto* game = Make("Game");
        manager = game->Add<SimpleDragManager>();
        bubble = MakeUi("Bubble", canvas);
        for (int f = 0; f < 6; ++f) MakeUi("Want-" + std::to_string(f), bubble);
        auto* go = Make("Rounds");
        go->SetOn(false);
        auto* r = go->Add<FeedingRounds>();
        r->manager = manager;
        r->bubble = bubble;
        r->onDone = {Logs("fed")};
        go->SetOn(true);
        Frames(1);
        return *r;
    }
    // Returns the food id of the wish on show, or -1 for none, and fails if two are on together.
    int Shown() const {
        int shown = -1;
        for (sw::Node* w : bubble->children())
            if (w->on()) {
                EXPECT_EQ(shown, -1) << "two wishes at once";
                // The id follows the five characters of "Want-", so "Want-4" gives 4.
                shown = std::stoi(w->name().substr(5));
            }
        return shown;
    }
    SimpleDragManager* manager = nullptr;
    sw::Node* bubble = nullptr;
};

TEST_F(FeedingRoundsTest, ThreeDifferentWishesEachShownInTheBubbleThenDone) {
    // Each seed gets a fresh world and fixture. Seeding comes before Make3, because the rounds
    // start inside it and may draw their wishes there.
    for (std::uint64_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        sw::World::Reset();
        SetUp();
        sw::random::Seed(seed);
        auto& r = Make3();
        std::set<int> wished;
        EXPECT_EQ(manager->curFoodId, 0);  // the food the hint hand shows
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(Shown(), manager->curFoodId);
            wished.insert(manager->curFoodId);
            EXPECT_EQ(Count("fed"), 0);
            // The first two calls bring up the next wish; the third finds none left, raises onDone
            // and hides the bubble.
            r.NextRound();
        }
        // A set drops duplicates, so a size of 3 means that no wish came twice.
        EXPECT_EQ(wished.size(), 3u);
        EXPECT_EQ(Count("fed"), 1);
        EXPECT_FALSE(bubble->on());
    }
}

TEST_F(MinigameTest, WhenShownRaisesOnceWhenAnyWatchedObjectShows) {
    auto* a = Item("a", 0, 0);
    auto* b = Item("b", 1, 0);
    // Both are switched off before the watcher exists, so it cannot take their starting state for
    // a showing.
    a->SetOn(false);
    b->SetOn(false);
    auto* w = Make("Steps")->Add<WhenShown>();
    w->watch = {a, b};
    w->onShown = {Logs("next step")};
    Frames(3);
    EXPECT_EQ(Count("next step"), 0);
    b->SetOn(true);
    Frames(1);
    // The second object shows after the event was already raised and must not raise it again.
    a->SetOn(true);
    Frames(3);
    EXPECT_EQ(Count("next step"), 1);
}

}  // namespace

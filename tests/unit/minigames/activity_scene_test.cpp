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

namespace {

using minigametest::MinigameTest;

class RoomTest : public MinigameTest {};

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
        sw::Destroy(grid);
        sw::Destroy(&room->node());
        Frames(1);
    }
}

// More tiles than a page holds: the next page shows only the rest, laid out on their own, and
// the arrows show where there is a page to turn to.
TEST_F(RoomTest, TilesBeyondAPageWaitOnTheNextPage) {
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
    EXPECT_EQ((sw::Vec2{a.x, a.y}), (sw::Vec2{-107.5f, 0}));
    EXPECT_EQ((sw::Vec2{b.x, b.y}), (sw::Vec2{107.5f, 0}));
    EXPECT_TRUE(room->prevPage->on());
    EXPECT_FALSE(room->nextPage->on());
}

// A line of the room's list that names no scene or picture there is refused when the room's
// scene is read, saying which.
TEST_F(RoomTest, AnActivityLineWithAMistakeIsRefusedNamingIt) {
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
        const std::string error = sw::scenes::Validate("Room");
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    }
    WriteScene("Room", R"({"objects": [{"name": "Room", "components": [{"type": "ActivitiesManager",
        "activities": [{"scene": "Fridge", "picture": "mg-milk"}]}]}]})");
    EXPECT_EQ(sw::scenes::Validate("Room"), "");
}

class KitTest : public MinigameTest {
  protected:
    void SetUp() override {
        MinigameTest::SetUp();
        Tarnvale::RegisterFrameworkTypes();  // the kit's banner switch
        RegisterAdTypes();
        WriteScene("Activities", R"({"objects": []})");
        std::string error;
        kitNode = sw::prefabs::Create("minigames/ActivityKit", nullptr, &error);
        ASSERT_NE(kitNode, nullptr) << error;
        kit = kitNode->Get<ActivityScene>();
        Frames(1);
    }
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
    const int burst = stars->particleCount();
    EXPECT_GT(burst, 0);
    EXPECT_LT(Part("Celebration/NextBtn")->place().ownScale().x, 0.5f);  // popping up
    Seconds(1);
    EXPECT_NEAR(Part("Celebration/NextBtn")->place().ownScale().x, 1, 1e-3);
    kit->Celebrate();  // a second completion event
    Frames(1);
    EXPECT_LE(stars->particleCount(), burst);
    EXPECT_NEAR(Part("Celebration/NextBtn")->place().ownScale().x, 1, 1e-3);
}

TEST_F(KitTest, BackLeavesForTheRoomOnceTheDoorIsShut) {
    kit->GoBack();
    kit->GoBack();
    Seconds(0.8);
    EXPECT_NE(sw::scenes::ActiveName(), "Activities");
    Seconds(0.1);
    EXPECT_EQ(sw::scenes::ActiveName(), "Activities");
}

TEST_F(KitTest, TheStartBindingsAndTheHintWaitForTheDoor) {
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

class FeedingRoundsTest : public MinigameTest {
  protected:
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
    int Shown() const {
        int shown = -1;
        for (sw::Node* w : bubble->children())
            if (w->on()) {
                EXPECT_EQ(shown, -1) << "two wishes at once";
                shown = std::stoi(w->name().substr(5));
            }
        return shown;
    }
    SimpleDragManager* manager = nullptr;
    sw::Node* bubble = nullptr;
};

TEST_F(FeedingRoundsTest, ThreeDifferentWishesEachShownInTheBubbleThenDone) {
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
            r.NextRound();
        }
        EXPECT_EQ(wished.size(), 3u);
        EXPECT_EQ(Count("fed"), 1);
        EXPECT_FALSE(bubble->on());
    }
}

TEST_F(MinigameTest, WhenShownRaisesOnceWhenAnyWatchedObjectShows) {
    auto* a = Item("a", 0, 0);
    auto* b = Item("b", 1, 0);
    a->SetOn(false);
    b->SetOn(false);
    auto* w = Make("Steps")->Add<WhenShown>();
    w->watch = {a, b};
    w->onShown = {Logs("next step")};
    Frames(3);
    EXPECT_EQ(Count("next step"), 0);
    b->SetOn(true);
    Frames(1);
    a->SetOn(true);
    Frames(3);
    EXPECT_EQ(Count("next step"), 1);
}

}  // namespace

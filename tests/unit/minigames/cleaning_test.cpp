// The cleaning behaviours on small scenes built in code: item names and drop distances of the
// sorting phase, the tools' thresholds and order, icon mode, the shampoo sequence, the pick
// tool, and the single tool's completion.
#include "game/minigames/cleaning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game/core_fixture.h"
#include "game/core/settings_manager.h"
#include "platform/anim/particles.h"
#include "platform/core/guard.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/camera.h"
#include "platform/ui/rect.h"

namespace {

using EM = ExtensionMethods;
using sw::Vec3;

// Counts how often a scene event reached it.
struct EventCounter : sw::Behaviour {
    // Called by name through the binding that Event builds, which is why SetUp registers the
    // method under the same word.
    void Hit() { ++hits; }
    int hits = 0;
};

class CleaningTest : public gametest::GameTest {
  protected:
    // Sets up what the handlers lean on: the camera turns world points into screen points and
    // back, and the listener counts the completion events. Some tests reset the world and call
    // this again for every case.
    void SetUp() override {
        GameTest::SetUp();
        sw::Register<EventCounter>("EventCounter",
                                   [](auto& t) { t.Method("Hit", &EventCounter::Hit); });
        auto* cam = Make("Main Camera");
        cam->place().setPosition({0, 0, -100});
        cam->Add<sw::Camera>();
        Make("SettingPanel")->Add<SettingsManager>();
        counter = Make("Listener")->Add<EventCounter>();
    }
    // An object with group settings at a world point.
    static sw::Node* Spot(const std::string& name, Vec3 at, float alpha = 1,
                          sw::Node* parent = nullptr) {
        // The position is set in world space, so a spot lands at the given point whatever its
        // parent.
        auto* go = Make(name, parent);
        go->place().setPosition(at);
        go->Add<sw::ui::Group>()->alpha = alpha;
        return go;
    }
    static float Alpha(const sw::Node* go) { return go->Get<sw::ui::Group>()->alpha; }
    // Both flags have to be set for the object to answer a touch.
    static bool Reacts(const sw::Node* go) {
        auto* g = go->Get<sw::ui::Group>();
        return g->interactable && g->takesPointer;
    }
    // The pointer goes to a world point; the handler in `drag` then runs as a drag event would.
    template <typename F>
    static void DragTo(Vec3 at, F&& drag) {
        // The move updates the pointer's position; the loop then throws the queued events away, so
        // the handler called by hand is the one reaction to it. No frame passes, so timed fades
        // and glides stand still during a drag.
        sw::input::PointerMove(sw::ui::WorldToScreen(at));
        while (sw::input::NextPointerEvent()) {
        }
        drag();
    }
    // A list with one binding: call Hit on the listener, with no argument.
    std::vector<sw::Binding> Event() const {
        return {sw::Binding{&counter->node(), "", "Hit", {}}};
    }
    // Compares whole lines, so "9" does not match a longer line that contains a 9.
    bool Logged(const std::string& line) const {
        for (auto& l : Lines())
            if (l == line) return true;
        return false;
    }
    // Each comparison adds 0 or 1.
    int CountOf(const std::string& line) const {
        int n = 0;
        for (auto& l : Lines()) n += l == line;
        return n;
    }

    EventCounter* counter = nullptr;
};

// CleaningManager: sorting ------------------------------------------------------------------

class SortingTest : public CleaningTest {
  protected:
    // Items in a row at y = 0, areas far above them.
    CleaningManager* Build(const std::string& seperator, int items, int areas) {
        auto* go = Make("Cleaning");
        go->SetOn(false);  // configured before it starts, as a scene file would
        mngr = go->Add<CleaningManager>();
        for (int i = 0; i < items; ++i) {
            // Item i stands at x = -4 + 2i, y = -3 and area a at x = -4 + 5a, y = 3. The height of
            // 6 between them is well beyond the drop reach of 2.
            mngr->DragObjects.push_back(Spot("item", {-4.f + 2.f * static_cast<float>(i), -3, 0}));
            auto* end = Make("put-away");
            mngr->DragEndObjs.push_back(end);
        }
        for (int a = 0; a < areas; ++a)
            mngr->DragHit.push_back(Spot("area", {-4.f + 5.f * static_cast<float>(a), 3, 0}));
        mngr->dragItemsSeperator = seperator;
        // Sorting then ends without going on to the tools, which this scene does not have.
        mngr->proceedToClean = false;
        mngr->onCompleteDragItem = Event();
        go->SetOn(true);
        Frames(1);
        return mngr;
    }
    // Picks item i up, lets it go at a world point.
    void DropAt(int i, Vec3 at) {
        // The three calls follow a real gesture: begin, one drag event with the pointer at the
        // target, end.
        sw::Node* item = mngr->DragObjects[static_cast<std::size_t>(i)].get();
        mngr->beginDragItems(item);
        DragTo(at, [&] { mngr->onDragItems(); });
        mngr->EndDragItems();
    }
    Vec3 AreaPos(int a) const {
        return mngr->DragHit[static_cast<std::size_t>(a)]->place().position();
    }
    CleaningManager* mngr = nullptr;
};

// Digit a of the separator says how many items belong to area a. With "23" the first two items go
// to area 0 and the next three to area 1; the second number in a name is the item's index over all
// areas, so the last is DragObjects-1-4.
TEST_F(SortingTest, ItemsAreNamedByTheirAreaCountingTheSeperatorDigits) {
    struct Case {
        std::string seperator;
        int items, areas;
        std::vector<std::string> names;
    } cases[] = {
        {"23",
         5,
         2,
         {"DragObjects-0-0", "DragObjects-0-1", "DragObjects-1-2", "DragObjects-1-3",
          "DragObjects-1-4"}},
        {"131",
         5,
         3,
         {"DragObjects-0-0", "DragObjects-1-1", "DragObjects-1-2", "DragObjects-1-3",
          "DragObjects-2-4"}},
        // digits beyond the areas are not read
        {"149", 1, 1, {"DragObjects-0-0"}},
    };
    for (const auto& c : cases) {
        sw::World::Reset();
        SetUp();
        Build(c.seperator, c.items, c.areas);
        std::vector<std::string> got;
        for (auto& item : mngr->DragObjects) got.push_back(item->name());
        EXPECT_EQ(got, c.names) << c.seperator;
        // The areas are renamed to their own index, so the last of two becomes "1".
        EXPECT_EQ(mngr->DragHit.back()->name(), std::to_string(c.areas - 1));
    }
}

TEST_F(SortingTest, OnlyADropCloserThanTwoToItsOwnAreaPutsTheItemAway) {
    struct Case {
        const char* what;
        int area;
        float dx;
        bool putAway;
    } cases[] = {
        {"1.9 from its own area", 0, 1.9f, true},
        {"2.0 from its own area", 0, 2.0f, false},
        {"on the other area", 1, 0.f, false},
    };
    for (const auto& c : cases) {
        sw::World::Reset();
        SetUp();
        // One item for each of two areas: item 0 belongs to area 0, which makes area 1 the wrong
        // place for it.
        Build("11", 2, 2);
        sw::Node* item = mngr->DragObjects[0].get();
        const Vec3 home = item->place().position();
        DropAt(0, AreaPos(c.area) + Vec3{c.dx, 0, 0});
        EXPECT_EQ(mngr->itemsPutAway(), c.putAway ? 1 : 0) << c.what;
        EXPECT_EQ(item->on(), !c.putAway) << c.what;
        EXPECT_EQ(mngr->DragEndObjs[0]->on(), c.putAway) << c.what;
        if (!c.putAway) {
            // Two frames in, the item must still be on its way; half a second is enough for the
            // glide to end.
            Frames(2);
            EXPECT_GT(Vec3::Distance(item->place().position(), home), 0.5f)
                << c.what << ": the item glides back, it does not jump";
            Seconds(0.5);
        }
        // This holds for an item put away as well: it is switched off, but its position is the old
        // one again.
        EXPECT_EQ(item->place().position(), home) << c.what;
    }
}

TEST_F(SortingTest, AGrabDuringTheGlideBackKeepsTheItemsHome) {
    Build("11", 2, 2);
    sw::Node* item = mngr->DragObjects[0].get();
    const Vec3 home = item->place().position();
    DropAt(0, AreaPos(1));
    // The glide is still running when the item is taken again. If the second grab stored the
    // position it found, the item would end up at a point along the way instead of its home.
    Frames(5);
    DropAt(0, AreaPos(1) + Vec3{0, 1, 0});
    Seconds(0.5);
    EXPECT_EQ(item->place().position(), home);
}

TEST_F(SortingTest, TheLastItemPutAwayEndsSortingOnceAndStartsTheCleaning) {
    Build("11", 2, 2);
    // Set after the start, which works because the flag is read when the last item is put away.
    mngr->proceedToClean = true;
    mngr->CleanObjects = {Spot("tool", {0, 0, 0})};
    mngr->cleaningOrder = "0";
    mngr->bar = Make("bar");
    // Switched off by the test, so finding it on later proves that the manager showed it.
    mngr->CleanObjects[0]->SetOn(false);
    DropAt(0, AreaPos(0));
    EXPECT_FALSE(Logged("DRAG AND DROP FINISHED"));
    DropAt(1, AreaPos(1));
    EXPECT_EQ(CountOf("DRAG AND DROP FINISHED"), 1);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_TRUE(Logged("CLEANING PROCESS STARTED"));
    EXPECT_TRUE(mngr->CleanObjects[0]->on());
    // The tools get their index as a name once cleaning starts; BeginClean and the order both go
    // by that number.
    EXPECT_EQ(mngr->CleanObjects[0]->name(), "0");
}

// CleaningManager: tools --------------------------------------------------------------------

class ToolsTest : public CleaningTest {
  protected:
    // Ten tool slots in a row at y = -3; dirt and fill spots at given places.
    CleaningManager* Build(const std::string& order, std::vector<float> dirt,
                           std::vector<float> fill = {}, bool icons = false) {
        auto* go = Make("Cleaning");
        go->SetOn(false);
        mngr = go->Add<CleaningManager>();
        // Skips the sorting phase, so the first tool of the order is up as soon as the object
        // starts.
        mngr->isDragObjAtStart = false;
        mngr->cleaningOrder = order;
        mngr->isIconClean = icons;
        for (int i = 0; i < 10; ++i) {
            // Ten slots, one for each digit an order can hold.
            mngr->CleanObjects.push_back(Spot("tool", {-5.f + static_cast<float>(i), -3, 0}));
            if (icons) mngr->cleanIconBtn.push_back(Spot("icon", {0, 3, 0}));
        }
        if (icons) mngr->cleanObjPanel = Make("panel");
        for (std::size_t i = 0; i < dirt.size(); ++i) {
            // Dirt spots lie 0.1 apart from the origin on, close enough for one position of a tool
            // to reach several. Each has a drop, invisible at first, that appears as the dirt
            // goes.
            mngr->dust1.push_back(Spot("dirt", {static_cast<float>(i) * 0.1f, 0, 0}, dirt[i]));
            mngr->drops.push_back(Spot("drop", {0, 0, 0}, 0));
        }
        for (float a : fill) mngr->dummy.push_back(Spot("fill", {0, 1, 0}, a));
        mngr->loader = Make("loader");
        mngr->bar = Make("bar");
        mngr->onCompleteCleaning = Event();
        go->SetOn(true);
        Frames(1);
        return mngr;
    }
    sw::Node* Tool(int n) const { return mngr->CleanObjects[static_cast<std::size_t>(n)].get(); }
    // One drag event with tool n at a world point.
    void Rub(int n, Vec3 at, int events = 1) {
        // All events belong to one grab; the pointer stays on the same point throughout.
        mngr->BeginClean(Tool(n));
        for (int i = 0; i < events; ++i) DragTo(at, [&] { mngr->onDrag(); });
        mngr->EndClean();
    }
    // Lists the indices of the tools switched on; an empty list means that no tool is out.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < mngr->CleanObjects.size(); ++i)
            if (mngr->CleanObjects[i]->on()) out.push_back(static_cast<int>(i));
        return out;
    }
    float BarX() const { return mngr->bar->place().ownScale().x; }
    CleaningManager* mngr = nullptr;
};

TEST_F(ToolsTest, TheWashFinishesWhenTheDirtsMeanAlphaReachesTwoHundredths) {
    // The values keep clear of the exact limit: 0.026 - 0.005 = 0.021 stays above 0.02, while
    // 0.024 - 0.005 = 0.019 falls below it and ends the wash.
    struct Case {
        float before;  // one spot; a wash step takes 0.005 off
        bool done;
    } cases[] = {{0.03f, false}, {0.026f, false}, {0.024f, true}, {0.01f, true}};
    for (const auto& c : cases) {
        sw::World::Reset();
        SetUp();
        // Tool 6 follows the wash in the order, so its appearance shows that the step was taken.
        Build("06", {c.before}, {0.5f});
        Rub(0, {0, 0, 0});
        EXPECT_NEAR(Alpha(mngr->dust1[0].get()), c.before - 0.005f, 1e-6) << c.before;
        EXPECT_NEAR(Alpha(mngr->drops[0].get()), 0.005f, 1e-6) << "the drop shows up";
        EXPECT_EQ(mngr->showerMode, c.done ? 1 : 0) << c.before;
        EXPECT_EQ(Shown(), c.done ? std::vector<int>{6} : std::vector<int>{0}) << c.before;
        if (c.done) {
            EXPECT_FLOAT_EQ(BarX(), 0.01f) << "the bar rests at 0.01, never below";
            EXPECT_FALSE(mngr->loader->on());
        }
    }
}

TEST_F(ToolsTest, TheStepThatFinishesAToolDoesNotAlsoFinishTheNext) {
    // Both spots are in reach: the scan must stop at the first once the wash is done ...
    Build("06", {0.02f, 0.02f}, {0.2f});
    // ... even with the dirt beside the place the finished tool goes back to.
    const Vec3 home = Tool(0)->place().position();
    for (auto& spot : mngr->dust1) spot->place().setPosition(home);
    Rub(0, home);
    EXPECT_EQ(mngr->showerMode, 1);
    EXPECT_EQ(Shown(), std::vector<int>{6});
    // Tool 6 still has its work ahead, which a double finish would have taken from it.
    EXPECT_TRUE(mngr->rub[6]);
    EXPECT_FALSE(Logged("CLEANING LEVEL FINSIHED"));
}

TEST_F(ToolsTest, WhatIsLeftWhenAToolIsDoneFadesToTheLookOfDone) {
    // Done on the mean: one spot still shows some dirt, one some dullness.
    Build("09", {0.03f, 0.012f}, {0.985f, 0.975f});
    Rub(0, {0, 0, 0});
    ASSERT_EQ(mngr->showerMode, 1);
    EXPECT_GT(Alpha(mngr->dust1[0].get()), 0.02f);
    // Time has to pass here, because the rest fades over frames and not within the drag event.
    Seconds(0.7);
    EXPECT_FLOAT_EQ(Alpha(mngr->dust1[0].get()), 0);
    EXPECT_FLOAT_EQ(Alpha(mngr->dust1[1].get()), 0);
    // Puts tool 9 out through the call an icon press would make, then finishes the level with it.
    mngr->EnableObj(9);
    Rub(9, {0, 1, 0});
    ASSERT_EQ(counter->hits, 1);
    Seconds(0.7);
    EXPECT_FLOAT_EQ(Alpha(mngr->dummy[0].get()), 1);
    EXPECT_FLOAT_EQ(Alpha(mngr->dummy[1].get()), 1);
}

TEST_F(ToolsTest, TheHintTakesTheToolToTheFirstSpotWithSomethingLeft) {
    // The first dirt spot is already clean and the first fill spot already full, so a hint that
    // pointed to index 0 of either list would fail.
    Build("09", {0, 0.5f, 1}, {1, 0.2f});
    Hint h;
    ASSERT_TRUE(mngr->NextHint(h));
    EXPECT_TRUE(h == (Hint{Tool(0), mngr->dust1[1]}));
    mngr->dust1[1]->Get<sw::ui::Group>()->alpha = 0;
    ASSERT_TRUE(mngr->NextHint(h));
    EXPECT_TRUE(h == (Hint{Tool(0), mngr->dust1[2]}));
    // Only the third spot is dirty, at 1. The mean of three reaches 0.02 when that spot is down to
    // 0.06, after 0.94 / 0.005 = 188 steps, so 200 events are enough.
    Rub(0, {0, 0, 0}, 200);  // done: the spray is next
    ASSERT_TRUE(mngr->NextHint(h));
    EXPECT_TRUE(h == (Hint{Tool(9), mngr->dummy[1]}));
}

TEST_F(ToolsTest, TheWashCleansOnlyOnce) {
    // The order names tool 0 twice, so it comes back after its work is done.
    Build("00", {0.022f});
    Rub(0, {0, 0, 0});
    ASSERT_EQ(mngr->showerMode, 1);
    ASSERT_EQ(Shown(), std::vector<int>{0}) << "shown again by the order";
    // Made fully dirty again by hand; five more drags must leave it so, since the finished wash
    // only follows the finger now.
    mngr->dust1[0]->Get<sw::ui::Group>()->alpha = 1;
    Rub(0, {0, 0, 0}, 5);
    EXPECT_FLOAT_EQ(Alpha(mngr->dust1[0].get()), 1);
}

// A wipe takes 0.2 off the dirt at once, while a fill step adds 0.005. The reach is strict: a wipe
// at 0.49 works and at 0.5 does not; a fill at 3.49 works and at 3.5 does not.
TEST_F(ToolsTest, EachToolWorksOnItsOwnSpotsWithinItsReach) {
    struct Case {
        int tool;
        Vec3 at;
        float dirtAfter, fillAfter;
    } cases[] = {
        {1, {0.49f, 0, 0}, 0.8f, 0.5f},  // wipe, reach 0.5
        {1, {0.5f, 0, 0}, 1.f, 0.5f},
        {6, {0, 1 + 3.49f, 0}, 1.f, 0.505f},  // fill, reach 3.5
        {8, {0, 1, 0}, 1.f, 0.505f},
        {9, {0, 1, 0}, 1.f, 0.505f},
        {9, {0, 1 + 3.5f, 0}, 1.f, 0.5f},
        {7, {0, 1, 0}, 1.f, 0.5f},  // other tools only follow the finger
        {2, {0, 0, 0}, 1.f, 0.5f},
    };
    for (const auto& c : cases) {
        sw::World::Reset();
        SetUp();
        // An order of this one digit puts the tool under test out straight away.
        Build(std::to_string(c.tool), {1.f}, {0.5f});
        Rub(c.tool, c.at);
        EXPECT_NEAR(Alpha(mngr->dust1[0].get()), c.dirtAfter, 1e-5) << c.tool << " " << c.at.x;
        EXPECT_NEAR(Alpha(mngr->dummy[0].get()), c.fillAfter, 1e-5) << c.tool << " " << c.at.y;
    }
}

TEST_F(ToolsTest, ToolsComeInTheOrderAndTheLastOneEndsTheLevelOnce) {
    // One step finishes each tool: the wipe takes 0.2 off a spot of 0.2, and the fill brings 0.99
    // to 0.995.
    Build("19", {0.2f}, {0.99f});
    EXPECT_EQ(Shown(), std::vector<int>{1});
    Rub(1, {0, 0, 0});
    EXPECT_EQ(Shown(), std::vector<int>{9});
    EXPECT_TRUE(Logged("9")) << "the index of the next tool is logged";
    EXPECT_FALSE(Logged("CLEANING LEVEL FINSIHED"));
    Rub(9, {0, 1, 0});
    EXPECT_EQ(Shown(), std::vector<int>{});
    EXPECT_EQ(CountOf("CLEANING LEVEL FINSIHED"), 1);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(ToolsTest, InIconModeOnlyTheNextToolsIconReacts) {
    Build("19", {0.2f}, {0.99f}, true);
    // Collects the indices of the icons that would answer a touch at this moment.
    auto reacting = [&] {
        std::vector<int> out;
        for (std::size_t i = 0; i < mngr->cleanIconBtn.size(); ++i)
            if (Reacts(mngr->cleanIconBtn[i].get())) out.push_back(static_cast<int>(i));
        return out;
    };
    // An icon whose tool is not next looks it: faded, and full again when its turn comes.
    auto looksOn = [&](int i) {
        return Alpha(mngr->cleanIconBtn[static_cast<std::size_t>(i)].get());
    };
    EXPECT_TRUE(mngr->cleanObjPanel->on());
    EXPECT_EQ(reacting(), std::vector<int>{1});
    EXPECT_FLOAT_EQ(looksOn(1), 1);
    EXPECT_LT(looksOn(9), 0.5f);
    Hint h;
    ASSERT_TRUE(mngr->NextHint(h));
    // A hint without a second object is a tap; once the tool is out, the hint turns into a drag
    // from tool to dirt.
    EXPECT_TRUE(h == (Hint{mngr->cleanIconBtn[1], nullptr})) << "a tap on the icon";
    EXPECT_EQ(Shown(), std::vector<int>{}) << "nothing until the icon is pressed";
    mngr->EnableObj(1);
    EXPECT_EQ(Shown(), std::vector<int>{1});
    ASSERT_TRUE(mngr->NextHint(h));
    EXPECT_TRUE(h == (Hint{Tool(1), mngr->dust1[0]})) << "then the tool to the dirt";
    Rub(1, {0, 0, 0});
    // Finishing tool 1 moves the turn to the icon of tool 9 but does not bring out the tool
    // itself, which is why EnableObj is called again.
    EXPECT_EQ(reacting(), std::vector<int>{9});
    EXPECT_LT(looksOn(1), 0.5f);
    EXPECT_FLOAT_EQ(looksOn(9), 1);
    mngr->EnableObj(9);
    Rub(9, {0, 1, 0});
    EXPECT_EQ(reacting(), std::vector<int>{}) << "a finished tool cannot be called back";
    EXPECT_EQ(counter->hits, 1);
}

// CleanControl ------------------------------------------------------------------------------

class BathTest : public CleaningTest {
  protected:
    // Tools 0..2 at y = -3, dust spots around the origin, the bottle's spot at (3, 0), six
    // blobs in a row at y = 2.
    CleanControl* Build(const std::string& order, int cleanIdValue, int dustSpots = 2) {
        // Made with a Group because the behaviour hides itself at the end by setting its own alpha
        // to 0.
        auto* go = Spot("Bath", {0, 0, 0});
        go->SetOn(false);
        ctl = go->Add<CleanControl>();
        ctl->cleaningOrder = order;
        ctl->cleanId = cleanIdValue;
        for (int i = 0; i < 3; ++i) {
            auto* tool = Spot(std::to_string(i), {-5.f + 2.f * static_cast<float>(i), -3, 0});
            // The tools start switched off, so one that is on was brought out by the order.
            tool->SetOn(false);
            ctl->cleanObjs.push_back(tool);
        }
        for (int i = 0; i < dustSpots; ++i)
            ctl->dust.push_back(Spot("dust", {static_cast<float>(i) * 3.f, 0, 0}, 1));
        ctl->shamppastParent = Make("spot");
        ctl->shamppastParent->place().setPosition({3, 0, 0});
        for (int k = 0; k < 6; ++k) {
            auto* blob = Spot("blob", {-3.f + static_cast<float>(k) * 1.2f, 2, 0});
            // Blobs start at scale 0; the shampoo sequence makes them visible by growing them to
            // 1.
            blob->place().setOwnScale({0, 0, 0});
            EM::EnableDrag(blob, false);  // deaf until spread, as the scene has them
            ctl->shampPastes.push_back(blob);
        }
        ctl->animShamp = Make("anim");
        ctl->animShamp->SetOn(false);
        ctl->runObj = Make("finger");
        ctl->hand = Make("hand");
        ctl->loader = Make("loader");
        ctl->bar = Make("bar");
        ctl->OnComplete = Event();
        go->SetOn(true);
        Frames(1);
        return ctl;
    }
    sw::Node* Tool(int n) const { return ctl->cleanObjs[static_cast<std::size_t>(n)].get(); }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < ctl->cleanObjs.size(); ++i)
            if (ctl->cleanObjs[i]->on()) out.push_back(static_cast<int>(i));
        return out;
    }
    // The same three steps as Scrub, but through the bottle's own handlers, where the place of
    // release decides.
    void DropBottle(int n, Vec3 at) {
        ctl->BeginDragShamp(Tool(n));
        DragTo(at, [&] { ctl->onDragShamp(); });
        ctl->EndDragShamp();
    }
    // The finger over every blob until the foam is gone (or `events` drag events).
    void RubFoam(int events = 200) {
        // One event here means a pass over all six blobs, so every blob is rubbed once per count.
        // At 0.01 per rub, the default 200 is twice what full foam needs.
        for (int e = 0; e < events; ++e)
            for (auto& blob : ctl->shampPastes)
                DragTo(blob->place().position(), [&] { ctl->onDragFinger(); });
    }
    void Scrub(int n, Vec3 at, int events) {
        ctl->BeginDrag(Tool(n));
        for (int i = 0; i < events; ++i) DragTo(at, [&] { ctl->onDrag(); });
        ctl->EndDrag();
    }
    CleanControl* ctl = nullptr;
};

TEST_F(BathTest, TheOrderZeroTwoOneShowsEachToolInTurnThenEnds) {
    Build("021", 0, 1);
    EXPECT_EQ(Shown(), std::vector<int>{0});
    // At 0.01 per event, 100 events take the full alpha of 1 off the single spot.
    Scrub(0, {0, 0, 0}, 100);
    EXPECT_EQ(Shown(), std::vector<int>{2});
    for (int bottle : {2, 1}) {
        // Both bottles use the same six blobs, so the foam rubbed off for the first has to be made
        // visible again for the second.
        for (auto& blob : ctl->shampPastes) blob->Get<sw::ui::Group>()->alpha = 1;
        DropBottle(bottle, {3, 0, 0});
        // Longer than the 7.7 s of spreading, because rubbing has no effect before it ends.
        Seconds(8);
        RubFoam();
        if (bottle == 2) {
            EXPECT_EQ(Shown(), std::vector<int>{1});
        }
    }
    EXPECT_EQ(Shown(), std::vector<int>{});
    EXPECT_EQ(counter->hits, 1);
    EXPECT_FLOAT_EQ(Alpha(&ctl->node()), 0) << "the behaviour hides itself";
    // The step count is back at 0 after the last tool and does not stay beyond the end of the
    // order.
    EXPECT_EQ(ctl->step(), 0);
}

TEST_F(BathTest, RubbingTakesTheDustOffWithinReachOfTheToolsTouchPoint) {
    Build("0", 0, 2);
    auto* tip = Make("tip", Tool(0));
    // A child of the tool, one unit above it, so it moves along; the distance to the dust is
    // measured from here and not from the tool's middle.
    tip->place().setOwnPosition({0, 1, 0});
    ctl->cleanObjHit = {tip};
    // the tool at (0, -1.45): its tip at (0, -0.45) is 0.45 from spot 0 and far from spot 1
    Scrub(0, {0, -1.45f, 0}, 10);
    EXPECT_NEAR(Alpha(ctl->dust[0].get()), 0.9f, 1e-5);
    EXPECT_FLOAT_EQ(Alpha(ctl->dust[1].get()), 1);
    EXPECT_FALSE(ctl->hand->on()) << "the hint goes when a tool is taken";
    // The bar shows the mean over the spots: 0.1 taken off one and nothing off the other gives
    // 0.05.
    EXPECT_NEAR(ctl->bar->place().ownScale().x, 0.05f, 1e-5);
}

TEST_F(BathTest, TheBottleSpreadsTheFoamOnlyWhenDroppedCloserThanSeven) {
    struct Case {
        float dx;
        bool starts;
    } cases[] = {{6.9f, true}, {7.f, false}};
    for (const auto& c : cases) {
        sw::World::Reset();
        SetUp();
        Build("1", 0);
        const Vec3 home = Tool(1)->place().position();
        // The bottle's spot is at x = 3, so the drops fall at x = 9.9 and 10; exactly 7 away
        // already counts as a miss.
        DropBottle(1, Vec3{3 + c.dx, 0, 0});
        EXPECT_EQ(ctl->shampooRunning(), c.starts) << c.dx;
        EXPECT_EQ(Tool(1)->on(), !c.starts) << c.dx;
        Seconds(1);
        // The bottle goes back to its place in both cases, but after a hit it does so switched
        // off.
        EXPECT_EQ(Tool(1)->place().position(), home) << c.dx;
        EXPECT_EQ(ctl->animShamp->on(), c.starts) << c.dx;
        // One second is past the 0.7 s in which the first blob grows, so it has its full size if
        // the sequence started.
        const float scale0 = ctl->shampPastes[0]->place().ownScale().x;
        EXPECT_FLOAT_EQ(scale0, c.starts ? 1.f : 0.f) << c.dx;
    }
}

TEST_F(BathTest, TheShampooSequenceSpreadsSixBlobsInTurnThenTheFingerRubsThemAway) {
    Build("10", 0, 1);
    DropBottle(1, {3, 0, 0});
    // Blob k grows from 1.4 k s on, for 0.7 s; the whole sequence takes 7.7 s.
    Seconds(2.2);
    EXPECT_FLOAT_EQ(ctl->shampPastes[1]->place().ownScale().x, 1);
    EXPECT_FLOAT_EQ(ctl->shampPastes[2]->place().ownScale().x, 0);
    RubFoam(5);
    EXPECT_FLOAT_EQ(Alpha(ctl->shampPastes[1].get()), 1) << "no rubbing while it spreads";
    EXPECT_FALSE(Reacts(ctl->shampPastes[0].get()));
    Seconds(7.7 - 2.2 + 0.1);
    EXPECT_FALSE(ctl->shampooRunning());
    EXPECT_FALSE(ctl->animShamp->on());
    EXPECT_FLOAT_EQ(ctl->shampPastes[5]->place().ownScale().x, 1);
    for (auto& blob : ctl->shampPastes) EXPECT_TRUE(Reacts(blob.get()));
    // Ten passes at 0.01 each leave 0.9, so none of the rubbing tried during the spreading was
    // counted.
    RubFoam(10);
    EXPECT_NEAR(Alpha(ctl->shampPastes[3].get()), 0.9f, 1e-5);
    EXPECT_EQ(Shown(), std::vector<int>{}) << "the bottle stays put away";
    RubFoam();
    EXPECT_EQ(Shown(), std::vector<int>{0});
    // Foam left after the end does not count for the tool that follows.
    for (auto& blob : ctl->shampPastes) blob->Get<sw::ui::Group>()->alpha = 1;
    RubFoam(200);
    EXPECT_EQ(Shown(), std::vector<int>{0});
    EXPECT_EQ(counter->hits, 0);
}

TEST_F(BathTest, ThePickToolTakesTheSpotsOneByOne) {
    // A cleanId of 5 puts the game in picking mode; the three spots lie at x = 0, 3 and 6.
    Build("0", 5, 3);
    auto pick = [&](Vec3 at) {
        ctl->BeginDrag(Tool(0));
        DragTo(at, [&] { ctl->onDrag(); });
        // The pick is made by EndDragZoom, called before EndDrag while the tool is still held at
        // the spot.
        ctl->EndDragZoom();
        ctl->EndDrag();
    };
    // The reach is strict here too: 1.5 away misses and 1.4 takes the spot.
    pick({0.f, 1.5f, 0});  // just out of reach
    EXPECT_TRUE(ctl->dust[0]->on());
    pick({0.f, 1.4f, 0});
    EXPECT_FALSE(ctl->dust[0]->on());
    EXPECT_TRUE(ctl->dust[1]->on());
    EXPECT_FLOAT_EQ(Alpha(ctl->dust[1].get()), 1) << "picking does not rub";
    EXPECT_NEAR(ctl->progress(), 1.f / 3, 1e-5);
    // The place of the spot already taken is tried again; the progress must stay at one of three.
    pick({0, 0, 0});
    EXPECT_NEAR(ctl->progress(), 1.f / 3, 1e-5) << "a spot is picked once";
    pick({3, 0, 0});
    EXPECT_EQ(counter->hits, 0);
    pick({6, 0, 0});
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(BathTest, ThePickToolDoesNothingWhenTheGameIsRubbing) {
    // With cleanId 0 the same gesture, right on the spot, leaves it switched on.
    Build("0", 0, 1);
    ctl->BeginDrag(Tool(0));
    DragTo({0, 0, 0}, [&] { ctl->onDrag(); });
    ctl->EndDragZoom();
    EXPECT_TRUE(ctl->dust[0]->on());
}

// CleanToolControl --------------------------------------------------------------------------

TEST_F(CleaningTest, ASingleToolEndsThroughItsEventOnce) {
    // The behaviour sits on the tool itself, so at the end it is the tool that turns invisible and
    // stops reacting.
    auto* tool = Spot("0", {0, -3, 0});
    tool->SetOn(false);
    auto* ctl = tool->Add<CleanToolControl>();
    ctl->dust = {Spot("plaque", {0, 0, 0}, 0.02f), Spot("plaque", {0.2f, 0, 0}, 0.02f)};
    ctl->loader = Make("loader");
    ctl->bar = Make("bar");
    auto* fx = Make("bubbles");
    ctl->cleanParticle = fx->Add<sw::anim::Particles>();
    ctl->OnComplete = Event();
    tool->SetOn(true);
    Frames(1);
    ctl->BeginDrag();
    // More events than needed: the drags after completion must not raise the event a second time.
    for (int i = 0; i < 5; ++i) DragTo({0, 0, 0}, [&] { ctl->onDrag(); });
    ctl->EndDrag();
    EXPECT_EQ(counter->hits, 1);
    EXPECT_FLOAT_EQ(Alpha(tool), 0);
    EXPECT_FALSE(Reacts(tool));
    EXPECT_FLOAT_EQ(ctl->bar->place().ownScale().x, 0.01f);
    // The plaque left on the teeth goes, as the bar says.
    EXPECT_GT(Alpha(ctl->dust[0].get()), 0);
    Seconds(0.7);
    for (auto& d : ctl->dust) EXPECT_FLOAT_EQ(Alpha(d.get()), 0);
    // A finished tool offers no further step, so no hint points to something invisible.
    Hint h;
    EXPECT_FALSE(ctl->NextHint(h));
}

// The one-tool cleaner on the bottle itself: dropped on its spot, the bottle fades out instead
// of switching off, so the spreading it started (its own routine) runs to the end.
TEST_F(CleaningTest, ASingleBottleSpreadsAllItsFoamAndThenEnds) {
    auto* bottle = Spot("1", {5, -3, 0});
    bottle->SetOn(false);
    auto* ctl = bottle->Add<CleanToolControl>();
    for (int k = 0; k < 6; ++k) {
        auto* blob = Spot("blob", {-3.f + static_cast<float>(k), 2, 0});
        // Nothing sets the blobs' size but the spreading, so a scale of 1 at the end shows that it
        // reached every one.
        blob->place().setOwnScale({0, 0, 0});
        ctl->shampPastes.push_back(blob);
    }
    ctl->shamppastParent = Make("spot");
    ctl->shamppastParent->place().setPosition({0, 2, 0});
    ctl->animShamp = Make("squirt");
    ctl->animShamp->SetOn(false);
    ctl->loader = Make("loader");
    ctl->bar = Make("bar");
    ctl->OnComplete = Event();
    bottle->SetOn(true);
    Frames(1);
    Hint h;
    ASSERT_TRUE(ctl->NextHint(h));
    EXPECT_TRUE(h == (Hint{bottle, ctl->shamppastParent}));
    ctl->BeginDragShamp(bottle);
    // The drop is 0.5 away from the bottle's spot at (0, 2), well within reach.
    DragTo({0, 1.5f, 0}, [&] { ctl->onDragShamp(); });
    ctl->EndDragShamp();
    EXPECT_TRUE(ctl->shampooRunning());
    EXPECT_FALSE(ctl->NextHint(h)) << "nothing to do while it spreads";
    // The bottle is hidden through its alpha and stays switched on, as the routine that spreads
    // the foam runs on it.
    EXPECT_FLOAT_EQ(Alpha(bottle), 0);
    EXPECT_FALSE(Reacts(bottle));
    // Just past the 7.7 s of the sequence. The event comes at its end, without any rubbing of the
    // foam.
    Seconds(7.8);
    EXPECT_FALSE(ctl->shampooRunning());
    for (auto& blob : ctl->shampPastes) EXPECT_FLOAT_EQ(blob->place().ownScale().x, 1);
    EXPECT_FALSE(ctl->animShamp->on());
    EXPECT_EQ(counter->hits, 1);
    EXPECT_FALSE(ctl->NextHint(h)) << "the foam is the next game's";
}

TEST(CleaningNames, OrdersAndToolNamesAreDigits) {
    // One character is one tool, with no separator between them, so an order can name the tools 0
    // to 9.
    EXPECT_EQ(Digits("021"), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(ToolIndex("9"), 9);
    // The whole name has to be a number: empty text, a letter after a digit and a minus sign are
    // refused by throwing instead of being read in part.
    for (const char* bad : {"", "x", "1a", "-1"})
        EXPECT_THROW(ToolIndex(bad), std::invalid_argument) << bad;
    EXPECT_THROW(Digits("0,1"), std::invalid_argument);
}

}  // namespace

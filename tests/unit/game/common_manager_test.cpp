// The shared state record: first values in a run, money objects, coins and levels, layout.
#include "game/core/common_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "core_fixture.h"
#include "game/core/scene_behaviours.h"
#include "platform/anim/animator.h"
#include "platform/core/guard.h"
#include "platform/core/state.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphics.h"

namespace {

using CM = CommonManager;
using gametest::GameTest;

// Gathers the starting values in one yes or no, because the check runs in a child process that can
// report only an exit code. It reads the fields without changing them.
bool DefaultsHold() {
    const bool processesClear = CM::processFinished.size() == 13 &&
                                std::all_of(CM::processFinished.begin(), CM::processFinished.end(),
                                            [](int v) { return v == 0; });
    return CM::curCharId == 0 && CM::processNo == 0 && CM::min == 4 && CM::sec == 59 &&
           CM::bpRate == 180 && !CM::isFreezed && processesClear &&
           CM::finishedLevels == std::vector<int>{0, 0, 0, 1} && CM::charID == 1 &&
           CM::curLevel == -1 && CM::levelCoin[5] == 100 && CM::levelCoin.size() == 11 &&
           CM::levelsComplete.size() == 18 && CM::dress.size() == 8 && !CM::dress[0];
}

// The threadsafe style runs the test binary again for the child, where no other test has touched
// the statics. A plain fork would inherit values already changed in this process.
TEST(CommonManagerDefaults, FirstAccessInAFreshRunHasTheDefaults) {
    // Other tests of this binary change the statics: look in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit leaves at once, without destructors or exit handlers, so the code seen by the parent
    // is the one chosen here.
    EXPECT_EXIT(std::_Exit(DefaultsHold() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The record is static and the preferences are global, so both are cleared before and after each
// test; otherwise coins and levels would leak into the next one.
class CommonManagerTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        sw::prefs::Global().DeleteAll();
        CM::levelsComplete = {};
    }
    void TearDown() override {
        sw::prefs::Global().DeleteAll();
        CM::levelsComplete = {};
        GameTest::TearDown();
    }
    // The money template: an image element with data, hidden like a prefab in the scene.
    sw::Node* Template() {
        // GenerateMoney copies this object and fills in its image and its data. It is switched
        // off, so the check that a made piece is on shows that copies are switched on.
        auto* t = MakeUi("Coin");
        t->Add<sw::ui::Image>();
        t->Add<ObjManager>();
        t->SetOn(false);
        return t;
    }
};

TEST_F(CommonManagerTest, GenerateMoneyMakesTheLargestPiecesFirst) {
    auto* parent = Make("Purse");
    // A position and a scale other than the defaults, to show that pieces are placed relative to
    // the parent but keep an own scale of 1.
    parent->place().setPosition({3, 2, 0});
    parent->place().setOwnScale({2, 2, 2});
    const std::vector<int> values{1, 2, 5, 10, 20, 50};
    std::vector<sw::Sprite> sprs;
    for (int v : values) sprs.push_back(Pic(100, 50, "money-" + std::to_string(v)));

    // Pays greedily from the largest value down: 87 = 50 + 20 + 10 + 5 + 2, five pieces, with no 1
    // needed.
    auto made = CM::GenerateMoney(87, Template(), sprs, values, parent, 1);

    ASSERT_EQ(made.size(), 5u);
    const std::vector<std::string> names{"50", "20", "10", "5", "2"};
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        auto* m = made[i];
        EXPECT_EQ(m->name(), names[i]);
        auto* data = m->Get<ObjManager>();
        EXPECT_EQ(data->myID, std::stoi(names[i]));
        // The group is the index into the value list: 50 is at 5 and 2 is at 1. The sprite comes
        // from the same index, so both lists must be in the same order.
        EXPECT_EQ(data->myGroup, 5 - static_cast<int>(i));
        EXPECT_EQ(m->parent(), parent);
        EXPECT_TRUE(m->on());
        EXPECT_EQ(m->place().ownScale(), (sw::Vec3{1, 1, 1}));
        EXPECT_EQ(m->Get<sw::ui::Image>()->sprite, sprs[5 - i]);
        // The 100 by 50 picture becomes 1 by 0.5, so the aspect is kept.
        EXPECT_EQ(m->Get<sw::ui::Rect>()->size, (sw::Vec2{1, 0.5f}));
        const sw::Vec3 p = m->place().position();
        // Each of x and y is either the parent's own coordinate or exactly one less.
        for (float d : {p.x - 3, p.y - 2}) EXPECT_TRUE(d == 0 || d == -1) << d;
        EXPECT_EQ(p.z, 0);
    }
}

// An amount of 0 gives an empty list. For 3 with values 1 and 0, the last and normally largest
// entry is worth nothing, so three pieces of 1 are made.
TEST_F(CommonManagerTest, GenerateMoneyOfNothingMakesNothing) {
    auto* parent = Make("Purse");
    EXPECT_TRUE(CM::GenerateMoney(0, Template(), {Pic(1, 1)}, {1}, parent).empty());
    // Worthless pieces cannot pay anything and are passed over instead of looping forever.
    EXPECT_EQ(CM::GenerateMoney(3, Template(), {Pic(1, 1), Pic(1, 1)}, {1, 0}, parent).size(), 3u);
}

// Starts from no stored count, so taking 5 gives -5 and adding 12 gives 7. The default of 99 would
// show if the first call had stored nothing.
TEST_F(CommonManagerTest, CoinsAddUpAndMayGoBelowZero) {
    CM::RemoveCoins(5);
    EXPECT_EQ(sw::prefs::Global().GetInt("CoinCount", 99), -5);
    CM::AddCoins(12);
    EXPECT_EQ(sw::prefs::Global().GetInt("CoinCount"), 7);
}

// The first call stores "1". The slots are then emptied, yet finishing level 2 gives "11": the
// stored progress is carried over and not overwritten by the cleared array. Slots run from 0 to
// 17, so 18 throws.
TEST_F(CommonManagerTest, UpdateLevelsJoinsOnlyTheSlotsThatAreSet) {
    CM::UpdateLevels(0);
    EXPECT_EQ(sw::prefs::Global().GetString("Level"), "1");
    CM::levelsComplete = {};  // as in a new run
    CM::UpdateLevels(2);
    EXPECT_EQ(sw::prefs::Global().GetString("Level"), "11");
    auto lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "18");
    EXPECT_EQ(lines.back(), "STR 11");
    EXPECT_THROW(CM::UpdateLevels(18), sw::IndexOutOfRange);
}

// The count says how many leading elements receive the numbers from 0 up to one below it; the rest
// keep their 9. The order is random, so the head is sorted before comparing and the check is
// repeated 20 times. A count of 7 exceeds the six elements and throws.
TEST_F(CommonManagerTest, GenerateRandArray1PermutesThePrefix) {
    std::array<int, 6> a{9, 9, 9, 9, 9, 9};
    CM::GenerateRandArray1(a, 0);
    EXPECT_EQ(a, (std::array<int, 6>{9, 9, 9, 9, 9, 9}));
    CM::GenerateRandArray1(a, 1);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 9);
    for (int run = 0; run < 20; ++run) {
        CM::GenerateRandArray1(a, 4);
        std::array<int, 4> head{a[0], a[1], a[2], a[3]};
        std::sort(head.begin(), head.end());
        EXPECT_EQ(head, (std::array<int, 4>{0, 1, 2, 3}));
        EXPECT_EQ(a[4], 9);
        EXPECT_EQ(a[5], 9);
    }
    EXPECT_THROW(CM::GenerateRandArray1(a, 7), sw::IndexOutOfRange);
}

TEST_F(CommonManagerTest, EyeControlStartsOnlyAnotherState) {
    auto* go = Make("Eyes");
    auto* ac = go->Add<sw::anim::Animator>();
    ac->states = {{"Blink", {}}, {"Idle", {}}};
    EXPECT_EQ(CM::EyeControl(ac, "Blink"), ac);
    EXPECT_EQ(ac->CurrentState(), "Blink");
    // Lets the state advance for ten frames, so a restart would change the time noted next.
    Frames(10);
    const float t = ac->StateTime();
    CM::EyeControl(ac, "Blink");
    EXPECT_EQ(ac->StateTime(), t) << "the state already playing is not restarted";
}

// The three calls size differently. SetSpriteG scales 200 by 100 down to 130 by 65, a factor of
// 0.65; SetSprite takes the picture's size as it is; resizeButtons turns 10 by 7 into 9 by 6.
TEST_F(CommonManagerTest, SpriteSizesFollowThePicture) {
    auto* go = MakeUi("Prop");
    go->Add<sw::ui::Image>();
    CM::SetSpriteG(go, Pic(200, 100), nullptr, nullptr, {});
    EXPECT_EQ(go->Get<sw::ui::Rect>()->size, (sw::Vec2{130, 65}));
    CM::SetSprite(go, Pic(300, 50));
    EXPECT_EQ(go->Get<sw::ui::Rect>()->size, (sw::Vec2{300, 50}));
    CM::resizeButtons(go, {0, 0, 10, 7});
    EXPECT_EQ(go->Get<sw::ui::Rect>()->size, (sw::Vec2{9, 6}));
}

TEST_F(CommonManagerTest, ScenariosReachTheSharedFieldsByName) {
    // The test writes to a shared static, so the old value is put back at the end.
    const auto saved = CM::processFinished;
    EXPECT_EQ(sw::state::Set("processFinished[12]", "1"), "");
    EXPECT_EQ(CM::processFinished[12], 1);
    EXPECT_EQ(sw::state::Get("finishedLevels[3]"), std::to_string(CM::finishedLevels[3]));
    EXPECT_EQ(sw::state::Get("isFreezed"), CM::isFreezed ? "true" : "false");
    for (const char* name : {"curCharId", "processNo", "min", "sec", "bpRate", "charID",
                             "processFinished[0]", "finishedLevels[0]"})
        EXPECT_TRUE(sw::state::Get(name).has_value()) << name;
    // Index 13 is one past the last of the 13 entries. The lookup answers with no value instead of
    // throwing.
    EXPECT_FALSE(sw::state::Get("processFinished[13]").has_value());
    CM::processFinished = saved;
}

class CheckHeightTest : public CommonManagerTest {
  protected:
    // Lays out the objects that checkHeight reads from the shared record: a panel, the column
    // inside it and four equal buttons in the column. The old button list is cleared first, as the
    // code under test works on whatever it holds. The column's start height is 10.
    void Build(float panelHeight, float buttonHeight) {
        CM::panel3 = MakeUi("Panel3");
        CM::panel3->Get<sw::ui::Rect>()->size = {200, panelHeight};
        CM::resize = MakeUi("Resize", CM::panel3.get());
        CM::Btns.clear();
        for (int i = 0; i < 4; ++i) {
            auto* b = MakeUi("Btn" + std::to_string(i), CM::resize.get());
            b->Get<sw::ui::Rect>()->size = {100, buttonHeight};
            CM::Btns.push_back(b);
        }
        CM::parentStartY = 10;
    }
    // Lets go of the shared references before the base takes the world down, so the next test does
    // not meet objects of this one.
    void TearDown() override {
        CM::panel3.Reset();
        CM::resize.Reset();
        CM::Btns.clear();
        CommonManagerTest::TearDown();
    }
    static float Y(int i) {
        return CM::Btns[static_cast<std::size_t>(i)]->place().ownPosition().y;
    }
};

// Positions are button centres, measured downwards. The first lies half a button down, at -50;
// each next one is 100 + 20 lower, so the second is at -170 and the fourth at -50 - 3 * 120 =
// -410.
TEST_F(CheckHeightTest, ButtonsThatFitAreStackedAndTheColumnCentred) {
    Build(577, 100);  // 500 usable, 400 of buttons: 20 between each
    CM::checkHeight();
    EXPECT_EQ(CM::btnHeight, 400);
    EXPECT_EQ(CM::btnSpace, 20);
    EXPECT_EQ(CM::pos[0].height, 100);
    EXPECT_EQ(CM::Btns[0]->Get<sw::ui::Rect>()->size, (sw::Vec2{100, 100}));
    EXPECT_EQ(Y(0), -50);
    EXPECT_EQ(Y(1), -170);
    EXPECT_EQ(Y(3), -410);
    // 500 - (400 + 3 * 20) = 40 left over: the column moves down by half of it.
    EXPECT_EQ(CM::resize->place().ownPosition().y, 10 - 20);
}

// The buttons start square, so equal sides after shrinking prove that width and height were
// reduced together. The total height must fall to 385 or less, which leaves room for gaps of at
// least 3.
TEST_F(CheckHeightTest, ButtonsThatDoNotFitShrinkAtTheirAspect) {
    Build(477, 100);  // 400 usable, 400 of buttons: no room for the gaps
    CM::checkHeight();
    const auto size = CM::Btns[0]->Get<sw::ui::Rect>()->size;
    EXPECT_LT(size.x, 100);
    EXPECT_EQ(size.x, size.y);
    EXPECT_LE(CM::btnHeight, 400 - 15);
    EXPECT_GE(CM::btnSpace, 3);
}

}  // namespace

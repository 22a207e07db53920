// The money game on a small scene built in code: the pieces an amount breaks into (amounts the
// denominations do not divide included), the slot distance, and the end.
#include "game/minigames/money.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../game/core_fixture.h"
#include "game/core/scene_behaviours.h"
#include "game/core/settings_manager.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

namespace {

using sw::Vec3;

// Plays a sorting game on a scene built by hand: an amount is split into pieces, each piece
// belongs on the slot of its denomination, and the last one placed ends the game. Build wires the
// manager and returns it after two frames; DropAt then acts out one drag and release by calling
// the handlers directly. The amount goes in through the prefs store, which outlives a scene, so it
// is emptied before and after each test. Tests that loop over a table renew the world themselves
// for each row.
class MoneyTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        sw::prefs::Global().DeleteAll();
    }
    void TearDown() override {
        sw::prefs::Global().DeleteAll();
        GameTest::TearDown();
    }
    // Value i, picture i and slot i belong together by index. Without a stored amount the store
    // stays empty and the game falls back to 87.
    MoneyManager* Build(std::vector<int> values, std::optional<int> stored = std::nullopt) {
        if (stored) sw::prefs::Global().SetInt("Money", *stored);
        auto* cam = Make("Main Camera");
        cam->place().setPosition({0, 0, -100});
        auto* camera = cam->Add<sw::Camera>();
        auto* panel = Make("SettingPanel")->Add<SettingsManager>();
        auto* piece = MakeUi("Piece");
        piece->Add<sw::ui::Image>();
        piece->Add<sw::ui::Group>();
        piece->Add<ObjManager>();
        piece->SetOn(false);
        auto* go = Make("Money");
        // Kept off until every field is set, so that whatever runs when it is switched on never
        // meets a half-filled manager.
        go->SetOn(false);
        mngr = go->Add<MoneyManager>();
        mngr->myCamera = camera;
        mngr->settingsMngr = panel;
        mngr->moneyObj = piece;
        mngr->parentObj = Make("Pieces");
        mngr->parentObj->place().setPosition({0, -2, 0});
        mngr->rsVals = values;
        for (std::size_t i = 0; i < values.size(); ++i) {
            mngr->moeneySprs.push_back(Pic(100, 100, "money-" + std::to_string(i)));
            auto* slot = Make("Slot-" + std::to_string(i));
            // Slots lie 1.5 apart, more than the snap distance of 1, so the middle of one slot is
            // out of reach of its neighbours: slot 4 is at x 2, slot 5 at 3.5.
            slot->place().setPosition({-4.f + 1.5f * static_cast<float>(i), 2, 0});
            mngr->moneyies.push_back(slot);
        }
        mngr->nextBtn = Make("NextBtn");
        mngr->nextBtn->SetOn(false);
        go->SetOn(true);
        Frames(2);
        return mngr;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto* p : mngr->pieces()) out.push_back(p->name());
        return out;
    }
    // Picks piece i up and lets it go at a world point.
    void DropAt(std::size_t i, Vec3 at) {
        sw::Node* p = mngr->pieces()[i];
        sw::input::PointerMove(sw::ui::WorldToScreen(at));
        // Empties the event queue, so that the move leaves only a pointer position behind for
        // OnDrag.
        while (sw::input::NextPointerEvent()) {
        }
        mngr->OnDrag(p);
        mngr->HitTest(p);
    }
    // Pieces run from large to small while slots follow the order of the values, so the slot is
    // found through the piece's group: piece 0 of 87 is the 50 and belongs to slot 5.
    Vec3 SlotOf(std::size_t i) const {
        const int group = mngr->pieces()[i]->Get<ObjManager>()->myGroup;
        return mngr->moneyies[static_cast<std::size_t>(group)]->place().position();
    }
    int Finished() const {
        int n = 0;
        for (auto& l : Lines()) n += l == "Finished";
        return n;
    }
    MoneyManager* mngr = nullptr;
};

TEST_F(MoneyTest, TheStoredAmountBreaksIntoTheLargestPiecesFirst) {
    using V = std::vector<std::string>;
    // 87 is used up by 50 + 20 + 10 + 5 + 2 before the 1 is needed. With only 5 and 10 it gives
    // eight tens and a five, leaving 2; 100000 becomes 999, which holds one 500 and leaves 499.
    struct Case {
        std::optional<int> stored;
        std::vector<int> values;
        V pieces;
    } cases[] = {
        {std::nullopt, {1, 2, 5, 10, 20, 50}, {"50", "20", "10", "5", "2"}},
        {7, {2, 5}, {"5", "2"}},
        // denominations that do not divide the amount: the rest that no piece fits is left
        {87, {5, 10}, {"10", "10", "10", "10", "10", "10", "10", "10", "5"}},
        {10, {3}, {"3", "3", "3"}},
        {1, {2, 5}, {}},
        {-5, {1, 2}, {}},
        {100000, {500}, {"500"}},  // a stray stored amount is kept to 999
    };
    for (const auto& c : cases) {
        // gtest runs SetUp once per test, so each row does it again; without that, an amount
        // stored by one row would still be there for the next.
        sw::World::Reset();
        SetUp();
        Build(c.values, c.stored);
        EXPECT_EQ(Names(), c.pieces) << (c.stored ? *c.stored : 87);
        EXPECT_EQ(mngr->piecesLeft(), static_cast<int>(c.pieces.size()));
        EXPECT_EQ(Finished(), c.pieces.empty() ? 1 : 0) << "nothing to sort is done at once";
        EXPECT_EQ(mngr->nextBtn->on(), c.pieces.empty());
    }
}

TEST_F(MoneyTest, PiecesLieSideBySideWithTheirDenomination) {
    Build({1, 2, 5, 10, 20, 50});
    const auto& p = mngr->pieces();
    ASSERT_EQ(p.size(), 5u);
    for (std::size_t i = 1; i < p.size(); ++i)
        EXPECT_GE(p[i]->place().position().x - p[i - 1]->place().position().x, 1.f);
    // The group is an index into the values, not the worth: 50 is value 5 and 2 is value 1.
    EXPECT_EQ(p[0]->Get<ObjManager>()->myGroup, 5);
    EXPECT_EQ(p[4]->Get<ObjManager>()->myGroup, 1);
}

TEST_F(MoneyTest, APieceSnapsOntoItsSlotOnlyCloserThanOne) {
    // The 50 belongs at x 3.5. Let go at 4.49 it snaps; at 4.5 it is exactly 1 away and is
    // refused, so the limit itself is outside.
    struct Case {
        float dx;
        bool placed;
    } cases[] = {{0.99f, true}, {1.f, false}};
    for (const auto& c : cases) {
        sw::World::Reset();
        SetUp();
        Build({1, 2, 5, 10, 20, 50});
        sw::Node* piece = mngr->pieces()[0];
        const Vec3 home = piece->place().position();
        DropAt(0, SlotOf(0) + Vec3{c.dx, 0, 0});
        if (c.placed) {
            EXPECT_EQ(piece->place().position(), SlotOf(0));
            EXPECT_FALSE(piece->Get<sw::ui::Group>()->takesPointer);
            EXPECT_EQ(mngr->piecesLeft(), 4);
        } else {
            Frames(2);
            EXPECT_GT(Vec3::Distance(piece->place().position(), home), 0.5f)
                << "it glides back, it does not jump";
            Seconds(0.5);
            EXPECT_EQ(piece->place().position(), home);
            EXPECT_EQ(mngr->piecesLeft(), 5);
        }
    }
}

TEST_F(MoneyTest, OnTheWrongSlotAPieceGoesHomeAndTheLastOneInEnds) {
    Build({1, 2, 5, 10, 20, 50});
    const Vec3 home = mngr->pieces()[0]->place().position();
    // The 20's slot is 1.5 from the 50's own slot, so the piece is refused although it lies right
    // on a slot.
    DropAt(0, SlotOf(1));
    Seconds(0.5);
    EXPECT_EQ(mngr->pieces()[0]->place().position(), home);
    for (std::size_t i = 0; i < 5; ++i) {
        // Looked at before every drop: neither the refused drop above nor the first four placed
        // pieces may end the game.
        EXPECT_EQ(Finished(), 0);
        DropAt(i, SlotOf(i));
    }
    EXPECT_EQ(Finished(), 1);
    EXPECT_TRUE(mngr->nextBtn->on());
}

}  // namespace

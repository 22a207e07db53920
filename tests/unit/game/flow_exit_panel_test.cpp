// The exit panel: the back key opens it once, ClosePanel lets it open again, one per run; its
// door asks the grown-ups' gate first, and the back key closes that gate.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "game/flow/navigation.h"
#include "gate_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/quit.h"
#include "platform/mobileads/mobileads.h"
#include "platform/reflect/registry.h"
#include "platform/time/routine.h"

namespace {

// Something of the game that runs on game time: a delayed call, a routine and a tween.
struct Busy : sw::Behaviour {
    bool called = false, waited = false;
    void Call() { called = true; }
    sw::Routine Wait() {
        co_await sw::WaitSeconds{2};
        waited = true;
    }
};

class ExitPanelTest : public flowtest::FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        exitPanel = Make("ExitPanel");
        Frames(1);
    }
    ExitPanel* Make(const std::string& name) {
        sw::Node* root = sw::CreateObject(name);
        root->setTag("GameController");
        sw::Node* panel = sw::World::Get().CreateObject("Panel", root);
        animator = panel->Add<sw::anim::Animator>();
        animator->states = {{"movein", {"movein", ""}}, {"moveout", {"moveout", ""}}};
        animator->realTime = true;  // as in the prefab: the panel moves while the game holds
        block = sw::World::Get().CreateObject("ExitBlock", root);
        block->SetOn(false);
        auto* p = root->Add<ExitPanel>();
        p->Panel.Reset(panel);
        p->BlockPanel.Reset(block);
        return p;
    }
    static void Back() {
        sw::input::KeyBack();
        Frames(1);
    }

    ExitPanel* exitPanel = nullptr;
    sw::anim::Animator* animator = nullptr;
    sw::Node* block = nullptr;
};

TEST_F(ExitPanelTest, BackTwiceOpensOnceAndAfterClosingItOpensAgain) {
    EXPECT_EQ(animator->CurrentState(), "");
    Back();
    EXPECT_TRUE(block->on());
    EXPECT_EQ(animator->CurrentState(), "movein");
    Frames(12);
    const float into = animator->StateTime();
    Back();
    EXPECT_EQ(animator->CurrentState(), "movein");
    EXPECT_GT(animator->StateTime(), into) << "a second back key press must not restart the panel";

    exitPanel->ClosePanel();
    EXPECT_FALSE(block->on());
    EXPECT_EQ(animator->CurrentState(), "moveout");
    Back();
    EXPECT_TRUE(block->on());
    EXPECT_EQ(animator->CurrentState(), "movein");
}

TEST_F(ExitPanelTest, ASecondPanelDestroysItselfAndTheFirstSurvivesSceneLoads) {
    Make("SecondPanel");
    Frames(1);
    EXPECT_EQ(sw::World::Get().FindAny("SecondPanel"), nullptr);
    ASSERT_EQ(sw::scenes::LoadNow("Home"), "");
    Frames(1);
    EXPECT_NE(sw::FindByTag("GameController"), nullptr);
    EXPECT_EQ(sw::FindAllByTag("GameController").size(), 1u);
}

TEST_F(ExitPanelTest, TheDoorAsksTheGrownUpsGateAndTheBackKeyClosesIt) {
    sw::mobileads::AdsConfig c;
    c.parentGate = true;
    sw::mobileads::Configure(c);
    ParentGate* gate = gatetest::MakeGate();
    sw::ForgetQuitRequest();
    Back();
    exitPanel->ExitApplication();
    EXPECT_TRUE(gate->isOpen());
    EXPECT_FALSE(sw::QuitRequested());
    // Back closes the gate only; the panel stays as it was.
    Back();
    EXPECT_FALSE(gate->isOpen());
    EXPECT_TRUE(block->on());
    EXPECT_FALSE(sw::QuitRequested());

    exitPanel->ExitApplication();
    Seconds(0.5);
    gatetest::AnswerRight(*gate);
    EXPECT_TRUE(sw::QuitRequested());
    sw::ForgetQuitRequest();
}

// While the panel asks, the patient's clock, tweens, routines and delayed calls wait, and the
// panel itself still slides in; No lets each go on with exactly what it had left.
TEST_F(ExitPanelTest, WhileThePanelAsksTheGameHoldsStillAndNoGoesOnFromThere) {
    sw::Register<Busy>("ExitPanelTestBusy", [](auto& t) { t.Method("Call", &Busy::Call); });
    auto* busy = sw::CreateObject("Busy")->Add<Busy>();
    busy->CallLater("Call", 2);
    busy->StartRoutine(busy->Wait());
    sw::tween::Move(busy->node(), {2, 0, 0}, 2);
    Seconds(1);
    const double before = sw::time::Time();
    const float x = busy->node().place().position().x;
    Back();
    Seconds(30);
    EXPECT_DOUBLE_EQ(sw::time::Time(), before);
    EXPECT_FLOAT_EQ(busy->node().place().position().x, x);
    EXPECT_FALSE(busy->called || busy->waited);
    EXPECT_GT(animator->StateTime(), 0.45f) << "the panel slides in on real time";

    exitPanel->ClosePanel();
    Seconds(0.9);
    EXPECT_FALSE(busy->called || busy->waited);
    Seconds(0.2);
    EXPECT_TRUE(busy->called && busy->waited);
    EXPECT_NEAR(busy->node().place().position().x, 2.f, 1e-4f);
}

}  // namespace

// The exit panel: the back key opens it once, ClosePanel lets it open again, one per run; its
// door asks the grown-ups' gate first, and the back key closes that gate.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "game/flow/navigation.h"
#include "gate_fixture.h"
#include "platform/anim/animator.h"
#include "platform/core/quit.h"
#include "platform/mobileads/mobileads.h"

namespace {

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

}  // namespace

/*
 * Checks the UI base behaviours that sit beside a button, toggle, text or image control and pass
 * its events on. A test puts the control and a recording behaviour on one object, drives the
 * control, and compares the shared call list, in which hooks and subscribers appear in the order
 * they ran. Switching a behaviour off must cut it from its control, and switching it on must join
 * them again. The last test follows a toggle through the notification services and the stored
 * preferences into a newly built hub.
 */
#include "framework/ui/ui_components.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/notifications/notification_toggle_button.h"
#include "service_fakes.h"

namespace {

using namespace Tarnvale::UI::Api;
using fwtest::Calls;
using Tarnvale::MakeCallback;

// The list pointer is null until the test sets it, so no click may arrive before then.
class RecordingButton : public ButtonBase {
  public:
    Calls* calls = nullptr;

  protected:
    void OnClick() override { calls->push_back("OnClick"); }
};

// Forgets to call the base when enabled, and so never hears the button.
class ForgetfulButton : public RecordingButton {
  protected:
    void OnEnable() override {}
};

class RecordingToggle : public ToggleBase {
  public:
    Calls* calls = nullptr;

  protected:
    void OnValueChanged(bool isOn) override {
        calls->push_back(std::string("hook:") + (isOn ? "on" : "off"));
    }
};

class UIBases : public fwtest::FrameworkTest {
  protected:
    // Adds the control before the behaviour, so the control is already there when the behaviour is
    // enabled. The subscriber writes "event", which makes its place relative to the OnClick hook
    // visible. The control member refers to the button made last.
    template <typename B>
    B* MakeButton() {
        auto* go = sw::CreateObject("Button");
        control = go->Add<sw::ui::Button>();
        auto* b = go->Add<B>();
        b->calls = calls.get();
        b->OnClickedEvent().Subscribe(MakeCallback<>([this] { calls->push_back("event"); }));
        return b;
    }
    sw::ui::Button* control = nullptr;
};

// One way to cause a click: Tap goes through the control, Click calls the behaviour directly. Both
// must give the same two entries in the same order.
struct Press {
    const char* name;
    std::function<void(sw::ui::Button&, ButtonBase&)> press;
};

class ButtonPress : public UIBases, public ::testing::WithParamInterface<Press> {};

TEST_P(ButtonPress, RunsOnClickBeforeTheSubscribers) {
    auto* b = MakeButton<RecordingButton>();
    GetParam().press(*control, *b);
    EXPECT_EQ(*calls, (Calls{"OnClick", "event"}));
}

INSTANTIATE_TEST_SUITE_P(
    TapOrClick, ButtonPress,
    ::testing::Values(Press{"Tap", [](sw::ui::Button& c, ButtonBase&) { c.Press(); }},
                      Press{"Click", [](sw::ui::Button&, ButtonBase& b) { b.Click(); }}),
    [](const auto& p) { return std::string(p.param.name); });

// The list is still empty after the first press and holds one pair after the second, so switching
// on again subscribes once, not twice.
TEST_F(UIBases, SwitchedOffButtonHearsNoTapsUntilSwitchedOnAgain) {
    auto* b = MakeButton<RecordingButton>();
    b->SetState(false);
    control->Press();
    EXPECT_TRUE(calls->empty());
    b->SetState(true);
    control->Press();
    EXPECT_EQ(*calls, (Calls{"OnClick", "event"}));
}

// The subscriber hears nothing either, because its event is raised through the same connection
// that the base makes on enabling.
TEST_F(UIBases, AnEnableHookWithoutTheBaseLosesTheClicks) {
    MakeButton<ForgetfulButton>();
    control->Press();
    EXPECT_TRUE(calls->empty());
}

// State and enabled start out different: false and true. The first toggle therefore moves only the
// state and leaves the behaviour enabled; the second turns both off.
TEST_F(UIBases, ToggleTwiceNotifiesTwiceAndEndsWhereItBegan) {
    auto* b = MakeButton<RecordingButton>();
    EXPECT_FALSE(b->State()) << "the state starts off even on an enabled behaviour";
    b->OnStateChanged().Subscribe(
        MakeCallback<bool>([this](bool s) { calls->push_back(s ? "state:on" : "state:off"); }));
    b->Toggle();
    EXPECT_TRUE(b->enabled());
    b->Toggle();
    EXPECT_FALSE(b->State());
    EXPECT_FALSE(b->enabled());
    EXPECT_EQ(*calls, (Calls{"state:on", "state:off"}));
}

TEST_F(UIBases, ToggleChangesReachTheHookThenTheSubscribersWhileEnabled) {
    auto* go = sw::CreateObject("Toggle");
    auto* control = go->Add<sw::ui::Toggle>();
    auto* t = go->Add<RecordingToggle>();
    t->calls = calls.get();
    t->OnValueChangedEvent().Subscribe(
        MakeCallback<bool>([this](bool on) { calls->push_back(on ? "event:on" : "event:off"); }));
    control->SetIsOn(true);
    control->SetIsOn(false);
    EXPECT_EQ(*calls, (Calls{"hook:on", "event:on", "hook:off", "event:off"}));
    calls->clear();
    // With the behaviour off, the control still changes its own value, but neither the hook nor
    // the subscriber is told.
    t->SetState(false);
    control->SetIsOn(true);
    EXPECT_TRUE(calls->empty());
}

TEST_F(UIBases, BasesWithoutTheirControlSwitchOnAndOffSafely) {
    auto* go = sw::CreateObject("Bare");
    auto* button = go->Add<RecordingButton>();
    auto* toggle = go->Add<RecordingToggle>();
    // No control was added, so enabling and disabling must cope with an empty reference. The
    // recording lists are left null too, as neither hook is expected to run.
    for (UIComponent* c : std::initializer_list<UIComponent*>{button, toggle}) {
        c->SetState(false);
        c->SetState(true);
        EXPECT_TRUE(c->enabled());
    }
    EXPECT_FALSE(button->ButtonComponent());
    EXPECT_FALSE(toggle->ToggleComponent());
}

class PlainText : public TextBase {};
class PlainImage : public ImageBase {};

TEST_F(UIBases, TextAndImageBasesSetTheirControls) {
    auto* go = sw::CreateObject("Label");
    auto* text = go->Add<sw::ui::Text>();
    auto* image = go->Add<sw::ui::Image>();
    go->Add<PlainText>()->SetText("Hello");
    auto picture = std::make_shared<const sw::SpriteAsset>();
    // The image is checked for the same shared asset, not for an equal picture.
    go->Add<PlainImage>()->SetSprite(picture);
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(image->sprite, picture);
}

TEST_F(UIBases, NotificationToggleStoresTheChoiceForTheNextStart) {
    UseRecordingServices();
    auto* go = sw::CreateObject("NotificationsSwitch");
    auto* control = go->Add<sw::ui::Toggle>();
    // Puts the control in the on position silently, so that the later switch to off is a real
    // change and the only one recorded.
    control->SetIsOnWithoutNotify(true);
    go->Add<Tarnvale::Notifications::UI::NotificationToggleButton>();
    calls->clear();
    control->SetIsOn(false);
    EXPECT_EQ(*calls, (Calls{"local:enabled=0", "remote:enabled=0"}));
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(sw::prefs::Global().GetInt("Notification_Manager_Enabled", -1), 0);

    // Imitates a restart: the world and the hub are new, while the preferences stay. The new
    // services are told to be off straight from the stored value, with no toggle present.
    sw::World::Reset();
    calls->clear();
    UseRecordingServices();
    EXPECT_FALSE(Tarnvale::TarnvaleManager::NotificationHandler()->GetEnabledState());
    EXPECT_EQ(*calls, (Calls{"local:enabled=0", "remote:enabled=0"}));
}

}  // namespace

// The patient monitor's ticks and the patient's death, the feedback marks and the help panels.
#include "game/surgery/heart_monitor.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "game/core/audio_manager.h"
#include "game/core/common_manager.h"
#include "game/core/settings_manager.h"
#include "platform/anim/tween.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphics.h"

namespace {

using CM = CommonManager;
using gametest::GameTest;

// Stands in for the settings panel so the test sees each cue the monitor asks for.
struct Mourner : sw::Behaviour {
    // Counted rather than flagged, so a second death of the same patient would show as 2.
    int calls = 0;
    void Mourn() { ++calls; }
};

// The monitor takes its values from static members of CommonManager, which outlive a test. SetUp
// therefore copies the four that OnStart overwrites and TearDown puts them back, or one test's
// clock would run on into the next.
class MonitorTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The binding made in OnStart holds the method's name as text, so the type must be
        // registered with that name for the call to reach Mourn.
        sw::Register<Mourner>("MonitorMourner",
                              [](auto& t) { t.Method("Mourn", &Mourner::Mourn); });
        // Death loads a scene called "Dead". This small one is enough for the tests to see the
        // change through ActiveName.
        WriteScene("Dead", R"({"objects": [{"name": "DeadMarker"}]})");
        // The values are matched to the struct's members by position: min, sec, bp, frozen.
        saved = {CM::min, CM::sec, CM::bpRate, CM::isFreezed};
    }
    void TearDown() override {
        CM::min = saved.min;
        CM::sec = saved.sec;
        CM::bpRate = saved.bp;
        CM::isFreezed = saved.frozen;
        GameTest::TearDown();
    }
    // Everything survives the load of "Dead" so the test can look at it afterwards.
    sw::Node* Keep(sw::Node* go) {
        sw::World::Get().KeepAcrossScenes(go);
        return go;
    }
    // Sets the shared values first and wires every part before the frame at the end, because the
    // component starts in that frame and picks up what it finds. Anything a test changes in
    // CommonManager afterwards comes too late for the start.
    HeartMonitor* OnStart(int min, int sec, int bp, bool frozen = false) {
        CM::min = min;
        CM::sec = sec;
        CM::bpRate = bp;
        CM::isFreezed = frozen;
        auto* go = Keep(Make("HeartMonitor"));
        auto* m = go->Add<HeartMonitor>();
        m->TimeTxt = Make("Time", go)->Add<sw::ui::Text>();
        m->BpTxt = Make("Bp", go)->Add<sw::ui::Text>();
        auto* bpPanel = MakeUi("BpPanel", go);
        bpPanel->Add<sw::ui::Image>();
        m->BpPanel = bpPanel;
        // Picture compares by name, so the three need different names, and their order here is the
        // order the monitor chooses from.
        m->BpPanelSpr = {Pic(10, 10, "normal"), Pic(10, 10, "low"), Pic(10, 10, "critical")};
        auto* mourner = Make("Mourner", go);
        mourner->Add<Mourner>();
        m->PatientDead = {sw::Binding{mourner, "", "Mourn", {}}};
        Frames(1);  // OnStart
        return m;
    }
    // The panel is already linked: the audio object was there long before this scene.
    void MakeSettings() {
        auto* a = Keep(Make("AudioManager"));
        a->setTag("Player");
        audio = a->Add<AudioManager>();
        for (auto* s :
             {&audio->bgmSrc, &audio->btnClickSrc, &audio->settingClickSrc, &audio->revealSrc,
              &audio->dropSrc, &audio->fireSrc, &audio->levelFinishSrc, &audio->particleSrc1,
              &audio->particleSrc2, &audio->specialSrc1, &audio->specialSrc2})
            *s = Make("src", a)->Add<sw::SoundSource>();
        // Order matters, as a cue picks its clip by index: 1 is the beep and 2 the alarm. In the
        // particle clips, index 1 is the one played on death.
        audio->clips = {{"type", "type"}, {"bp-beep", "bp-beep"}, {"bp-alarm", "bp-alarm"}};
        audio->particleClips = {{"weld", "weld"}, {"dead", "dead"}};
        auto* p = Keep(Make("SettingPanel"));
        p->Add<SettingsManager>();
        // This time passes before a monitor exists. Called after OnStart, it would use up a third
        // of the second before the first tick.
        Seconds(0.35);
    }
    std::string Time(HeartMonitor* m) { return m->TimeTxt->text; }
    std::string Bp(HeartMonitor* m) { return m->BpTxt->text; }
    // OnStart leaves the image without a sprite, so an empty name means that no tick has chosen a
    // picture yet.
    std::string Picture(HeartMonitor* m) {
        auto& s = m->BpPanel->Get<sw::ui::Image>()->sprite;
        return s ? s->name : "";
    }
    int Mourned(HeartMonitor* m) { return m->node().FindInChildren<Mourner>()->calls; }
    bool SpecialTwoSounds() { return audio->specialSrc2->IsPlaying(); }

    struct {
        int min, sec, bp;
        bool frozen;
    } saved{};
    AudioManager* audio = nullptr;
};

TEST_F(MonitorTest, ShowsTheSharedValuesAtStart) {
    MakeSettings();
    auto* m = OnStart(4, 59, 180);
    EXPECT_EQ(Time(m), "4:59");
    EXPECT_EQ(Bp(m), "180");
    // A second monitor reads the shared values afresh. Its seconds are padded to two digits, while
    // the minutes are not.
    auto* n = OnStart(0, 7, 90);
    EXPECT_EQ(Time(n), "0:07");
}

TEST_F(MonitorTest, TheLastSecondRunsOutAndThePatientDies) {
    MakeSettings();
    auto* m = OnStart(0, 1, 180);
    // Reaching 0:00 does not kill. The first tick turns 0:01 into 0:00, and the patient dies on
    // the next tick, which finds nothing left to take away.
    Seconds(1);
    EXPECT_EQ(Time(m), "0:00");
    EXPECT_FALSE(m->isFreezed);
    Seconds(1);
    EXPECT_TRUE(m->isFreezed);
    EXPECT_TRUE(CM::isFreezed);
    EXPECT_EQ(Time(m), "0:00");
    EXPECT_EQ(Mourned(m), 1);
    EXPECT_EQ(audio->particleSrc1->clip.name, "dead") << "effect cue 1";
    EXPECT_EQ(sw::scenes::ActiveName(), "Dead");
    // The pressure fell from 180 to 178 in two ticks, so the fatal tick lowers it too. If the
    // monitor still ran, these three seconds would bring it to 175.
    Seconds(3);
    EXPECT_EQ(Bp(m), "178") << "a frozen monitor does not tick";
    EXPECT_EQ(Mourned(m), 1);
}

TEST_F(MonitorTest, MinutesRollOverToFiftyNine) {
    MakeSettings();
    auto* m = OnStart(2, 0, 180);
    Seconds(1);
    EXPECT_EQ(Time(m), "1:59");
}

TEST_F(MonitorTest, BloodPressureAlarmLevels) {
    struct Case {
        int start;
        const char* shown;
        const char* picture;
        bool cue;
    };
    // Each start is one above the value shown, because the tick lowers the pressure before it
    // picks the picture and the cue. So 61 becomes 60 and is still normal, while 60 becomes 59 and
    // is low; 20 is still low and 19 is critical. At 186 neither picture nor cue is set.
    const Case cases[] = {
        {181, "180", "normal", true}, {61, "60", "normal", true},   {60, "59", "low", true},
        {21, "20", "low", true},      {20, "19", "critical", true}, {187, "186", "", false},
    };
    MakeSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // A cue left over from the case before would otherwise pass for this one's, above all in
        // the last case, which expects silence.
        audio->specialSrc2->Stop();
        auto* m = OnStart(4, 59, c.start);
        Seconds(1);
        EXPECT_EQ(Bp(m), c.shown);
        EXPECT_EQ(Picture(m), c.picture);
        EXPECT_EQ(SpecialTwoSounds(), c.cue);
        // Without this the monitor would go on ticking and sounding during the next case.
        sw::World::Get().Destroy(&m->node());
    }
}

TEST_F(MonitorTest, TheCueNamesTheAlarm) {
    MakeSettings();
    // Cue 2 is the alarm clip, cue 1 the beep: a silenced beep leaves only the alarm audible.
    audio->clips[1] = {};
    // The first tick gives 20, which asks for the emptied clip, and the second gives 19, which
    // asks for the alarm.
    auto* m = OnStart(4, 59, 21);
    Seconds(1);
    EXPECT_FALSE(SpecialTwoSounds()) << "20 plays cue 1";
    Seconds(1);
    EXPECT_EQ(Bp(m), "19");
    EXPECT_TRUE(SpecialTwoSounds()) << "19 plays cue 2";
}

TEST_F(MonitorTest, HighPressureStaysSilentForFiveTicks) {
    MakeSettings();
    // Five ticks take 186 down to 181 without a sound or a picture. The sixth reaches 180, the
    // highest value that gets both.
    auto* m = OnStart(4, 59, 186);
    for (int i = 0; i < 5; ++i) {
        Seconds(1);
        EXPECT_FALSE(SpecialTwoSounds()) << i;
        EXPECT_EQ(Picture(m), "");
    }
    EXPECT_EQ(Bp(m), "181");
    Seconds(1);
    EXPECT_TRUE(SpecialTwoSounds());
    EXPECT_EQ(Picture(m), "normal");
}

TEST_F(MonitorTest, AFrozenMonitorNeverChanges) {
    MakeSettings();
    // With five seconds on the clock and a pressure of 50, a running monitor would show 0:02 and
    // 47 after three seconds, with the low picture.
    auto* m = OnStart(0, 5, 50, true);
    EXPECT_EQ(Time(m), "0:05");
    Seconds(3);
    EXPECT_EQ(Time(m), "0:05");
    EXPECT_EQ(Bp(m), "50");
    EXPECT_EQ(Mourned(m), 0);
}

class FeedbackTest : public MonitorTest {
  protected:
    // Needs a monitor whose panel is already set, since the start run by the last frame takes the
    // mark's destination from it. The heart and both marks must be in place before that frame.
    GoodBad* MakeFeedback(HeartMonitor* m) {
        auto* cam = Keep(Make("Main Camera"));
        cam->place().setPosition({0, 0, -100});
        cam->Add<sw::Camera>();
        auto* go = Keep(Make("GoodBad"));
        auto* gb = go->Add<GoodBad>();
        gb->heart = m;
        for (auto* mark : {&gb->good, &gb->bad}) {
            auto* o = Make("mark", go);
            // Both marks begin switched off, so a mark seen on later was turned on by addGood or
            // addBad.
            o->SetOn(false);
            *mark = o;
        }
        Frames(1);
        return gb;
    }
};

TEST_F(FeedbackTest, AGoodMarkFliesToThePanelAndRaisesThePressureAfterASecond) {
    MakeSettings();
    auto* m = OnStart(4, 59, 100);
    auto* gb = MakeFeedback(m);
    EXPECT_EQ(gb->panel, m->BpPanel);
    // Moves the panel away from the origin, so the mark has a way to fly.
    m->BpPanel->place().setPosition({2, 1, 0});
    gb->addGood();
    EXPECT_TRUE(gb->good->on());
    EXPECT_EQ(gb->good->place().position().z, 0) << "placed under the pointer";
    const int before = m->bpRate;
    Seconds(0.5);
    // At most, not equal: a tick may lower the value in this half second, but the mark must not
    // have raised it.
    EXPECT_LE(m->bpRate, before) << "not yet raised";
    EXPECT_GT(sw::tween::ActiveCount(*gb->good), 0);
    Seconds(0.55);  // one tick falls in this second
    EXPECT_FALSE(gb->good->on());
    EXPECT_EQ(sw::tween::ActiveCount(*gb->good), 0);
    // One tick and one good mark: 100 - 1 + 5 = 104.
    EXPECT_EQ(m->bpRate, before - 1 + 5);
}

TEST_F(FeedbackTest, ABadMarkBelowZeroKillsAtTheNextTick) {
    MakeSettings();
    auto* m = OnStart(4, 59, 6);
    auto* gb = MakeFeedback(m);
    Seconds(0.9);  // the first tick comes 1 s after the monitor started
    ASSERT_EQ(m->bpRate, 6);
    Seconds(0.1);
    ASSERT_EQ(m->bpRate, 5);
    // Added right after a tick, so the mark lands a second later, next to the following tick. A
    // bad mark costs 10: 5 - 1 - 10 = -6.
    gb->addBad();
    Seconds(0.95);
    EXPECT_EQ(m->bpRate, 5);
    Seconds(0.1);  // the tick (4), then the mark lands (-6)
    EXPECT_EQ(m->bpRate, -6);
    EXPECT_FALSE(m->isFreezed);
    // Clears what the earlier ticks played, so the sound checked below belongs to the fatal tick.
    audio->specialSrc2->Stop();
    Seconds(1);
    EXPECT_TRUE(m->isFreezed);
    EXPECT_EQ(Picture(m), "critical");
    EXPECT_TRUE(SpecialTwoSounds());
    EXPECT_EQ(sw::scenes::ActiveName(), "Dead");
}

TEST_F(MonitorTest, HelpPanelsFollowTheProcess) {
    const int savedNo = CM::processNo;
    // Set before the frame below, because the help control reads it when it starts.
    CM::processNo = 1;
    auto* go = Make("Help");
    auto* help = go->Add<HelpControl>();
    for (int i = 0; i < 3; ++i) {
        auto* p = Make("panel" + std::to_string(i), go);
        // Panel 2 starts switched on to tell two behaviours apart: the start only adds the current
        // panel, while changePanel also turns off the others.
        p->SetOn(i == 2);
        help->panels.push_back(p);
    }
    Frames(1);
    EXPECT_TRUE(help->panels[1]->on());
    EXPECT_TRUE(help->panels[2]->on()) << "the others keep their state";
    help->changePanel(0);
    EXPECT_TRUE(help->panels[0]->on());
    EXPECT_FALSE(help->panels[1]->on());
    EXPECT_FALSE(help->panels[2]->on());
    CM::processNo = savedNo;
}

}  // namespace

// The cue table through the settings panel: linking, muting, stopping, replacing, and the one
// audio object of the run.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "game/core/audio_manager.h"
#include "game/core/scene_behaviours.h"
#include "game/core/settings_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/ui/graphics.h"

namespace {

using gametest::GameTest;

// Uses one string for both parts of the reference, so a test can recognise a clip by its name.
sw::AudioClipRef Clip(const std::string& name) {
    return {name, name};
}

// Each test gets an audio object and a settings panel that know nothing of each other at first.
// The panel finds the audio object after its delay, so most tests call Linked before they use a
// cue; a cue sent earlier has no effect.
class AudioTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        audio = MakeAudioObject();
        panel = MakePanel();
    }
    // Builds the object the panel looks for, with one child per source. It carries the tag
    // "Player", by which the last test counts the audio objects. Called a second time, it gives
    // the copy that a re-entered scene would bring.
    AudioManager* MakeAudioObject() {
        auto* go = Make("AudioManager");
        go->setTag("Player");
        // Makes a child with its own source and clip. Only the music and the fire cue ask for
        // looping; the others end by themselves.
        auto src = [go](const std::string& name, const std::string& clip, bool loop = false) {
            auto* s = Make(name, go)->Add<sw::SoundSource>();
            s->SetClip(Clip(clip));
            s->SetLoop(loop);
            return sw::Ref<sw::SoundSource>(s);
        };
        auto* a = go->Add<AudioManager>();
        a->bgmSrc = src("bgm", "music-0", true);
        a->btnClickSrc = src("click", "click");
        a->settingClickSrc = src("settingClick", "setting-click");
        a->revealSrc = src("reveal", "reveal");
        a->dropSrc = src("drop", "drop");
        // Looping keeps this cue going until StopFire, which the stop test relies on.
        a->fireSrc = src("fire", "fire", true);
        a->levelFinishSrc = src("levelFinish", "level-finish");
        a->particleSrc1 = src("particle1", "particle-bubble");
        a->particleSrc2 = src("particle2", "particle-bubble");
        a->specialSrc1 = src("special1", "type");
        a->specialSrc2 = src("special2", "type");
        a->BGMClips = {Clip("music-0"), Clip("music-1")};
        // The clip lists are separate from the clips assigned to the sources above. Cues pick from
        // them by index: particle cue 2 gives "wipe", the third entry here.
        a->clips = {Clip("type"), Clip("bp-beep"), Clip("bp-alarm"), Clip("stitch"), Clip("knife")};
        a->particleClips = {Clip("weld"), Clip("bp-heart"), Clip("wipe")};
        return a;
    }
    SettingsManager* MakePanel() {
        auto* go = Make("SettingPanel");
        auto* s = go->Add<SettingsManager>();
        // Both switches need an image, since linking and switching replace its picture.
        for (auto* field : {&s->bgmBtn, &s->soundBtn}) {
            auto* b = MakeUi("switch", go);
            b->Add<sw::ui::Image>();
            *field = b;
        }
        auto* btns = Make("Btns", go);
        // The two states have to exist under these names for the panel's open and close
        // transitions to be observed.
        btns->Add<sw::anim::Animator>()->states = {{"SettingsAnimIn", {}},
                                                            {"SettingsAnimOut", {}}};
        s->btns = btns;
        // Pairs of on and off, music first and sound second. The order matters because the panel
        // chooses a picture by its index.
        s->btnSprs = {Pic(10, 10, "music-on"), Pic(10, 10, "music-off"), Pic(10, 10, "sound-on"),
                      Pic(10, 10, "sound-off")};
        return s;
    }
    // Past the panel's 0.3 s link delay.
    void Linked() { Seconds(0.35); }
    const sw::Sprite& Shown(const ObjectRef& b) { return b->Get<sw::ui::Image>()->sprite; }
    AudioManager* audio = nullptr;
    SettingsManager* panel = nullptr;
};

// 0.25 s lies before the link and 0.35 s after it. The early calls are dropped and not kept for
// later: the music is still unmuted, and the click has to be asked for again.
TEST_F(AudioTest, CuesInTheFirstThreeTenthsAreSkipped) {
    Seconds(0.25);
    panel->BtnClickSnd();
    panel->PlayAtOnce(0);
    panel->BGMControl(1);
    EXPECT_FALSE(audio->btnClickSrc->IsPlaying());
    EXPECT_FALSE(audio->specialSrc1->IsPlaying());
    EXPECT_FALSE(audio->bgmSrc->mute);
    Seconds(0.1);
    panel->BtnClickSnd();
    EXPECT_TRUE(audio->btnClickSrc->IsPlaying());
    EXPECT_EQ(Shown(panel->bgmBtn)->name, "music-on") << "linking refreshes the switch pictures";
    EXPECT_EQ(Shown(panel->soundBtn)->name, "sound-on");
}

TEST_F(AudioTest, MusicOffMutesAndTheTrackRunsOn) {
    audio->bgmSrc->Play();
    Linked();
    panel->BGMControl(1);
    EXPECT_TRUE(audio->bgmSrc->mute);
    EXPECT_EQ(Shown(panel->bgmBtn)->name, "music-off");
    const double before = audio->bgmSrc->Time();
    Seconds(0.5);
    panel->BGMControl(0);
    EXPECT_TRUE(audio->bgmSrc->mute) << "0 only refreshes";
    panel->BGMControl(1);
    EXPECT_FALSE(audio->bgmSrc->mute);
    EXPECT_TRUE(audio->bgmSrc->IsPlaying());
    EXPECT_NEAR(audio->bgmSrc->Time(), before + 0.5, 0.05) << "continues where it got to";
    EXPECT_FALSE(audio->btnClickSrc->mute) << "the music switch leaves the sounds";
}

// Ten sources plus the music make up the eleven of the audio object. The two switches are
// independent, so the music stays audible here, just as the sounds did in the test before.
TEST_F(AudioTest, SoundOffMutesTheTenSourcesButNotTheMusic) {
    Linked();
    panel->SoundControl(1);
    EXPECT_EQ(Shown(panel->soundBtn)->name, "sound-off");
    for (auto* s :
         {&audio->btnClickSrc, &audio->settingClickSrc, &audio->dropSrc, &audio->revealSrc,
          &audio->fireSrc, &audio->levelFinishSrc, &audio->particleSrc1, &audio->particleSrc2,
          &audio->specialSrc1, &audio->specialSrc2})
        EXPECT_TRUE((*s)->mute) << (*s)->node().name();
    EXPECT_FALSE(audio->bgmSrc->mute);
    panel->DropSnd();
    EXPECT_TRUE(audio->dropSrc->IsPlaying()) << "cues still start, silently";
}

// Starts all eleven sources first, so that each check after StopSounds means something: five must
// have stopped and six must still run. The fire cue is among the six and has its own stop.
TEST_F(AudioTest, StopSoundsStopsOnlyItsFiveSources) {
    audio->bgmSrc->Play();
    Linked();
    panel->FireSnd();
    panel->RevealSnd();
    panel->DropSnd();
    panel->LevelFinishSnd();
    panel->SettingsControl();  // settings click
    panel->BtnClickSnd();
    panel->PlayAtOnce(3);
    panel->PlayAtOnce1(1);
    panel->PlayParticleSnd(0);
    // Called on the audio object itself, as this test drives the second particle source without
    // the panel.
    audio->PlayParticle2Snd(2);
    panel->StopSounds();
    for (auto* s : {&audio->btnClickSrc, &audio->particleSrc1, &audio->particleSrc2,
                    &audio->specialSrc1, &audio->specialSrc2})
        EXPECT_FALSE((*s)->IsPlaying()) << (*s)->node().name();
    for (auto* s : {&audio->bgmSrc, &audio->fireSrc, &audio->revealSrc, &audio->dropSrc,
                    &audio->levelFinishSrc, &audio->settingClickSrc})
        EXPECT_TRUE((*s)->IsPlaying()) << (*s)->node().name();
    panel->StopFire();
    EXPECT_FALSE(audio->fireSrc->IsPlaying());
}

// Two kinds of cue behave differently. One-shots play over each other and leave the clip of their
// source alone, while a particle cue assigns its clip, so the second call replaces the first:
// "weld" gives way to "wipe". The second particle source is untouched.
TEST_F(AudioTest, OneShotsLayerAndEffectsReplace) {
    Linked();
    panel->PlayAtOnce(3);
    panel->PlayAtOnce(4);
    panel->PlayAtOnce1(2);
    EXPECT_EQ(audio->specialSrc1->clip.name, "type") << "a one-shot leaves the assigned clip";
    EXPECT_TRUE(audio->specialSrc1->IsPlaying());
    EXPECT_TRUE(audio->specialSrc2->IsPlaying());
    panel->PlayParticleSnd(0);
    panel->PlayParticleSnd(2);
    EXPECT_EQ(audio->particleSrc1->clip.name, "wipe");
    EXPECT_EQ(audio->particleSrc2->clip.name, "particle-bubble");
    audio->PlayBtnClickSnd(1);
    EXPECT_EQ(audio->btnClickSrc->clip.name, "click");
}

// Index 0 is the track already playing, so its position must not move at all. Index 1 is a real
// change: the new clip starts from the beginning, which shows as a time below the one noted
// before.
TEST_F(AudioTest, ChangeBGMWithTheSameIndexDoesNotRestart) {
    audio->bgmSrc->Play();
    Linked();
    Seconds(0.5);
    const double at = audio->bgmSrc->Time();
    panel->ChangeBGM(0);
    EXPECT_DOUBLE_EQ(audio->bgmSrc->Time(), at);
    panel->BGMControl(1);
    panel->ChangeBGM(1);
    EXPECT_EQ(audio->curBGMId, 1);
    EXPECT_EQ(audio->bgmSrc->clip.name, "music-1");
    EXPECT_LT(audio->bgmSrc->Time(), at);
    EXPECT_TRUE(audio->bgmSrc->mute) << "muted music stays muted";
}

// The flower must not depend on the sound. The audio object is destroyed before the link delay has
// passed, so the panel finds none and its cues have no source to play on.
TEST_F(AudioTest, LevelFinishStartsTheFlowerEvenWithoutTheAudioObject) {
    auto* flowerGo = Make("FlowerParticle");
    flowerGo->setTag("Respawn");
    auto* effect = Make("petals", flowerGo)->Add<sw::anim::Particles>();
    // Without this the effect could already be running, and the check would not show that the cue
    // started it.
    effect->playOnCreate = false;
    auto* flower = flowerGo->Add<FlowerParticle>();
    flower->FlowerP = {effect};
    sw::World::Get().Destroy(&audio->node());
    Linked();
    panel->LevelFinishSnd();
    EXPECT_TRUE(effect->node().on());
    EXPECT_TRUE(effect->isPlaying());
    panel->BtnClickSnd();  // no audio object: nothing to reach, nothing reported
    EXPECT_TRUE(Errors().empty());
}

// The second tap comes 0.3 s after the first and must turn to the closing state, not be ignored or
// open again.
TEST_F(AudioTest, TwoQuickTapsReverseTheTransition) {
    Linked();
    auto* ac = panel->btns->Get<sw::anim::Animator>();
    panel->SettingsControl();
    EXPECT_EQ(ac->CurrentState(), "SettingsAnimIn");
    Seconds(0.3);
    panel->SettingsControl();
    EXPECT_EQ(ac->CurrentState(), "SettingsAnimOut");
    EXPECT_TRUE(audio->settingClickSrc->IsPlaying());
}

// The older object wins. It was muted before the copy came, so the mute flag also proves which of
// the two is left.
TEST_F(AudioTest, ReenteringTheSceneKeepsOneAudioObject) {
    Linked();
    panel->BGMControl(1);
    auto* copy = MakeAudioObject();
    // One frame lets the copy remove itself. Its pointer must not be used after this.
    Frames(1);
    auto players = sw::World::Get().FindAllByTag("Player");
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0], &audio->node());
    EXPECT_EQ(sw::World::Get().FindAll<AudioManager>().size(), 1u);
    (void)copy;
    EXPECT_TRUE(audio->bgmSrc->mute) << "the switch state lives on in the survivor";
}

}  // namespace

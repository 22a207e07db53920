/*
 * Checks how sources and the mixer turn clips into samples, positions and play state. One group
 * renders a few frames on the test thread and compares sums and positions, often with ramp clips
 * whose values tell which frame sounded. Another calls Advance, which moves voices on by seconds
 * when no device is open, and checks that both ways of keeping time agree. The last group opens
 * SDL's dummy device, where a second thread mixes, and covers pausing, removal, failed opening and
 * sources changed while they sound.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/unit/audio/test_clips.h"

namespace sw::audio {
namespace {
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace sw::audio::testing;

class SourceTest : public ::testing::Test {
  protected:
    Mixer mixer;
    // Declared after the mixer it is built on: members are destroyed in reverse order, so the
    // source goes first.
    Source src{mixer};
    std::vector<float> Render(int frames) { return RenderLeft(mixer, frames); }
};

// Six frames of a four-frame ramp give 0 to 0.003 and then two frames of silence. Once the clip
// has ended, the position reads 0 and not the clip's length.
TEST_F(SourceTest, PlaysTheAssignedClipFrameByFrameThenStops) {
    src.SetClip(Ramp(4));
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_THAT(Render(6), ElementsAre(0.f, Near(0.001f), Near(0.002f), Near(0.003f), 0.f, 0.f));
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(src.Time(), 0.0);
}

TEST_F(SourceTest, NothingSoundsBeforePlay) {
    src.SetClip(Constant(0.5f, 8));
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_THAT(Render(8), Each(0.f));
}

// Ramp frame 40 holds 0.040, so the first frame after unmuting proves that the 40 muted frames
// were counted.
TEST_F(SourceTest, MuteSilencesButKeepsThePositionMoving) {
    src.SetClip(Ramp(100));
    src.Play();
    src.SetMute(true);
    EXPECT_THAT(Render(40), Each(0.f));
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_DOUBLE_EQ(src.Time(), 40.0 / kRate);
    src.SetMute(false);
    EXPECT_THAT(Render(1), ElementsAre(Near(0.040f)));  // mid-clip, not from 0
}

TEST_F(SourceTest, MutedClipStillEndsOnTime) {
    src.SetClip(Constant(0.5f, 10));
    src.SetMute(true);
    src.Play();
    // Exactly the clip's length: the clip has to end within this call, without a further render to
    // notice it.
    Render(10);
    EXPECT_FALSE(src.IsPlaying());
}

TEST_F(SourceTest, OneShotsOverlapEachOtherAndTheAssignedClip) {
    auto assigned = Constant(0.1f, 10);
    src.SetClip(assigned);
    src.Play();
    auto shot = Constant(0.25f, 4);
    src.PlayOneShot(shot);
    src.PlayOneShot(shot);  // the same clip again sounds twice
    EXPECT_THAT(Render(5), ElementsAre(Near(0.6f), Near(0.6f), Near(0.6f), Near(0.6f), Near(0.1f)));
    EXPECT_EQ(src.clip(), assigned);
}

// After two frames the first shot is at 0.002 and the second starts at 0. The sums are 0.002 + 0,
// then 0.003 + 0.001, then 0.002 from the second shot alone.
TEST_F(SourceTest, OneShotsStartedLaterOverlapFromTheirOwnStart) {
    src.PlayOneShot(Ramp(4));
    Render(2);
    src.PlayOneShot(Ramp(4));
    EXPECT_THAT(Render(3), ElementsAre(Near(0.002f), Near(0.004f), Near(0.002f)));
}

TEST_F(SourceTest, OneShotAloneKeepsIsPlayingUntilItEnds) {
    // The second argument scales this one voice: 0.2 * 0.5 = 0.1. No clip is assigned, so
    // IsPlaying has to count one-shots too.
    src.PlayOneShot(Constant(0.2f, 3), 0.5f);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_EQ(src.clip(), nullptr);
    EXPECT_THAT(Render(3), Each(Near(0.1f)));
    EXPECT_FALSE(src.IsPlaying());
}

TEST_F(SourceTest, PlayRestartsFromTheBeginningAndLeavesOneShotsSounding) {
    src.SetClip(Ramp(100));
    src.Play();
    src.PlayOneShot(Constant(0.5f, 100));
    Render(50);
    // The ramp goes back to 0 while the one-shot, 50 frames in, still adds 0.5. A ramp that simply
    // went on would give 0.55 next.
    src.Play();
    EXPECT_EQ(src.Time(), 0.0);
    EXPECT_THAT(Render(2), ElementsAre(Near(0.5f), Near(0.501f)));
}

TEST_F(SourceTest, ReplaceAndPlayCutsOffThePreviousSound) {
    src.SetClip(Constant(0.3f, 100));
    src.Play();
    Render(10);
    src.SetClip(Constant(0.05f, 100));
    src.Play();
    EXPECT_THAT(Render(5), Each(Near(0.05f)));
}

TEST_F(SourceTest, SetClipAloneStopsTheAssignedSound) {
    src.SetClip(Constant(0.3f, 100));
    src.Play();
    // Assigning a clip ends the sound of the old one but does not start the new one; that takes
    // another Play.
    src.SetClip(Constant(0.05f, 100));
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_THAT(Render(5), Each(0.f));
}

TEST_F(SourceTest, StopSilencesEveryVoiceOfThatSourceOnly) {
    Source other{mixer};
    other.SetClip(Constant(0.2f, 100));
    other.Play();
    src.SetClip(Constant(0.1f, 100));
    src.Play();
    src.PlayOneShot(Constant(0.1f, 100));
    Render(10);
    src.Stop();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(src.Time(), 0.0);
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_THAT(Render(5), Each(Near(0.2f)));
}

// Seven frames over a three-frame loop are two full rounds and one frame more, so the position is
// one frame. It counts within the clip, not since Play.
TEST_F(SourceTest, LoopWrapsAtTheEndOfTheClip) {
    src.SetClip(Ramp(3));
    src.SetLoop(true);
    src.Play();
    EXPECT_THAT(Render(7),
                ElementsAre(0.f, Near(0.001f), Near(0.002f), 0.f, Near(0.001f), Near(0.002f), 0.f));
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_DOUBLE_EQ(src.Time(), 1.0 / kRate);
}

TEST_F(SourceTest, OneShotsDoNotLoopWithTheSource) {
    src.SetLoop(true);
    src.PlayOneShot(Constant(0.5f, 2));
    EXPECT_THAT(Render(4), ElementsAre(0.5f, 0.5f, 0.f, 0.f));
}

TEST_F(SourceTest, VolumeScalesAndTheMixIsClamped) {
    src.SetClip(Constant(0.8f, 4));
    src.SetVolume(0.5f);
    src.Play();
    EXPECT_THAT(Render(1), ElementsAre(Near(0.4f)));
    src.SetVolume(1.f);
    src.PlayOneShot(Constant(0.8f, 4));
    for (int i = 0; i < 3; ++i) src.PlayOneShot(Constant(-1.f, 1));  // 1.6 - 3 in frame 0
    // Frame 0 sums to 0.8 + 0.8 - 3 = -1.4 and is clamped to -1. The negative shots last one
    // frame, so frame 1 sums to 1.6 and is clamped to 1.
    EXPECT_THAT(Render(2), ElementsAre(-1.f, 1.f));
}

TEST_F(SourceTest, RenderFillsBothChannels) {
    auto c = std::make_shared<Clip>("stereo", std::vector<float>{0.1f, -0.2f}, 2);
    src.PlayOneShot(c);
    // Filled with 9 so that a sample Render fails to write shows up. The clip's two samples make
    // one stereo frame; the second frame must be written as silence.
    float buf[4] = {9, 9, 9, 9};
    mixer.Render(buf, 2);
    EXPECT_THAT(buf, ElementsAre(Near(0.1f), Near(-0.2f), 0.f, 0.f));
}

// Three samples in one channel are three frames, and each sample goes to both sides at half
// volume, 0.1 becoming 0.05.
TEST_F(SourceTest, AOneChannelClipPlaysOnBothSides) {
    auto c = std::make_shared<Clip>("mono", std::vector<float>{0.1f, -0.2f, 0.3f}, 1);
    ASSERT_EQ(c->Frames(), 3);
    src.SetVolume(0.5f);
    src.SetClip(c);
    src.SetLoop(true);
    src.Play();
    float buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    mixer.Render(buf, 4);  // round the loop into its first frame again
    EXPECT_THAT(buf, ElementsAre(Near(0.05f), Near(0.05f), Near(-0.1f), Near(-0.1f), Near(0.15f),
                                 Near(0.15f), Near(0.05f), Near(0.05f)));
}

TEST_F(SourceTest, EmptyOrMissingClipsNeverPlay) {
    src.Play();
    src.PlayOneShot(nullptr);
    src.PlayOneShot(std::make_shared<Clip>());
    EXPECT_FALSE(src.IsPlaying());
    src.SetClip(std::make_shared<Clip>());
    // A loop of zero frames has nowhere to wrap to, so Play must not count it as playing.
    src.SetLoop(true);
    src.Play();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_THAT(Render(2), Each(0.f));
}

TEST_F(SourceTest, DestroyedSourceLeavesTheMix) {
    {
        // The inner scope ends this source with 99 frames of its clip still to come, so the next
        // frame shows whether its voice went too.
        Source brief{mixer};
        brief.SetClip(Constant(0.5f, 100));
        brief.Play();
        EXPECT_THAT(Render(1), ElementsAre(0.5f));
    }
    EXPECT_THAT(Render(1), ElementsAre(0.f));
}

// Calls on the source after the mixer is gone must not reach into it. The play state outlives the
// mixer, so the source still reports playing.
TEST(SourceLifetime, SourceMayOutliveItsMixer) {
    auto mixer = std::make_unique<Mixer>();
    Source src{*mixer};
    mixer.reset();
    src.SetClip(Constant(0.5f, 4));
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
}

struct AdvanceCase {
    const char* what;
    double clipSeconds;
    bool loop;
    double step;
    int steps;
    bool playing;
    // Position expected after all steps, in seconds; 0 for a clip that has ended.
    double time;
};

class SilentAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(SilentAdvance, MovesVoicesOnWithTimingIntact) {
    const auto& c = GetParam();
    Mixer mixer;
    Source src{mixer};
    src.SetClip(Constant(0.5f, static_cast<int>(c.clipSeconds * kRate)));
    src.SetLoop(c.loop);
    src.Play();
    for (int i = 0; i < c.steps; ++i) mixer.Advance(c.step);
    EXPECT_EQ(src.IsPlaying(), c.playing);
    EXPECT_NEAR(src.Time(), c.time, 1.0 / kRate);
}

// In "ends", four steps of 0.25 s use up the one-second clip and the fifth finds it stopped. In
// "wraps", the same 1.25 s leaves the loop 0.25 s into its second round. In "fractions", each step
// adds half a frame, and 700 halves are the 350 frames in the expected time.
INSTANTIATE_TEST_SUITE_P(
    Cases, SilentAdvance,
    ::testing::Values(AdvanceCase{"sixtieths", 30, false, 1.0 / 60, 600, true, 10.0},
                      // 630.0 frames a step would drift by 700 frames if fractions were lost
                      AdvanceCase{"fractions", 30, false, 1.0 / 70 + 0.5 / kRate, 700, true,
                                  10.0 + 350.0 / kRate},
                      AdvanceCase{"ends", 1, false, 0.25, 5, false, 0.0},
                      AdvanceCase{"wraps", 1, true, 0.25, 5, true, 0.25},
                      AdvanceCase{"zero step", 1, false, 0.0, 10, true, 0.0}),
    [](const auto& p) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "zero step"
        // becomes "zero_step".
        std::string n = p.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(SilentMixer, AdvancedAndRenderedTimeAgree) {
    Mixer mixer;
    Source src{mixer};
    src.SetClip(Ramp(1000));
    src.Play();
    mixer.Advance(100.0 / kRate);
    EXPECT_THAT(RenderLeft(mixer, 1), ElementsAre(Near(0.100f)));
}

TEST(SilentMixer, SilencedVoicesWaitWhereTheyAreAndGoOnFromThere) {
    Mixer mixer;
    Source src{mixer};
    src.SetClip(Constant(0.5f, kRate));
    src.Play();
    mixer.Advance(0.25);
    mixer.SetSilenced(true);
    // 2.5 s pass here, more than the one-second clip holds; voices that kept moving would have
    // ended.
    for (int i = 0; i < 10; ++i) mixer.Advance(0.25);
    EXPECT_NEAR(src.Time(), 0.25, 1.0 / kRate);
    mixer.SetSilenced(false);
    mixer.Advance(0.25);
    EXPECT_NEAR(src.Time(), 0.5, 1.0 / kRate);
}

// The dummy driver (ctest sets SDL_AUDIODRIVER=dummy) opens a real device thread.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* d = std::getenv("SDL_AUDIODRIVER");
        // Copied because the setenv below may invalidate the pointer from getenv. An empty
        // optional means the variable was not set, and TearDown then removes it again.
        if (d) saved_ = d;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        logFrom_ = logcfg::Count();
    }
    void TearDown() override {
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    std::vector<std::string> NewLogLines() const { return logcfg::Since(logFrom_); }

    std::optional<std::string> saved_;
    std::size_t logFrom_ = 0;
};

TEST_F(DeviceTest, RemovedDeviceLogsOnceAndFallsBackToSilent) {
    Mixer mixer;
    Source src{mixer};
    ASSERT_TRUE(mixer.OpenDevice());
    const uint32_t id = mixer.DeviceId();
    ASSERT_NE(id, 0u);
    src.SetClip(Constant(0.5f, kRate));
    src.SetLoop(true);
    src.Play();
    mixer.Advance(0.5);  // the device keeps time now; Advance only checks it is there
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.which = id + 1;  // some other device
    mixer.HandleEvent(e);
    EXPECT_EQ(mixer.DeviceId(), id);
    e.adevice.which = id;
    mixer.HandleEvent(e);
    // The repeated event no longer matches an open device, so it must not log a second line.
    mixer.HandleEvent(e);
    EXPECT_EQ(mixer.DeviceId(), 0u);
    auto lines = NewLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("error: Mixer.device:"));

    // Starts from 0 again, since the device thread may have moved the clip by an unknown amount.
    // With no device left, Advance keeps the time itself.
    src.Play();
    mixer.Advance(0.25);
    EXPECT_NEAR(src.Time(), 0.25, 1.0 / kRate);
}

TEST_F(DeviceTest, ASilencedDeviceIsPausedAndOneOpenedSilencedStaysSo) {
    Mixer mixer;
    // Set while there is no device: the state has to be remembered and applied when one opens.
    mixer.SetSilenced(true);
    ASSERT_TRUE(mixer.OpenDevice());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(mixer.DeviceId()), SDL_AUDIO_PAUSED);
    mixer.SetSilenced(false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(mixer.DeviceId()), SDL_AUDIO_PLAYING);
    mixer.SetSilenced(true);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(mixer.DeviceId()), SDL_AUDIO_PAUSED);
    mixer.CloseDevice();
}

TEST_F(DeviceTest, TheDeviceThreadMakesAStreamedTrackWhileTheGameChangesItsSources) {
    Mixer mixer;
    Source music{mixer}, effects{mixer};
    auto track = ClipFromRecipe(R"({"loop": true, "layers": [{"wave": "triangle", "seconds": 5},
        {"wave": "noise", "volume": 0.1, "seconds": 4.5}]})",
                                "track");
    auto chirp = ClipFromRecipe(R"({"freq": 880, "seconds": 0.05})", "chirp");
    ASSERT_TRUE(track && chirp);
    ASSERT_TRUE(track->Streamed());
    music.SetClip(track);
    music.SetLoop(true);
    music.Play();  // asked for before the device opens: it starts when it opens
    ASSERT_TRUE(mixer.OpenDevice());
    // The main thread keeps using the sources while the device thread mixes them.
    for (int i = 0; i < 2000 && music.Time() == 0.0; ++i) {
        effects.PlayOneShot(chirp);
        music.SetMute(i % 2 == 0);
        music.SetVolume(0.5f + 0.1f * static_cast<float>(i % 5));
        (void)effects.IsPlaying();
        SDL_Delay(1);
    }
    EXPECT_GT(music.Time(), 0.0) << "the device thread moved the track on";
    EXPECT_TRUE(chirp->Held()) << "made by the thread that started it";
    mixer.CloseDevice();
}

TEST_F(DeviceTest, OpenFailureLogsAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer mixer;
    EXPECT_FALSE(mixer.OpenDevice());
    EXPECT_EQ(mixer.DeviceId(), 0u);
    EXPECT_THAT(NewLogLines(), Contains(HasSubstr("error: Mixer.OpenDevice:")));
    Source src{mixer};
    src.PlayOneShot(Constant(0.5f, 10));
    // Twenty frames outlast the ten-frame shot: one-shots end on time without a device too.
    mixer.Advance(20.0 / kRate);
    EXPECT_FALSE(src.IsPlaying());
}

}  // namespace
}  // namespace sw::audio

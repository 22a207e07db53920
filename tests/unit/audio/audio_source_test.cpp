/*
 * Checks how SoundSource starts, mutes and plays one-shots, using clips from the game's assets.
 * The fixture resets the world and registers the audio types before a test adds a source. Time
 * passes only as the test advances the mixer, so positions can be checked without waiting.
 */
#include "platform/audio/audio_source.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/core/assets.h"
#include "platform/core/world.h"

namespace sw {
namespace {

class SoundSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        if (const char* a = std::getenv("SW_ASSETS")) assets::SetRoot(a);
        RegisterAudioTypes();
        clip.name = "music-0";
        clip.path = assets::Find(AssetKind::Clip, "music-0").value_or("");
        ASSERT_TRUE(clip) << "the game's music recipe is missing";
    }
    AudioClipRef clip;
};

TEST_F(SoundSourceTest, PlaysOnCreateAndMuteKeepsItRunning) {
    Node* go = World::Get().NewObject("music", World::Get().activeScene(), nullptr);
    auto* s = go->Add<SoundSource>();
    s->clip = clip;
    s->loop = true;
    s->playOnCreate = true;
    // The clip and flags are set before the object is placed, so that playOnCreate finds them
    // ready.
    World::Get().Place(go);
    EXPECT_TRUE(s->IsPlaying());
    audio::Mixer::Get().Advance(0.5);
    s->SetMute(true);
    audio::Mixer::Get().Advance(0.5);
    EXPECT_TRUE(s->IsPlaying());
    // Two advances of 0.5 s, the second one muted, add up to 1.0.
    EXPECT_NEAR(s->Time(), 1.0, 0.01) << "a muted source keeps its position moving";
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(SoundSourceTest, OneShotLeavesTheAssignedClip) {
    auto* s = World::Get().CreateObject("fx")->Add<SoundSource>();
    s->SetClip(clip);
    AudioClipRef click{"click", assets::Find(AssetKind::Clip, "click").value_or("")};
    s->PlayOneShot(click);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->clip.name, "music-0");
}

}  // namespace
}  // namespace sw

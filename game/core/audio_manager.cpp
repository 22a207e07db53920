/*
 * Plays music and sound effects through a set of audio sources, choosing clips by index from three
 * lists. The object is kept across scenes. Music and effects each have an on/off flag, which
 * BGMControl and SoundControl flip and apply as mute; the play methods do not look at the flags.
 */
#include "game/core/audio_manager.h"

#include "platform/core/guard.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"

// Relies on the audio object carrying the "Player" tag. The first one finds a count of 1 and
// stays; a later copy finds itself and the survivor, 2, and goes.
void AudioManager::OnCreate() {
    auto& world = sw::World::Get();
    world.KeepAcrossScenes(&node());
    // The audio object met first lives on; a copy from re-entering its scene removes itself.
    if (world.FindAllByTag("Player").size() >= 2) world.Destroy(&node());
}

void AudioManager::OnStart() {
    // Both flags begin as on, with no stored choice read here, and the sources' mute is not
    // touched until a control method runs.
    isBGMPlaying = true;
    isSoundPlaying = true;
}

void AudioManager::ChangeBGM(int n) {
    // Keeps the current track from starting over when a scene asks for it again.
    if (n == curBGMId) return;
    bgmSrc->SetClip(sw::At(BGMClips, n));
    bgmSrc->Play();
    curBGMId = n;
}

// This method, PlayAtOnce1 and PlayBtnClickSnd index the same clips list and differ only in the
// source they play on.
void AudioManager::PlayAtOnce(int n) {
    specialSrc1->PlayOneShot(sw::At(clips, n));
}

void AudioManager::PlayAtOnce1(int n) {
    specialSrc2->PlayOneShot(sw::At(clips, n));
}

void AudioManager::PlayBtnClickSnd(int n) {
    btnClickSrc->PlayOneShot(sw::At(clips, n));
}

// The index is into particleClips, not clips. Each call replaces the clip on this source, while
// PlayParticle2Snd has a source of its own and leaves this one alone.
void AudioManager::PlayParticle1Snd(int n) {
    particleSrc1->SetClip(sw::At(particleClips, n));
    particleSrc1->Play();
}

void AudioManager::PlayParticle2Snd(int n) {
    particleSrc2->SetClip(sw::At(particleClips, n));
    particleSrc2->Play();
}

// Leaves the music alone, as well as the setting-click, drop, reveal, fire and level-finish
// sources.
void AudioManager::StopSounds() {
    for (auto* s : {&btnClickSrc, &particleSrc1, &particleSrc2, &specialSrc1, &specialSrc2})
        (*s)->Stop();
}

// 0 applies and returns the current flag, and any other value flips it first. With music on,
// BGMControl(1) mutes it and returns false; BGMControl(0) after that returns false again.
bool AudioManager::BGMControl(int n) {
    if (n != 0) isBGMPlaying = !isBGMPlaying;
    bgmSrc->SetMute(!isBGMPlaying);
    return isBGMPlaying;
}

bool AudioManager::SoundControl(int n) {
    if (n != 0) isSoundPlaying = !isSoundPlaying;
    // Covers more sources than StopSounds does. A new effect source has to be added to this list
    // to follow the sound switch.
    for (auto* s : {&btnClickSrc, &settingClickSrc, &dropSrc, &revealSrc, &fireSrc, &levelFinishSrc,
                    &particleSrc1, &particleSrc2, &specialSrc1, &specialSrc2})
        (*s)->SetMute(!isSoundPlaying);
    return isSoundPlaying;
}

void AudioManager::RegisterType() {
    sw::Register<AudioManager>("AudioManager", [](auto& t) {
        t.Field("bgmSrc", &AudioManager::bgmSrc);
        t.Field("btnClickSrc", &AudioManager::btnClickSrc);
        t.Field("settingClickSrc", &AudioManager::settingClickSrc);
        t.Field("revealSrc", &AudioManager::revealSrc);
        t.Field("dropSrc", &AudioManager::dropSrc);
        t.Field("fireSrc", &AudioManager::fireSrc);
        t.Field("levelFinishSrc", &AudioManager::levelFinishSrc);
        t.Field("particleSrc1", &AudioManager::particleSrc1);
        t.Field("particleSrc2", &AudioManager::particleSrc2);
        t.Field("specialSrc1", &AudioManager::specialSrc1);
        t.Field("specialSrc2", &AudioManager::specialSrc2);
        t.Field("BGMClips", &AudioManager::BGMClips);
        t.Field("clips", &AudioManager::clips);
        t.Field("particleClips", &AudioManager::particleClips);
        // The starting value matters to ChangeBGM: if it is 2, a first ChangeBGM(2) does nothing,
        // so it has to match the clip bgmSrc starts with.
        t.Field("curBGMId", &AudioManager::curBGMId);
        t.Method("ChangeBGM", &AudioManager::ChangeBGM);
        t.Method("PlayAtOnce", &AudioManager::PlayAtOnce);
        t.Method("PlayAtOnce1", &AudioManager::PlayAtOnce1);
        t.Method("PlayBtnClickSnd", &AudioManager::PlayBtnClickSnd);
        t.Method("PlayParticle1Snd", &AudioManager::PlayParticle1Snd);
        t.Method("PlayParticle2Snd", &AudioManager::PlayParticle2Snd);
        t.Method("StopSounds", &AudioManager::StopSounds);
        t.Method("BGMControl", &AudioManager::BGMControl);
        t.Method("SoundControl", &AudioManager::SoundControl);
    });
}

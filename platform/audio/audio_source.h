// SoundSource: a scene component that plays clips through the mixer. Scene fields: `clip`
// (an asset name), `loop`, `volume`, `mute`, `playOnCreate`.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/audio/clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"

namespace sw {

class SoundSource : public Behaviour {
  public:
    AudioClipRef clip;
    bool loop = false;
    float volume = 1;
    bool mute = false;
    bool playOnCreate = false;

    void OnCreate() override;
    void OnDestroy() override;

    // Restarts the assigned clip.
    void Play();
    // An extra voice on top; the assigned clip is not changed.
    void PlayOneShot(const AudioClipRef& c, float volumeScale = 1);
    void Stop();
    // Assigns a clip (cutting off the sound of the old one); call Play to hear it.
    void SetClip(const AudioClipRef& c);
    void SetMute(bool on);
    void SetLoop(bool on);
    void SetVolume(float v);
    bool IsPlaying() const;
    double Time() const;
    long OneShotsStarted() const { return src_ ? src_->OneShotsStarted() : 0; }

  private:
    audio::Source& Src();
    std::unique_ptr<audio::Source> src_;
};

void RegisterAudioTypes();

// What a player could have heard: every start of an unmuted source's clip (Play) or one-shot,
// counted by clip asset name since the program started. Scenarios compare these counts.
long SoundsHeard(const std::string& clip);
std::map<std::string, long> SoundsHeardAll();

}  // namespace sw

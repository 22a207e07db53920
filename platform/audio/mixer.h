// Audio sources and the mixer that sums them.
//
// A source has one assigned clip and any number of one-shots on top:
//   Play()          restarts the assigned clip from 0; one-shots already sounding go on
//   PlayOneShot(c)  starts c as an extra voice; one-shots overlap each other and themselves and
//                   never change the assigned clip
//   SetClip(c)      assigns c and cuts off the assigned clip's sound (SetClip + Play is
//                   "replace and play")
//   Stop()          silences every voice of this source, one-shots included
//   SetMute(true)   silences without stopping: voices keep advancing, so unmuting continues
//                   where the sound has got to
// A source registers with its mixer when made and unregisters when destroyed; it may outlive
// the Mixer object safely. Sources and the mixer are used from the main thread; the audio
// device's thread only mixes, under the mixer's lock. A streamed clip (music) is synthesised
// there as it is mixed, a few hundred frames at a time, without allocating; a held clip is
// synthesised by the thread that starts it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/audio/synth.h"

union SDL_Event;

namespace sw::audio {

namespace detail {
struct MixCore;
}

class Mixer;

class Source {
  public:
    explicit Source(Mixer& mixer);
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    void SetClip(ClipPtr clip);
    ClipPtr clip() const;
    void Play();
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.f);
    void Stop();
    // The assigned clip or any one-shot is still sounding (muted or not).
    bool IsPlaying() const;
    // Position of the assigned clip in seconds; 0 when it is not playing.
    double Time() const;
    // How many one-shots this source has started (a cue heard twice counts two).
    long OneShotsStarted() const;

    void SetMute(bool on);
    bool mute() const;
    void SetLoop(bool on);  // the assigned clip wraps at its end
    bool loop() const;
    void SetVolume(float v);  // 0..1
    float volume() const;

  private:
    friend struct detail::MixCore;
    struct Voice {
        ClipPtr clip;
        int64_t pos = 0;  // frames
        float gain = 1.f;
        synth::Cursor cursor;  // where a streamed clip's recipe has got to
    };
    // A voice at the start of `clip`, its sound made first where it is held (on the calling
    // thread, so the audio thread never synthesises more than it plays).
    static Voice Begin(ClipPtr clip, float gain);
    // Under the mixer's lock: adds this source's voices into `out` (or only moves them on when
    // `out` is null) for `frames` frames.
    void Mix(float* out, int64_t frames);
    static bool Run(Voice& v, float* out, int64_t frames, float gain, bool loop);

    std::shared_ptr<detail::MixCore> core_;
    ClipPtr clip_;
    Voice main_;
    bool playing_ = false;
    long oneShotsStarted_ = 0;
    std::vector<Voice> oneShots_;
    bool mute_ = false;
    bool loop_ = false;
    float volume_ = 1.f;
};

class Mixer {
  public:
    Mixer();  // starts without a device: Render and Advance drive it
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The process's mixer, for the game; tests make their own.
    static Mixer& Get();

    // Opens the default output device; from then on its thread mixes. On failure logs one line,
    // stays silent and returns false.
    bool OpenDevice();
    // Before SDL_Quit: stops the device thread and falls back to silent.
    void CloseDevice();
    // The SDL id of the open output device; 0 when silent.
    uint32_t DeviceId() const;
    // Forwarded SDL events: a removed output device logs one line and falls back to silent.
    void HandleEvent(const SDL_Event& e);
    // While silenced the output plays nothing and every voice waits where it is (the page out
    // of sight); unsilenced, each goes on from there.
    void SetSilenced(bool on);
    bool silenced() const { return silenced_; }

    // Call once per frame. Without a device it moves every voice on by `seconds` (not while
    // silenced), keeping the fraction of a frame for the next call; with one it only checks
    // the device is still there.
    void Advance(double seconds);
    // Mixes the next `frames` stereo frames into `out` (2 * frames floats), clamped to -1..1.
    // For tests and offline rendering; it moves the voices on like the device would.
    void Render(float* out, int frames);

  private:
    friend class Source;
    void DeviceLost(const char* why);

    std::shared_ptr<detail::MixCore> core_;
    uint32_t device_ = 0;
    double pendingFrames_ = 0;
    bool silenced_ = false;
};

}  // namespace sw::audio

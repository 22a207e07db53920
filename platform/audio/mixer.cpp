/*
 * Sums the voices of every registered source into interleaved stereo floats. Three callers drive
 * the same code: the SDL device callback and Render mix into a buffer, while Advance, when no
 * device is open, moves the voices on without sound. Sources and mixer share one MixCore, whose
 * lock guards the source list and the state of each source. The main thread changes that state
 * between blocks, so a change is heard from the next block on.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>

#include <SDL.h>

#include "platform/core/log.h"

namespace sw::audio {

namespace detail {
// What the sources and the device thread share. Sources keep it alive, so a source that
// outlives its Mixer object still has a lock and a list to leave.
struct MixCore {
    std::mutex mu;
    // Not owned: each source adds itself when made and takes itself out when destroyed.
    std::vector<Source*> sources;

    void Mix(float* out, int64_t frames) {
        std::fill(out, out + frames * kChannels, 0.f);
        {
            std::lock_guard lock(mu);
            for (Source* s : sources) s->Mix(out, frames);
        }
        // Clamped once, after the whole sum, so the order of sources does not matter: 0.8 + 0.7 -
        // 0.6 gives 0.9, where clamping on the way would give 0.4. It needs no lock, as the buffer
        // belongs to the caller.
        for (int64_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
    }
    void Skip(int64_t frames) {
        std::lock_guard lock(mu);
        for (Source* s : sources) s->Mix(nullptr, frames);
    }
};
}  // namespace detail

namespace {
void DeviceCallback(void* userdata, Uint8* stream, int len) {
    auto* core = static_cast<detail::MixCore*>(userdata);
    // SDL counts in bytes, the mixer in frames: 8192 bytes of stereo floats are 1024 frames.
    core->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * kChannels));
}
}  // namespace

// ---- Source ----

Source::Source(Mixer& mixer) : core_(mixer.core_) {
    std::lock_guard lock(core_->mu);
    // Must come last: from here the device thread may mix this source.
    core_->sources.push_back(this);
}

Source::~Source() {
    // Waits for a block being mixed, so the members are not destroyed under the device thread.
    std::lock_guard lock(core_->mu);
    std::erase(core_->sources, this);
}

void Source::SetClip(ClipPtr clip) {
    std::lock_guard lock(core_->mu);
    clip_ = std::move(clip);
    main_ = {};
    playing_ = false;
}

ClipPtr Source::clip() const {
    std::lock_guard lock(core_->mu);
    return clip_;
}

// Callers run this before taking the lock, so making a held clip's sound does not keep the device
// thread waiting.
Source::Voice Source::Begin(ClipPtr clip, float gain) {
    Voice v;
    if (clip) {
        if (clip->Streamed())
            v.cursor.Start(clip->Recipe());
        else
            (void)clip->Pcm();
    }
    // Moved last, since the lines above still read through clip.
    v.clip = std::move(clip);
    v.gain = gain;
    return v;
}

void Source::Play() {
    // clip() takes and releases the lock itself; calling it with the lock held would deadlock, as
    // the mutex is not recursive.
    Voice v = Begin(this->clip(), 1.f);
    std::lock_guard lock(core_->mu);
    // Only the main thread assigns clips, so the one begun is still the one assigned.
    main_ = std::move(v);
    playing_ = clip_ && clip_->Frames() > 0;
}

void Source::PlayOneShot(ClipPtr clip, float volumeScale) {
    if (!clip || clip->Frames() == 0) return;
    // A negative scale becomes 0: the voice is silent but still runs its length and is counted.
    Voice v = Begin(std::move(clip), std::max(volumeScale, 0.f));
    std::lock_guard lock(core_->mu);
    oneShots_.push_back(std::move(v));
    ++oneShotsStarted_;
}

long Source::OneShotsStarted() const {
    std::lock_guard lock(core_->mu);
    return oneShotsStarted_;
}

void Source::Stop() {
    std::lock_guard lock(core_->mu);
    // The stream cursor is left alone, because Play replaces the whole voice before it sounds
    // again.
    main_.pos = 0;
    playing_ = false;
    oneShots_.clear();
}

bool Source::IsPlaying() const {
    std::lock_guard lock(core_->mu);
    return playing_ || !oneShots_.empty();
}

double Source::Time() const {
    std::lock_guard lock(core_->mu);
    return playing_ ? static_cast<double>(main_.pos) / kRate : 0.0;
}

void Source::SetMute(bool on) {
    std::lock_guard lock(core_->mu);
    mute_ = on;
}
bool Source::mute() const {
    std::lock_guard lock(core_->mu);
    return mute_;
}
void Source::SetLoop(bool on) {
    std::lock_guard lock(core_->mu);
    loop_ = on;
}
bool Source::loop() const {
    std::lock_guard lock(core_->mu);
    return loop_;
}
void Source::SetVolume(float v) {
    std::lock_guard lock(core_->mu);
    volume_ = std::clamp(v, 0.f, 1.f);
}
float Source::volume() const {
    std::lock_guard lock(core_->mu);
    return volume_;
}

// Adds one voice into the block and returns whether it is still sounding. With 1000 frames of
// clip, position 900 and a block of 300, a looping voice plays 100, wraps, plays 200 and ends at
// 200; otherwise it stops after 100.
bool Source::Run(Voice& v, float* out, int64_t frames, float gain, bool loop) {
    const int64_t len = v.clip ? v.clip->Frames() : 0;
    // An empty clip must leave here: the loop below would make no progress, and the modulo would
    // divide by zero.
    if (len == 0) return false;
    const bool streamed = v.clip->Streamed();
    // A held clip can be moved on by arithmetic alone; a streamed one has to go through the loop
    // so that its cursor keeps step with pos.
    if (!out && !streamed) {
        v.pos += frames;
        if (v.pos < len) return true;
        v.pos = loop ? v.pos % len : 0;
        return loop;
    }
    const int16_t* in = streamed ? nullptr : v.clip->Pcm().data();
    const bool mono = v.clip->channels == 1;
    for (int64_t done = 0; done < frames;) {
        // Up to the end of the block or of the clip, whichever comes first.
        int64_t n = std::min(frames - done, len - v.pos);
        float* dst = out ? out + done * kChannels : nullptr;
        if (streamed) {
            // Made here, a small piece at a time on the stack: nothing allocated, nothing made
            // ahead of what is played.
            float piece[256];
            n = std::min<int64_t>(n, std::size(piece));
            if (dst) {
                v.cursor.Render(piece, n);
                for (int64_t i = 0; i < n; ++i) {
                    dst[2 * i] += piece[i] * gain;
                    dst[2 * i + 1] += piece[i] * gain;
                }
            } else {
                v.cursor.Skip(n);
            }
        } else if (mono) {
            const int16_t* src = in + v.pos;
            for (int64_t i = 0; i < n; ++i) {
                const float s = static_cast<float>(src[i]) * kFromPcm * gain;
                dst[2 * i] += s;
                dst[2 * i + 1] += s;
            }
        } else {
            const int16_t* src = in + v.pos * kChannels;
            for (int64_t i = 0; i < n * kChannels; ++i)
                dst[i] += static_cast<float>(src[i]) * kFromPcm * gain;
        }
        v.pos += n;
        done += n;
        if (v.pos == len) {
            v.pos = 0;
            if (streamed) v.cursor.Start(v.clip->Recipe());  // the seam: as the track began
            if (!loop) return false;
        }
    }
    return true;
}

void Source::Mix(float* out, int64_t frames) {
    float* dst = mute_ ? nullptr : out;  // muted voices still move on
    if (playing_) playing_ = Run(main_, dst, frames, volume_, loop_);
    // One-shots never loop, so each is dropped in the block where it reaches its end.
    std::erase_if(oneShots_,
                  [&](Voice& v) { return !Run(v, dst, frames, volume_ * v.gain, false); });
}

// ---- Mixer ----

Mixer::Mixer() : core_(std::make_shared<detail::MixCore>()) {}

Mixer::~Mixer() {
    // The callback holds a bare pointer to the core, so the device has to close before core_ is
    // released.
    CloseDevice();
}

Mixer& Mixer::Get() {
    static Mixer mixer;
    return mixer;
}

bool Mixer::OpenDevice() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogError("Mixer", "OpenDevice", fmt::format("{}; going on without sound", SDL_GetError()));
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = DeviceCallback;
    want.userdata = core_.get();
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to the hardware's format itself, and the callback can
    // rely on the one asked for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        LogError("Mixer", "OpenDevice", fmt::format("{}; going on without sound", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused, so this is what starts it, unless silence was asked for earlier.
    SDL_PauseAudioDevice(device_, silenced_ ? 1 : 0);
    return true;
}

void Mixer::SetSilenced(bool on) {
    silenced_ = on;
    if (device_) SDL_PauseAudioDevice(device_, on ? 1 : 0);  // a paused device plays silence
}

// Call without holding the core's lock: a running callback may need it to finish, and closing
// waits for that callback.
void Mixer::CloseDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    pendingFrames_ = 0;
}

uint32_t Mixer::DeviceId() const {
    return device_;
}

void Mixer::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture && device_ &&
        e.adevice.which == device_)
        DeviceLost("the output device was removed");
}

void Mixer::DeviceLost(const char* why) {
    LogError("Mixer", "device", fmt::format("{}; going on without sound", why));
    CloseDevice();
}

void Mixer::Advance(double seconds) {
    if (device_) {
        // A paused device is not a stopped one, so silencing does not count as losing it.
        if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) return;
        DeviceLost("the output device stopped");
    }
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0) || silenced_) return;
    pendingFrames_ += seconds * kRate;
    // With 0.4 frames left over and 735.8 added, 736 are skipped and 0.2 wait for the next call.
    double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    core_->Skip(static_cast<int64_t>(whole));
}

void Mixer::Render(float* out, int frames) {
    if (frames > 0) core_->Mix(out, frames);
}

}  // namespace sw::audio

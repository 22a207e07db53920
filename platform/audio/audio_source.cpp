/*
 * Gives a scene object one mixer source, built the first time it is needed from the component's
 * fields. The setters then write the field and the live source together so the two stay in step.
 * Starting a sound while unmuted also adds to a tally shared by the whole process, keyed by clip
 * name.
 */
#include "platform/audio/audio_source.h"

#include <map>

#include "platform/reflect/registry.h"

namespace sw {

namespace {
audio::ClipPtr Decode(const AudioClipRef& r) {
    return r ? audio::LoadClip(r.name) : nullptr;
}

std::map<std::string, long>& Heard() {
    static auto* heard = new std::map<std::string, long>;  // never freed: read at exit
    return *heard;
}
}  // namespace

std::map<std::string, long> SoundsHeardAll() {
    return Heard();
}

long SoundsHeard(const std::string& clip) {
    auto it = Heard().find(clip);
    return it == Heard().end() ? 0 : it->second;
}

// The fields are copied into the source once, when it is made; after that, a change reaches it
// through the setters.
audio::Source& AudioSource::Src() {
    if (!src_) {
        src_ = std::make_unique<audio::Source>(audio::Mixer::Get());
        src_->SetClip(Decode(clip));
        src_->SetLoop(loop);
        src_->SetVolume(volume);
        src_->SetMute(mute);
    }
    return *src_;
}

void AudioSource::OnCreate() {
    // Building the source here loads the clip with the object, even when nothing plays yet.
    Src();
    if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
    src_.reset();
}

void AudioSource::Play() {
    Src().Play();
    if (clip && !mute) ++Heard()[clip.name];
}
void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
    // A clip that fails to load starts no voice and is not counted.
    if (auto decoded = Decode(c)) {
        Src().PlayOneShot(decoded, volumeScale);
        if (!mute) ++Heard()[c.name];
    }
}
void AudioSource::Stop() {
    Src().Stop();
}
void AudioSource::SetClip(const AudioClipRef& c) {
    clip = c;
    Src().SetClip(Decode(c));
}
void AudioSource::SetMute(bool on) {
    mute = on;
    Src().SetMute(on);
}
void AudioSource::SetLoop(bool on) {
    loop = on;
    Src().SetLoop(on);
}
void AudioSource::SetVolume(float v) {
    volume = v;
    Src().SetVolume(v);
}
bool AudioSource::IsPlaying() const {
    // Asking never creates a source: without one, the answer is not playing.
    return src_ && src_->IsPlaying();
}
double AudioSource::Time() const {
    return src_ ? src_->Time() : 0;
}

void RegisterAudioTypes() {
    Register<AudioSource>("AudioSource", [](auto& t) {
        t.Field("clip", &AudioSource::clip);
        t.Field("loop", &AudioSource::loop);
        t.Field("volume", &AudioSource::volume);
        t.Field("mute", &AudioSource::mute);
        t.Field("playOnAwake", &AudioSource::playOnAwake);
        t.Method("Play", &AudioSource::Play);
        t.Method("Stop", &AudioSource::Stop);
    });
}

}  // namespace sw

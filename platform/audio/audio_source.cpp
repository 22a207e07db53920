/*
 * Plays a scene object's sounds through the mixer and counts, by clip name, the starts that were
 * not muted. Each component makes its mixer source on first need from its fields; from then on the
 * setters write field and source together. The counts belong to no component, so they outlast the
 * scene.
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
    // Looked up with find, so asking about an unheard clip gives 0 and adds no entry.
    auto it = Heard().find(clip);
    return it == Heard().end() ? 0 : it->second;
}

audio::Source& SoundSource::Src() {
    if (!src_) {
        src_ = std::make_unique<audio::Source>(audio::Mixer::Get());
        src_->SetClip(Decode(clip));
        src_->SetLoop(loop);
        src_->SetVolume(volume);
        src_->SetMute(mute);
    }
    return *src_;
}

void SoundSource::OnCreate() {
    // Loads the clip now, even without playOnCreate, so the first Play need not wait for the file.
    Src();
    if (playOnCreate) Play();
}

void SoundSource::OnDestroy() {
    src_.reset();
}

void SoundSource::Play() {
    Src().Play();
    if (clip && !mute) ++Heard()[clip.name];
}
void SoundSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
    // A clip that fails to load starts no voice and is not counted.
    if (auto decoded = Decode(c)) {
        Src().PlayOneShot(decoded, volumeScale);
        if (!mute) ++Heard()[c.name];
    }
}
void SoundSource::Stop() {
    Src().Stop();
}
void SoundSource::SetClip(const AudioClipRef& c) {
    clip = c;
    Src().SetClip(Decode(c));
}
void SoundSource::SetMute(bool on) {
    mute = on;
    Src().SetMute(on);
}
void SoundSource::SetLoop(bool on) {
    loop = on;
    Src().SetLoop(on);
}
void SoundSource::SetVolume(float v) {
    volume = v;
    Src().SetVolume(v);
}
bool SoundSource::IsPlaying() const {
    // Reads src_ directly: asking must not create a source.
    return src_ && src_->IsPlaying();
}
double SoundSource::Time() const {
    return src_ ? src_->Time() : 0;
}

void RegisterAudioTypes() {
    Register<SoundSource>("SoundSource", [](auto& t) {
        // These bind to the plain members, not the setters; Src() reads them when it makes the
        // source.
        t.Field("clip", &SoundSource::clip);
        t.Field("loop", &SoundSource::loop);
        t.Field("volume", &SoundSource::volume);
        t.Field("mute", &SoundSource::mute);
        t.Field("playOnCreate", &SoundSource::playOnCreate);
        t.Method("Play", &SoundSource::Play);
        t.Method("Stop", &SoundSource::Stop);
    });
}

}  // namespace sw

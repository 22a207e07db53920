#include "platform/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <sstream>

#include <SDL.h>

#include "platform/audio/synth.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace sw::audio {

namespace {
// Clips by file path (so a changed asset root loads anew). A clip still held by a source is
// shared, never decoded twice; of the others only the most recently loaded are kept, up to a
// budget, so the sounds a tour played once do not stay in memory for ever.
constexpr std::size_t kKeptBytes = 2u << 20;
std::mutex g_cacheMu;
std::map<std::string, std::weak_ptr<const Clip>> g_cache;
std::list<ClipPtr> g_kept;  // most recently asked for first
// Must equal the sum of Bytes() over g_kept, so change the two together.
std::size_t g_keptBytes = 0;

// Marks the clip as just used (guarded by g_cacheMu).
void Keep(const ClipPtr& clip) {
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
        if (*it == clip) {
            // Moves the node to the front without copying; the byte total stays as it was.
            g_kept.splice(g_kept.begin(), g_kept, it);
            return;
        }
    // A clip bigger than the whole budget would push out every other one and then itself.
    if (clip->Bytes() > kKeptBytes) return;
    g_kept.push_front(clip);
    g_keptBytes += clip->Bytes();
    // Drops the oldest until the rest fits; the new clip alone fits, so the list never runs empty
    // here. A dropped clip that a source still holds lives on and can still be found through
    // g_cache.
    while (g_keptBytes > kKeptBytes) {
        g_keptBytes -= g_kept.back()->Bytes();
        g_kept.pop_back();
    }
}

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

int16_t ToPcm(float v) {
    // 0.5 becomes 16384 and -1 becomes -32768, but 1 scales to 32768, one too many for 16 bits,
    // hence the second clamp to 32767.
    const float scaled = std::clamp(v, -1.f, 1.f) * 32768.f;
    return static_cast<int16_t>(std::clamp(std::lrint(scaled), -32768L, 32767L));
}

Clip::Clip(std::string clipName, const std::vector<float>& samples, int channelCount)
    : name(std::move(clipName)), channels(channelCount) {
    pcm_.reserve(samples.size());
    for (float v : samples) pcm_.push_back(ToPcm(v));
}

Clip::Clip(std::string clipName, std::vector<int16_t> samples, int channelCount)
    : name(std::move(clipName)), channels(channelCount), pcm_(std::move(samples)) {}

Clip::Clip(std::string clipName, std::shared_ptr<const synth::Program> program)
    : name(std::move(clipName)), channels(1), program_(std::move(program)) {
    loop = program_->loop;
    // The limit is 0.5 * 44100 = 22050 frames: a recipe of exactly that length is streamed, one of
    // 22049 is held.
    streamed_ = static_cast<double>(program_->frames) >= kStreamedSeconds * kRate;
}

int64_t Clip::Frames() const {
    if (program_) return program_->frames;
    return static_cast<int64_t>(pcm_.size()) / channels;
}

const std::vector<int16_t>& Clip::Pcm() const {
    // Callers that arrive during the synthesis wait for it, and the samples never change
    // afterwards, so the returned reference stays good as long as the clip.
    if (program_ && !streamed_)
        std::call_once(made_, [this] {
            // In pieces, so no float copy of the whole sound is ever held.
            synth::Cursor cursor;
            cursor.Start(program_.get());
            std::vector<int16_t> pcm(static_cast<std::size_t>(program_->frames));
            float piece[1024];
            for (std::size_t at = 0; at < pcm.size();) {
                // The cursor carries on where the last piece ended: 2500 frames are made as 1024,
                // 1024 and 452.
                const std::size_t n = std::min(pcm.size() - at, std::size(piece));
                cursor.Render(piece, static_cast<int64_t>(n));
                for (std::size_t i = 0; i < n; ++i) pcm[at + i] = ToPcm(piece[i]);
                at += n;
            }
            pcm_ = std::move(pcm);
            // Set only after the samples are in place; paired with the acquire in Held(), a thread
            // that reads true also sees them.
            held_.store(true, std::memory_order_release);
        });
    return pcm_;
}

// Gives the same figure before and after a short recipe is synthesised, because it counts frames
// and not pcm_. Keep relies on this to subtract exactly what it added.
std::size_t Clip::Bytes() const {
    if (streamed_) return program_->Bytes();
    return static_cast<std::size_t>(Frames() * channels) * sizeof(int16_t) +
           (program_ ? program_->Bytes() : 0);
}

std::vector<float> Clip::Samples() const {
    std::vector<float> out;
    // A cursor of its own leaves any playback of the same clip undisturbed.
    if (streamed_) {
        synth::Cursor cursor;
        cursor.Start(program_.get());
        out.resize(static_cast<std::size_t>(program_->frames));
        cursor.Render(out.data(), program_->frames);
        return out;
    }
    for (int16_t v : Pcm()) out.push_back(static_cast<float>(v) * kFromPcm);
    return out;
}

namespace {
// Ten minutes of the engine's format, converted from the most its conversions multiply by, and
// the file that holds it: far above any sound file of a game.
constexpr std::uint64_t kMaxWavWorkBytes =
    static_cast<std::uint64_t>(kMaxWavSeconds * kRate) * kChannels * sizeof(int16_t) * 4;
constexpr std::size_t kMaxWavBytes = 256u << 20;

std::uint32_t ReadLe32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
void WriteLe32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i, v >>= 8)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>(v & 0xff);
}

// Cuts the RIFF length and each chunk's to the bytes that follow it in the file.
void ClipWavChunks(std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0) return;
    const std::size_t size = b.size();
    if (ReadLe32(b, 4) > size - 8) WriteLe32(b, 4, static_cast<std::uint32_t>(size - 8));
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::size_t left = size - at - 8;
        std::size_t length = ReadLe32(b, at + 4);
        if (length > left) {
            WriteLe32(b, at + 4, static_cast<std::uint32_t>(left));
            break;
        }
        at += 8 + length + (length & 1);
    }
}
}  // namespace

ClipPtr ClipFromWav(const std::string& path, const std::string& name) {
    auto fail = [&](std::string_view why) -> ClipPtr {
        LogError("Clip", "wav", fmt::format("'{}' ({}): {}", name, path, why));
        return nullptr;
    };
    // The file is read here, and every chunk's stated length cut to the bytes there are: SDL
    // allocates what the header says (gigabytes for a few bytes of a damaged file).
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return fail("cannot open the file");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.size() > kMaxWavBytes) return fail(fmt::format("larger than {} bytes", kMaxWavBytes));
    // Only a RIFF file's chunks are cut to what is there; SDL reads other layouts too, and
    // would take their lengths as they stand.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return fail("not a WAV file (no RIFF and WAVE header)");
    ClipWavChunks(bytes);
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &wav,
                        &data, &len))
        return fail(SDL_GetError());
    // Measured before anything is converted: a rate of one frame a second makes each byte
    // tens of thousands.
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    const double seconds =
        frameBytes > 0 && wav.freq > 0
            ? static_cast<double>(len / static_cast<Uint32>(frameBytes)) / wav.freq
            : 0;
    if (seconds > kMaxWavSeconds) {
        SDL_FreeWAV(data);
        return fail(fmt::format("{:.0f} s long, more than the {:.0f} s a clip may last", seconds,
                                kMaxWavSeconds));
    }
    // A part frame at the end (a damaged file's data length) is dropped: the conversion takes
    // whole frames only and would leave half a frame of the other format behind.
    if (frameBytes > 0) len -= len % static_cast<Uint32>(frameBytes);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, kChannels,
                          kRate) < 0) {
        SDL_FreeWAV(data);
        return fail(SDL_GetError());
    }
    const std::uint64_t work =
        static_cast<std::uint64_t>(len) * static_cast<std::uint64_t>(cvt.len_mult);
    if (cvt.len_mult < 1 || work > kMaxWavWorkBytes) {
        SDL_FreeWAV(data);
        return fail("needs too much memory to convert");
    }
    std::vector<Uint8> buf(static_cast<std::size_t>(work));
    std::copy(data, data + len, buf.begin());
    SDL_FreeWAV(data);
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) return fail(SDL_GetError());
    std::size_t samples = static_cast<std::size_t>(cvt.len_cvt) / sizeof(int16_t);
    samples -= samples % static_cast<std::size_t>(kChannels);
    std::vector<int16_t> pcm(samples);
    if (!pcm.empty()) std::memcpy(pcm.data(), buf.data(), pcm.size() * sizeof(int16_t));
    return std::make_shared<Clip>(name, std::move(pcm), kChannels);
}

ClipPtr ClipFromRecipe(std::string_view json, const std::string& name) {
    std::string error;
    auto program = synth::Parse(json, error);
    if (!program) {
        LogError("Clip", "recipe", fmt::format("'{}': {}", name, error));
        return nullptr;
    }
    auto clip = std::make_shared<Clip>(name, std::move(program));
    return clip;
}

ClipPtr LoadClip(const std::string& name) {
    auto path = assets::Find(AssetKind::Clip, name);
    if (!path) {
        LogError("Clip", "Load",
                 fmt::format("no clip named '{}': add audio/{}.json or audio/{}.wav under {}", name,
                             name, name, assets::Root()));
        return nullptr;
    }
    {
        // Held only for the lookup, so decoding a file does not block other threads' loads.
        std::lock_guard lock(g_cacheMu);
        if (auto it = g_cache.find(*path); it != g_cache.end())
            if (ClipPtr held = it->second.lock()) {
                Keep(held);
                return held;
            }
    }
    ClipPtr clip;
    if (EndsWith(*path, ".wav")) {
        clip = ClipFromWav(*path, name);
    } else {
        std::ifstream f(*path, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        clip = ClipFromRecipe(text.str(), name);
    }
    if (!clip) return nullptr;
    std::lock_guard lock(g_cacheMu);
    // Another thread may have loaded it meanwhile: share the first one.
    if (ClipPtr held = g_cache[*path].lock()) clip = held;
    g_cache[*path] = clip;
    Keep(clip);
    // Removes paths whose clips are gone, so the map does not grow with dead entries; the clip
    // just stored is held here and stays.
    std::erase_if(g_cache, [](const auto& e) { return e.second.expired(); });
    return clip;
}

// Sources keep the clips they hold, but the next LoadClip of the same name reads the file again.
void ClearClipCache() {
    std::lock_guard lock(g_cacheMu);
    g_cache.clear();
    g_kept.clear();
    g_keptBytes = 0;
}

}  // namespace sw::audio

#include "platform/audio/clip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <sstream>

#include <SDL.h>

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
std::size_t g_keptBytes = 0;

std::size_t Bytes(const Clip& c) {
    return c.samples.size() * sizeof(float);
}

// Marks the clip as just used (guarded by g_cacheMu).
void Keep(const ClipPtr& clip) {
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
        if (*it == clip) {
            g_kept.splice(g_kept.begin(), g_kept, it);
            return;
        }
    if (Bytes(*clip) > kKeptBytes) return;
    g_kept.push_front(clip);
    g_keptBytes += Bytes(*clip);
    while (g_keptBytes > kKeptBytes) {
        g_keptBytes -= Bytes(*g_kept.back());
        g_kept.pop_back();
    }
}

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

ClipPtr ClipFromWav(const std::string& path, const std::string& name) {
    auto fail = [&](std::string_view why) -> ClipPtr {
        LogError("Clip", "wav", fmt::format("'{}' ({}): {}", name, path, why));
        return nullptr;
    };
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1, &wav, &data, &len))
        return fail(SDL_GetError());
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, kChannels,
                          kRate) < 0) {
        SDL_FreeWAV(data);
        return fail(SDL_GetError());
    }
    std::vector<Uint8> buf(static_cast<std::size_t>(len) * static_cast<std::size_t>(cvt.len_mult));
    std::copy(data, data + len, buf.begin());
    SDL_FreeWAV(data);
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) return fail(SDL_GetError());
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    clip->samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(float));
    std::memcpy(clip->samples.data(), buf.data(), clip->samples.size() * sizeof(float));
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
    std::erase_if(g_cache, [](const auto& e) { return e.second.expired(); });
    return clip;
}

void ClearClipCache() {
    std::lock_guard lock(g_cacheMu);
    g_cache.clear();
    g_kept.clear();
    g_keptBytes = 0;
}

}  // namespace sw::audio

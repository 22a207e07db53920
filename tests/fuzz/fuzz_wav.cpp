// WAV files as the game loads a sound that is not a recipe: any bytes give a clip in the engine's
// format (whole frames of 16-bit samples, at most the longest clip the game takes) or an error
// line, never a crash or a request for more memory than the file could fill.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/clip.h"
#include "platform/core/log.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (sw::logcfg::SetEcho(false), sw::logcfg::SetKept(16), true);
    (void)quiet;
    const std::string path = fuzzfile::Folder().Write(
        "fuzz.wav", std::string_view(reinterpret_cast<const char*>(data), size));
    if (auto clip = sw::audio::ClipFromWav(path, "fuzz")) {
        const auto& pcm = clip->Pcm();
        fuzzfile::Require(clip->channels == sw::audio::kChannels);
        fuzzfile::Require(pcm.size() % static_cast<std::size_t>(clip->channels) == 0);
        fuzzfile::Require(clip->Seconds() <= sw::audio::kMaxWavSeconds);
    }
    return 0;
}

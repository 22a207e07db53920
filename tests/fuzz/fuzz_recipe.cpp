// Sound recipes: any bytes give a bounded clip or one error line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/clip.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (sw::logcfg::SetEcho(false), true);
    (void)quiet;
    auto clip = sw::audio::ClipFromRecipe(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    // Synthesis waits for the first play: make the sound too, held or streamed.
    if (clip && clip->Samples().size() != static_cast<std::size_t>(clip->Frames()))
        __builtin_trap();
    return 0;
}

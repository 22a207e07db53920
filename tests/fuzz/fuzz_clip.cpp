// Animation clips: any bytes give a clip whose curves can be sampled, or an error text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/anim/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto clip =
        sw::anim::ParseClip("fuzz", std::string(reinterpret_cast<const char*>(data), size), error);
    if (clip)
        for (const auto& c : clip->curves)
            for (float t : {0.f, clip->length * 0.5f, clip->length, clip->length + 1.f})
                (void)c.Sample(t);
    return 0;
}

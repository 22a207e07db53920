// Picture headers: any bytes read as the start of an SVG and of a PNG give a size within the
// sane range, or no size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/assets.h"

namespace {
void Check(bool read, int w, int h) {
    if (read && (w < 1 || h < 1 || w > sw::kMaxPictureSide || h > sw::kMaxPictureSide))
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int w = 0, h = 0;
    const bool svg = sw::SvgPixelSize(std::string(bytes), w, h);
    Check(svg, w, h);
    w = h = 0;
    const bool png = sw::PngPixelSize(bytes, w, h);
    Check(png, w, h);
    return 0;
}

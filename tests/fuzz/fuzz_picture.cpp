// Pictures as the game reads them: any bytes read as the start of an SVG and of a PNG give a size
// within the sane range, or no size; then bytes that gave a size (the game loads no picture
// without one) are rasterised as an SVG and decoded as a PNG by the game's own readers, which
// give a picture of the size asked for (or of the size the header said), or nothing. Decoding
// stops at a megapixel here: how large a picture the game decodes is the picture cache's budget,
// not the decoder's.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/render/picture_file.h"
#include "scratch_file.h"

// SDL_image 2.6.3 (Debian's, not built here) keeps the picture its SVG parser made when that
// picture has no width or height of its own (IMG_LoadSizedSVG_RW returns before freeing it):
// 16 bytes for each such broken SVG, which our size reader took for sized. That leak only is
// let pass; the full unwinder lets the suppression see the frame inside the library.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:IMG_LoadSizedSVG_RW\n";
}
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

namespace {
void Check(bool read, int w, int h) {
    if (read && (w < 1 || h < 1 || w > sw::kMaxPictureSide || h > sw::kMaxPictureSide))
        std::abort();
}
constexpr long kMaxDecodedPixels = 1 << 20;

// A picture as the game holds it: 32 bits a pixel, of the size asked for (an SVG keeps its
// shape: it fills the size asked for across one side at least; sides are rounded up).
void CheckPicture(const sw::render::SurfacePtr& s, int w, int h) {
    if (!s) return;
    fuzzfile::Require(s->format->BytesPerPixel == 4 && s->pitch >= 4 * s->w);
    fuzzfile::Require(s->w >= 1 && s->h >= 1 && s->w <= w + 1 && s->h <= h + 1);
    fuzzfile::Require(s->w >= w - 1 || s->h >= h - 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (sw::logcfg::SetEcho(false), true);
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int w = 0, h = 0;
    const bool svg = sw::SvgPixelSize(std::string(bytes), w, h);
    Check(svg, w, h);
    // Rasterised at a size of the caller's choice, as the picture cache asks for it, and at its
    // own size where that is small.
    auto& scratch = fuzzfile::Folder();
    if (svg) {
        const std::string svgPath = scratch.Write("fuzz.svg", bytes);
        CheckPicture(sw::render::ReadPicture(svgPath, 48, 32), 48, 32);
        if (long(w) * h <= kMaxDecodedPixels / 4)
            CheckPicture(sw::render::ReadPicture(svgPath, w, h), w, h);
    }

    w = h = 0;
    const bool png = sw::PngPixelSize(bytes, w, h);
    Check(png, w, h);
    if (png && long(w) * h <= kMaxDecodedPixels) {
        const std::string pngPath = scratch.Write("fuzz.png", bytes);
        CheckPicture(sw::render::ReadPicture(pngPath), w, h);
    }
    return 0;
}

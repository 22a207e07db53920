#include "platform/render/packed_pixels.h"

#include <algorithm>
#include <cstring>

namespace sw::render {

bool Pack(const SDL_Surface& surface, PackedPixels& out) {
    const Uint32 format = surface.format->format;
    if ((format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888) ||
        SDL_MUSTLOCK(&surface) || surface.w <= 0 || surface.h <= 0)
        return false;
    const bool swap = format == SDL_PIXELFORMAT_ABGR8888;
    const int w = surface.w;
    std::vector<std::uint32_t> words;
    Uint32 all = 0xffffffffu;
    // Runs are found on the surface's own words (equal in one layout, equal in the other) and
    // only the words kept are turned.
    auto turn = [swap](Uint32 p) {
        return swap ? (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16 : p;
    };
    for (int y = 0; y < surface.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface.pitch);
        int x = 0;
        while (x < w) {
            const Uint32 p = row[x];
            int n = 1;
            while (x + n < w && row[x + n] == p) ++n;
            if (n >= 3) {  // two equal words cost as much as a run
                words.push_back(PackedPixels::kRun | static_cast<std::uint32_t>(n));
                words.push_back(turn(p));
                all &= p;
                x += n;
                continue;
            }
            const std::size_t head = words.size();
            words.push_back(0);
            const int start = x;
            while (x < w) {
                const Uint32 q = row[x];
                if (x + 2 < w && row[x + 1] == q && row[x + 2] == q) break;  // a run starts here
                words.push_back(turn(q));
                all &= q;
                ++x;
            }
            words[head] = static_cast<std::uint32_t>(x - start);
        }
        // Checked as it goes, so that a picture that packs badly costs little time.
        if (words.size() > static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(w) / 2)
            return false;
    }
    words.shrink_to_fit();
    out.w = w;
    out.h = surface.h;
    out.opaque = (all & 0xff000000u) == 0xff000000u;
    out.words = std::move(words);
    return true;
}

void Unpack(const PackedPixels& packed, void* pixels, int pitch) {
    const std::uint32_t* in = packed.words.data();
    for (int y = 0; y < packed.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < packed.w;) {
            const std::uint32_t head = *in++;
            if (head & PackedPixels::kRun) {
                const std::uint32_t n = head & ~PackedPixels::kRun;
                std::fill_n(row + x, n, *in++);
                x += static_cast<int>(n);
            } else {
                std::memcpy(row + x, in, head * sizeof *in);
                in += head;
                x += static_cast<int>(head);
            }
        }
    }
}

TexturePtr MakeTexture(SDL_Renderer* sdl, const PackedPixels& packed) {
    TexturePtr texture(
        SDL_CreateTexture(sdl, packed.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                          SDL_TEXTUREACCESS_STREAMING, packed.w, packed.h));
    if (!texture) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
    Unpack(packed, pixels, pitch);
    SDL_UnlockTexture(texture.get());
    return texture;
}

}  // namespace sw::render

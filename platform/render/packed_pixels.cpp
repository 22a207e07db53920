/*
 * Stores 32-bit pictures as rows of runs and literal stretches, and draws or uploads them from
 * that form. Each piece starts with a head word holding its pixel count: with kRun set, one colour
 * follows; without it, that many pixels follow. Pack brings the colours into ARGB order and notes
 * whether the whole picture is opaque, which later decides both the texture format and the
 * blending sums. BlendPacked clips a draw and chooses one Lay for it, then LayRows walks the
 * pieces, while MakeTexture expands the whole picture through Unpack.
 */
#include "platform/render/packed_pixels.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sw::render {

// Returns false, with out untouched, for other formats, surfaces that need locking, empty ones and
// pictures that exceed half a word per pixel. A first row of ten pixels, eight A then B and C,
// becomes kRun|8, A, 2, B, C: five words, just within the limit of 10 / 2. Pictures under four
// pixels wide never pass, as a row takes at least two words.
bool Pack(const SDL_Surface& surface, PackedPixels& out) {
    const Uint32 format = surface.format->format;
    if ((format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888) ||
        SDL_MUSTLOCK(&surface) || surface.w <= 0 || surface.h <= 0)
        return false;
    const bool swap = format == SDL_PIXELFORMAT_ABGR8888;
    const int w = surface.w;
    std::vector<std::uint32_t> words, rows;
    rows.reserve(static_cast<std::size_t>(surface.h));
    // The AND of the kept pixels: its top byte stays 0xff only if every alpha is 255. Alpha is the
    // top byte in both layouts, so words not yet turned serve as well.
    Uint32 all = 0xffffffffu;
    // Runs are found on the surface's own words (equal in one layout, equal in the other) and
    // only the words kept are turned.
    auto turn = [swap](Uint32 p) {
        // Exchanges red and blue and keeps alpha and green: 0xff112233 becomes 0xff332211.
        return swap ? (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16 : p;
    };
    for (int y = 0; y < surface.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface.pitch);
        // The row's offset in words, which lets LayRows start at any row without reading those
        // above.
        rows.push_back(static_cast<std::uint32_t>(words.size()));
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
            // The stretch's length is not known yet, so its head is a placeholder filled in after
            // the loop. No run of three starts at x here, so at least one pixel is taken and the
            // outer loop moves on.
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
    out.rows = std::move(rows);
    return true;
}

// Reads the words straight through without the row table, relying on the counts in a row adding up
// to exactly w. The pitch is in bytes and may exceed the row's own size; the padding is not
// written.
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

namespace {
// How pixels are laid, chosen as SDL chooses its blitter for a texture of them.
enum class Lay {
    Copy,       // opaque, not faded, not tinted
    CopyTint,   // opaque, not faded, tinted
    Faded,      // opaque and faded, not tinted: SDL's per-surface alpha sum
    Modulated,  // tinted or faded otherwise: SDL's generic sums, in 255ths
    PerPixel,   // by each pixel's own alpha, not tinted or faded: SDL's per-pixel alpha sum
};
// The values fixed for one draw. Alpha and tint run from 0 to 255, where 255 changes nothing;
// opaque makes the sums take a pixel's alpha as 255.
struct Sums {
    Uint32 alpha, r, g, b;
    bool opaque;
};

// A run of one colour: most of a frame's pixels. Release builds are optimised for size, which
// leaves a plain loop a pixel at a time.
inline void Fill(Uint32* d, int n, Uint32 c) {
    int i = 0;
#ifdef __SSE2__
    // Stores are unaligned because a run can start at any pixel. The plain loop below finishes the
    // last three or fewer.
    const __m128i four = _mm_set1_epi32(static_cast<int>(c));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), four);
#endif
    for (; i < n; ++i) d[i] = c;
}

inline Uint32 Channel(Uint32 v, int shift) {
    return v >> shift & 0xffu;
}

// Lays one ARGB pixel over d. Where d is written its alpha becomes 255; a source with no effective
// alpha leaves it alone in the last two kinds.
template <Lay L>
inline void LayPixel(Uint32 s, Uint32& d, const Sums& k) {
    if constexpr (L == Lay::Copy) {
        d = s | 0xff000000u;
    } else if constexpr (L == Lay::CopyTint) {
        // Each product is cut down to a whole number: channel 200 under tint 128 gives 25600 / 255
        // = 100.
        d = 0xff000000u | (Channel(s, 16) * k.r / 255) << 16 | (Channel(s, 8) * k.g / 255) << 8 |
            Channel(s, 0) * k.b / 255;
    } else if constexpr (L == Lay::Faded) {
        Uint32 o = 0xff000000u;
        for (int shift : {16, 8, 0}) {
            // Signed, because the target may be the brighter one: 100 over 200 at alpha 128 gives
            // 200 + (-12800 >> 8) = 150.
            const int sc = int(Channel(s, shift)), dc = int(Channel(d, shift));
            o |= Uint32(dc + (((sc - dc) * int(k.alpha)) >> 8)) << shift;
        }
        d = o;
    } else if constexpr (L == Lay::Modulated) {
        // Pixel alpha and fade combined: 128 and 128 give 64. A channel of 200 over 100 then adds
        // 200 * 64 / 255 = 50 and 191 * 100 / 255 = 74, making 124. The two parts cannot pass 255
        // together, so no channel spills into the next.
        const Uint32 sa = (k.opaque ? 255u : s >> 24) * k.alpha / 255;
        if (sa == 0) return;
        Uint32 c[3] = {Channel(s, 16) * k.r / 255, Channel(s, 8) * k.g / 255,
                       Channel(s, 0) * k.b / 255};
        if (sa < 255)
            for (Uint32& v : c) v = v * sa / 255;
        d = 0xff000000u | (c[0] + (255 - sa) * Channel(d, 16) / 255) << 16 |
            (c[1] + (255 - sa) * Channel(d, 8) / 255) << 8 |
            (c[2] + (255 - sa) * Channel(d, 0) / 255);
    } else {
        const Uint32 a = s >> 24;
        if (a == 0) return;
        // Needs its own case: the shift divides by 256, so a full channel would come out as 255 *
        // 255 >> 8 = 254.
        if (a == 255) {
            d = s;
            return;
        }
        d = 0xff000000u | ((Channel(s, 16) * a >> 8) + (Channel(d, 16) * (255 - a) >> 8)) << 16 |
            ((Channel(s, 8) * a >> 8) + (Channel(d, 8) * (255 - a) >> 8)) << 8 |
            ((Channel(s, 0) * a >> 8) + (Channel(d, 0) * (255 - a) >> 8));
    }
}

// n target pixels under one colour: a fill where the colour covers, nothing where it lets all
// through.
template <Lay L>
inline void LayRun(Uint32 s, Uint32* d, int n, const Sums& k) {
    Uint32 sa = 255;
    // The same alpha sums as in LayPixel, so a run and a literal stretch of the same colour come
    // out alike.
    if constexpr (L == Lay::Modulated) sa = (k.opaque ? 255u : s >> 24) * k.alpha / 255;
    if constexpr (L == Lay::PerPixel) sa = s >> 24;
    if (sa == 0) return;
    if (L == Lay::Copy || L == Lay::CopyTint ||
        ((L == Lay::Modulated || L == Lay::PerPixel) && sa == 255)) {
        // The target has no share in the result here, so one pixel laid over 0 gives the colour
        // for the whole run. Faded never comes this way, as its sum depends on each target pixel.
        Uint32 c = 0;
        LayPixel<L>(s, c, k);
        Fill(d, n, c);
        return;
    }
    int i = 0;
#ifdef __SSE2__
    if constexpr (L == Lay::PerPixel || L == Lay::Modulated) {
        // The colour's share is the same over every pixel of the run; the target's share is
        // worked out four pixels at a time, a channel in each 16-bit lane, with the same sums.
        Uint32 own[3] = {Channel(s, 16), Channel(s, 8), Channel(s, 0)};
        if constexpr (L == Lay::PerPixel) {
            for (Uint32& v : own) v = v * sa >> 8;
        } else {
            // Tint first, then alpha, cutting after each division as LayPixel does; one joint
            // division could differ by one.
            own[0] = own[0] * k.r / 255 * sa / 255;
            own[1] = own[1] * k.g / 255 * sa / 255;
            own[2] = own[2] * k.b / 255 * sa / 255;
        }
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
        const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - sa));
        // Lanes are listed from the highest down, matching an unpacked pixel with blue lowest. The
        // alpha lanes add nothing, since alpha is set at the end.
        const __m128i add = _mm_set_epi16(0, short(own[0]), short(own[1]), short(own[2]), 0,
                                          short(own[0]), short(own[1]), short(own[2]));
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
        auto lay = [&](__m128i under) {
            // sa is 1 to 254 here, so a product is at most 255 * 254 = 64770 and fits an unsigned
            // 16-bit lane; the shifts below must therefore be logical ones.
            __m128i v = _mm_mullo_epi16(under, keep);
            // For v = 191 * 100 = 19100 the second form gives (19100 + 74 + 1) >> 8 = 74, the same
            // as 19100 / 255.
            if constexpr (L == Lay::PerPixel)
                v = _mm_srli_epi16(v, 8);
            else  // v / 255, exact for v up to 255 * 255
                v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), one), 8);
            return _mm_add_epi16(v, add);
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i lo = lay(_mm_unpacklo_epi8(px, zero)),
                          hi = lay(_mm_unpackhi_epi8(px, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
        }
    }
#endif
    // Takes the pixels left over from the groups of four, and the whole run for Faded or without
    // SSE2.
    for (; i < n; ++i) LayPixel<L>(s, d[i], k);
}

// sx0 and sy0 name the picture pixel that falls on the area's top left corner. The area must
// already lie inside both target and picture, as nothing is checked here.
template <Lay L>
void LayRows(const PackedPixels& p, const Sums& k, SDL_Surface* target, const SDL_Rect& area,
             int sx0, int sy0) {
    const int sx1 = sx0 + area.w;
    for (int j = 0; j < area.h; ++j) {
        const std::uint32_t* in = p.words.data() + p.rows[static_cast<std::size_t>(sy0 + j)];
        auto* out =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                      static_cast<std::ptrdiff_t>(area.y + j) * target->pitch) +
            area.x - sx0;  // out[x] lies under the row's pixel x
        // Starts at the row's first piece even when sx0 is further right, because positions follow
        // only from adding up the counts. It can stop at sx1, since the next row is found through
        // the row table.
        for (int x = 0; x < sx1;) {
            const std::uint32_t head = *in++;
            const bool run = (head & PackedPixels::kRun) != 0;
            const int n = static_cast<int>(head & ~PackedPixels::kRun);
            // Cuts the piece to the visible columns: one at 10 with 20 pixels, seen through 15 to
            // 25, is laid from 15 to 25. A piece wholly to the left gives from >= to and is just
            // stepped over.
            const int from = std::max(x, sx0), to = std::min(x + n, sx1);
            if (from < to) {
                if (run) {
                    LayRun<L>(*in, out + from, to - from, k);
                } else {
                    for (int i = from; i < to; ++i) LayPixel<L>(in[i - x], out[i], k);
                }
            }
            in += run ? 1 : n;
            x += n;
        }
    }
}
}  // namespace

// Draws without scaling, straight into target->pixels as 32-bit words with red in bits 16 to 23.
// Nothing is drawn if the row table does not match the height or nothing is left after clipping.
void BlendPacked(const PackedPixels& packed, const PackedDraw& draw, SDL_Surface* target,
                 const SDL_Rect& clip) {
    const SDL_Rect whole{0, 0, packed.w, packed.h};
    SDL_Rect src;
    if (packed.rows.size() != static_cast<std::size_t>(packed.h) ||
        !SDL_IntersectRect(&draw.src, &whole, &src))
        return;
    // Moves the destination by whatever was cut off the source: a source x of -5 drawn at 100
    // starts with picture column 0 at 105.
    const SDL_Rect dst{draw.x + (src.x - draw.src.x), draw.y + (src.y - draw.src.y), src.w, src.h};
    const SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect inClip, area;
    if (!SDL_IntersectRect(&clip, &bounds, &inClip) || !SDL_IntersectRect(&dst, &inClip, &area))
        return;
    // Takes the clipped area back to picture coordinates: with dst.x at -10 and the area starting
    // at 0, drawing begins ten columns into the source.
    const int sx0 = src.x + (area.x - dst.x), sy0 = src.y + (area.y - dst.y);
    const Sums k{draw.alpha, draw.r, draw.g, draw.b, packed.opaque};
    const bool tinted = draw.r != 255 || draw.g != 255 || draw.b != 255;
    const bool faded = draw.alpha != 255;
    // The order matters: an opaque picture both tinted and faded falls through to Modulated, and
    // PerPixel is left with translucent pictures drawn unchanged.
    if (packed.opaque && !faded)
        tinted ? LayRows<Lay::CopyTint>(packed, k, target, area, sx0, sy0)
               : LayRows<Lay::Copy>(packed, k, target, area, sx0, sy0);
    else if (packed.opaque && !tinted)
        LayRows<Lay::Faded>(packed, k, target, area, sx0, sy0);
    else if (tinted || faded)
        LayRows<Lay::Modulated>(packed, k, target, area, sx0, sy0);
    else
        LayRows<Lay::PerPixel>(packed, k, target, area, sx0, sy0);
}

// Both formats keep red, green and blue in the same bits, so Unpack serves either one; the opaque
// format ignores the top byte. Streaming access is what allows the lock. Returns null if creation
// or locking fails.
TexturePtr MakeTexture(SDL_Renderer* sdl, const PackedPixels& packed) {
    TexturePtr texture(
        SDL_CreateTexture(sdl, packed.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                          SDL_TEXTUREACCESS_STREAMING, packed.w, packed.h));
    if (!texture) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
    // Locked memory need not hold the texture's earlier pixels, so every pixel has to be written,
    // using the pitch the lock returned.
    Unpack(packed, pixels, pitch);
    SDL_UnlockTexture(texture.get());
    return texture;
}

}  // namespace sw::render

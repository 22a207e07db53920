#include "platform/render/renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <numeric>
#include <utility>

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <SDL_opengl.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/core/log.h"
#include "platform/render/picture_cache.h"
#include "platform/render/picture_file.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/text_cache.h"
#include "platform/render/window_system.h"

namespace sw::render {

namespace {
// Where pictures are made on the main thread (a page), what each frame spends on those prepared
// ahead: a frame of 60 a second keeps its pace beside the game's own few milliseconds.
constexpr double kPictureSliceMs = 4;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Round(float v) {
    return static_cast<int>(std::lround(v));
}
// Clamping comes first, so a colour of 1.2 gives 255 instead of wrapping round. 0.5 gives 127.5,
// rounded to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// With y growing downwards a positive angle turns clockwise, as SDL's rotated copies do: at 90
// degrees (cosine 0, sine 1) an offset of (1, 0) becomes (0, 1), below the centre.
Vec2 RotateAbout(Vec2 p, Vec2 centre, float cosA, float sinA) {
    Vec2 d = p - centre;
    return {centre.x + d.x * cosA - d.y * sinA, centre.y + d.x * sinA + d.y * cosA};
}

// Copies a texture, turning it about `pivot` (window pixels) when the angle is not zero. Unturned
// copies take the plain path, which is the fast one in the software renderer.
void Copy(SDL_Renderer* sdl, SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst,
          float angle, Vec2 pivot) {
    if (angle == 0) {
        SDL_RenderCopy(sdl, tex, &src, &dst);
        return;
    }
    SDL_FRect fdst{float(dst.x), float(dst.y), float(dst.w), float(dst.h)};
    // SDL wants the centre of rotation relative to the destination's top-left corner, not in
    // window pixels.
    SDL_FPoint centre{pivot.x - float(dst.x), pivot.y - float(dst.y)};
    SDL_RenderCopyExF(sdl, tex, &src, &fdst, angle, &centre, SDL_FLIP_NONE);
}

// The outline of a clockwise sweep over the unit square, seen from its centre: start point,
// the corners passed, end point. Angles are turns clockwise from straight up.
std::vector<Vec2> RadialOutline(float startTurn, float amount) {
    // Stretches the direction until its longer component is 0.5, which puts the point on the
    // square's edge. Turn 0 gives (0.5, 0), the middle of the top; turn 0.125 gives (1, 0), the
    // top-right corner.
    auto edgePoint = [](float turn) {
        float a = turn * 2 * std::numbers::pi_v<float>;
        Vec2 d{std::sin(a), -std::cos(a)};
        float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
        return Vec2{0.5f + d.x * k, 0.5f + d.y * k};
    };
    std::vector<Vec2> pts{edgePoint(startTurn)};
    float end = startTurn + amount;
    // Corners lie at 0.125 and every quarter turn after it. A start of 0.25 with an amount of 0.5
    // skips to 0.375 and passes 0.375 and 0.625 before ending at 0.75. A corner exactly at the
    // start or the end is not added a second time.
    float corner = 0.125f;
    while (corner <= startTurn) corner += 0.25f;
    for (; corner < end; corner += 0.25f) pts.push_back(edgePoint(corner));
    pts.push_back(edgePoint(end));
    return pts;
}
// The result is an index for SDL_CreateRenderer, which takes -1 to mean the first driver that
// suits its flags.
int DriverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

// What the current GL context draws with; "" when there is none to ask.
std::string GlRendererName() {
#ifdef __EMSCRIPTEN__
    return "";
#else
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // Looked up at run time through SDL, so the program need not link against a GL library for
    // this one question.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
#endif
}
}  // namespace

// On the software path the surface's own pixels are reordered in place, so a caller must not go on
// using the surface in its old format. The surface itself stays the caller's to free. Null means
// that a surface view or texture could not be made or filled.
TexturePtr MakeTexture(SDL_Renderer* sdl, SDL_Surface* surface) {
    SDL_RendererInfo info{};
    const Uint32 format = surface->format->format;
    // Anything the loop below cannot handle goes to SDL's own conversion: a renderer that is not
    // software, another pixel layout, or a surface whose pixels need a lock.
    if (SDL_GetRendererInfo(sdl, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE) ||
        (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888) ||
        SDL_MUSTLOCK(surface))
        return TexturePtr(SDL_CreateTextureFromSurface(sdl, surface));
    // Into the target's layout (alpha, red, green, blue from the top byte down), noting whether
    // any pixel lets the background through.
    const bool swap = format == SDL_PIXELFORMAT_ABGR8888;
    // Gathers the bits that every pixel has set. The alpha byte stays 0xff only if it is 0xff in
    // each pixel; a single 0xfe clears a bit for good. Both accepted layouts keep alpha in the top
    // byte, so the test works before the swap.
    Uint32 all = 0xff000000u;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint32 p = row[x];
            all &= p;
            // Green and alpha stay put while red and blue change places: 0xff112233 becomes
            // 0xff332211.
            if (swap) row[x] = (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
        }
    }
    const bool opaque = (all & 0xff000000u) == 0xff000000u;
    // The view borrows the surface's pixels without owning them. Giving an opaque picture a format
    // without alpha is what later tells DrawPicture that it may be copied without blending, and
    // Stretch that its top byte is to be read as 255.
    SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(
        surface->pixels, surface->w, surface->h, 32, surface->pitch,
        opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888));
    if (!view) return nullptr;
    // Streaming, so that the renderer can read its pixels where SDL's own scaled copies are
    // slow (a software texture's lock hands out its pixels; nothing is copied).
    TexturePtr texture(SDL_CreateTexture(sdl, view->format->format, SDL_TEXTUREACCESS_STREAMING,
                                         view->w, view->h));
    // The pixels are copied into the texture here, so neither the view nor the surface is needed
    // afterwards.
    if (texture && SDL_UpdateTexture(texture.get(), nullptr, view->pixels, view->pitch) != 0)
        texture.reset();
    return texture;
}

namespace {
// Two channels at once (bits 0-7 and 16-23 of each word), mixed by w of 256.
inline Uint32 Mix(Uint32 p, Uint32 q, Uint32 w) {
    // The two weights add up to 256, so a channel reaches at most 255 * 256 = 65280 and cannot
    // carry into its neighbour 16 bits up. Mixing 100 and 200 with w = 64 gives (100 * 192 + 200 *
    // 64) >> 8 = 125.
    Uint32 rb = (((p & 0xff00ffu) * (256 - w) + (q & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    // Alpha and green were shifted down by 8 before multiplying, so the products already stand in
    // their final places and need only the mask.
    Uint32 ag = (((p >> 8) & 0xff00ffu) * (256 - w) + ((q >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}
// A multiplier of 256 for a byte's worth (255 is all of it).
inline Uint32 Of256(Uint32 v) {
    // 255 becomes 256, so that multiplying and shifting down by 8 leaves a value unchanged; 0
    // stays 0 and 128 becomes 129.
    return v + (v >> 7);
}

// One target pixel from its four source pixels; the plain version of the paired one below, and
// the same sums.
inline void StretchPixel(Uint32 p00, Uint32 p10, Uint32 p01, Uint32 p11, Uint32 fx, Uint32 fy,
                         Uint32 alphaMask, const Uint32 (&mod)[4], bool modded, Uint32& out) {
    Uint32 c = Mix(Mix(p00, p10, fx), Mix(p01, p11, fx), fy) | alphaMask;
    if (modded)
        c = ((c >> 24) * mod[3] >> 8) << 24 | ((c >> 16 & 0xffu) * mod[0] >> 8) << 16 |
            ((c >> 8 & 0xffu) * mod[1] >> 8) << 8 | ((c & 0xffu) * mod[2] >> 8);
    const Uint32 a = c >> 24;
    if (a == 0) return;
    if (a == 255) {
        out = c;
        return;
    }
    const Uint32 d = out, w = Of256(a);
    Uint32 rb = (((c & 0xff00ffu) * w + (d & 0xff00ffu) * (256 - w)) >> 8) & 0xff00ffu;
    Uint32 g = (((c & 0xff00u) * w + (d & 0xff00u) * (256 - w)) >> 8) & 0xff00u;
    out = 0xff000000u | rb | g;
}

// The first pixel of row j of `area` in the target.
inline Uint32* TargetRow(SDL_Surface* target, const SDL_Rect& area, int j) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                     std::ptrdiff_t(area.y + j) * target->pitch) +
           area.x;
}

#ifdef __SSE2__
// The tint (red, green, blue, fade, each of 256) in the lanes of two pixels, as MixTwo takes it.
inline __m128i ModLanes(const Uint32 (&mod)[4]) {
    return _mm_set_epi16(short(mod[3]), short(mod[0]), short(mod[1]), short(mod[2]),
                         short(mod[3]), short(mod[0]), short(mod[1]), short(mod[2]));
}

// Two target pixels at once, a channel in each 16-bit lane: the four source pixels around each
// mixed by its weights fx and fy (of 256), ORed with `orLanes` (an opaque source's alpha),
// tinted by modLanes where `modded`, and blended over what `out` holds.
inline void MixTwo(__m128i tl, __m128i tr, __m128i bl, __m128i br, __m128i fx, __m128i fy,
                   __m128i orLanes, bool modded, __m128i modLanes, Uint32* out) {
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    const __m128i opaqueAlpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i gx = _mm_sub_epi16(k256, fx), gy = _mm_sub_epi16(k256, fy);
    const __m128i top =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tl, gx), _mm_mullo_epi16(tr, fx)), 8);
    const __m128i bot =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(bl, gx), _mm_mullo_epi16(br, fx)), 8);
    __m128i c =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, gy), _mm_mullo_epi16(bot, fy)), 8);
    c = _mm_or_si128(c, orLanes);
    if (modded) c = _mm_srli_epi16(_mm_mullo_epi16(c, modLanes), 8);
    const int alpha0 = _mm_extract_epi16(c, 3), alpha1 = _mm_extract_epi16(c, 7);
    if ((alpha0 | alpha1) == 0) return;
    if ((alpha0 & alpha1) == 255) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                         _mm_or_si128(_mm_packus_epi16(c, zero), opaqueAlpha));
        return;
    }
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xff), 0xff);
    a = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
    const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero);
    const __m128i o = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(d, _mm_sub_epi16(k256, a))), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_packus_epi16(o, zero), opaqueAlpha));
}
#endif
}  // namespace

void StretchBlend(const StretchSource& from, SDL_Surface* target, const SDL_Rect& dst,
                  const SDL_Rect& clip, StretchScratch& scratch) {
    SDL_Rect area;
    if (!SDL_IntersectRect(&dst, &clip, &area)) return;
    const SDL_Rect& src = from.rect;
    if (src.w <= 0 || src.h <= 0) return;
    // Column and row lookups: the two source pixels each target pixel's centre falls between,
    // and how far along (of 256). Coordinates in 1/65536 of a source pixel.
    auto axis = [](int from0, int fromLen, int to0, int toLen, int first, int count,
                   std::vector<std::int32_t>& index, std::vector<std::uint16_t>& weight) {
        index.resize(std::size_t(count) * 2);
        weight.resize(std::size_t(count));
        const std::int64_t step = (std::int64_t(fromLen) << 16) / toLen;
        const std::int64_t last = std::int64_t(fromLen - 1) << 16;
        for (int i = 0; i < count; ++i) {
            std::int64_t u = std::int64_t(first + i - to0) * step + step / 2 - 32768;
            u = std::clamp<std::int64_t>(u, 0, last);
            int i0 = int(u >> 16);
            index[std::size_t(i) * 2] = from0 + i0;
            index[std::size_t(i) * 2 + 1] = from0 + std::min(i0 + 1, fromLen - 1);
            weight[std::size_t(i)] = std::uint16_t((u & 0xffff) >> 8);
        }
    };
    axis(src.x, src.w, dst.x, dst.w, area.x, area.w, scratch.cols, scratch.colWeight);
    axis(src.y, src.h, dst.y, dst.h, area.y, area.h, scratch.rows, scratch.rowWeight);

    const Uint32 alphaMask = from.opaque ? 0xff000000u : 0;
    const Uint32 mod[4] = {Of256(from.r), Of256(from.g), Of256(from.b), Of256(from.alpha)};
    const bool modded = from.alpha != 255 || from.r != 255 || from.g != 255 || from.b != 255;
    const std::int32_t* cols = scratch.cols.data();
    const std::uint16_t* colWeight = scratch.colWeight.data();
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i modLanes = ModLanes(mod);
#endif
    for (int j = 0; j < area.h; ++j) {
        Uint32* out = TargetRow(target, area, j);
        const auto* row0 = reinterpret_cast<const Uint32*>(
            from.pixels + std::ptrdiff_t(scratch.rows[std::size_t(j) * 2]) * from.pitch);
        const auto* row1 = reinterpret_cast<const Uint32*>(
            from.pixels + std::ptrdiff_t(scratch.rows[std::size_t(j) * 2 + 1]) * from.pitch);
        const Uint32 fy = scratch.rowWeight[std::size_t(j)];
        int i = 0;
#ifdef __SSE2__
        // Two target pixels at a time, a channel in each 16-bit lane.
        const __m128i fyLanes = _mm_set1_epi16(short(fy));
        auto load2 = [](const Uint32* row, std::int32_t x) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x));
        };
        for (; i + 2 <= area.w; i += 2) {
            const std::int32_t a0 = cols[i * 2], b0 = cols[i * 2 + 1], a1 = cols[i * 2 + 2],
                               b1 = cols[i * 2 + 3];
            __m128i tl, tr, bl, br;
            if (b0 == a0 + 1 && b1 == a1 + 1) {  // neighbours: one load for both
                __m128i t = _mm_unpacklo_epi32(load2(row0, a0), load2(row0, a1));
                __m128i b = _mm_unpacklo_epi32(load2(row1, a0), load2(row1, a1));
                tl = _mm_unpacklo_epi8(t, zero);
                tr = _mm_unpackhi_epi8(t, zero);
                bl = _mm_unpacklo_epi8(b, zero);
                br = _mm_unpackhi_epi8(b, zero);
            } else {
                tl = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(row0[a1]), int(row0[a0])), zero);
                tr = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(row0[b1]), int(row0[b0])), zero);
                bl = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(row1[a1]), int(row1[a0])), zero);
                br = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(row1[b1]), int(row1[b0])), zero);
            }
            const short w0 = short(colWeight[i]), w1 = short(colWeight[i + 1]);
            const __m128i fx = _mm_set_epi16(w1, w1, w1, w1, w0, w0, w0, w0);
            MixTwo(tl, tr, bl, br, fx, fyLanes, alphaMask ? alphaLanes : zero, modded, modLanes,
                   out + i);
        }
#endif
        for (; i < area.w; ++i) {
            const std::int32_t x0 = cols[i * 2], x1 = cols[i * 2 + 1];
            StretchPixel(row0[x0], row0[x1], row1[x0], row1[x1], colWeight[i], fy, alphaMask, mod,
                         modded, out[i]);
        }
    }
}

void TurnBlend(const StretchSource& from, SDL_Surface* target, const SDL_FRect& dst,
               float degrees, Vec2 pivot, const SDL_Rect& clip) {
    const SDL_Rect& src = from.rect;
    if (src.w <= 0 || src.h <= 0 || !(dst.w > 0 && dst.h > 0)) return;
    const float turn = degrees * std::numbers::pi_v<float> / 180;
    const float cosA = std::cos(turn), sinA = std::sin(turn);
    // The turned rectangle's whole pixels, inside the clip.
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (Vec2 c : {Vec2{dst.x, dst.y}, Vec2{dst.x + dst.w, dst.y}, Vec2{dst.x, dst.y + dst.h},
                   Vec2{dst.x + dst.w, dst.y + dst.h}}) {
        const Vec2 p = RotateAbout(c, pivot, cosA, sinA);
        lo[0] = std::min(lo[0], p.x);
        lo[1] = std::min(lo[1], p.y);
        hi[0] = std::max(hi[0], p.x);
        hi[1] = std::max(hi[1], p.y);
    }
    auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    SDL_Rect box{whole(std::floor(lo[0])) - 1, whole(std::floor(lo[1])) - 1, 0, 0};
    box.w = whole(std::ceil(hi[0])) + 1 - box.x;
    box.h = whole(std::ceil(hi[1])) + 1 - box.y;
    SDL_Rect area;
    if (!SDL_IntersectRect(&box, &clip, &area)) return;
    // A target pixel's centre, turned back, lands at (u, v) in source pixels (whose centres are
    // at half pixels): along a row both move by fixed steps. In 1/65536 of a source pixel.
    const double kx = double(src.w) / dst.w, ky = double(src.h) / dst.h;
    auto source = [&](double x, double y, double& u, double& v) {
        const double dx = x - pivot.x, dy = y - pivot.y;
        const double bx = pivot.x + dx * cosA + dy * sinA - dst.x;
        const double by = pivot.y - dx * sinA + dy * cosA - dst.y;
        u = bx * kx - 0.5;
        v = by * ky - 0.5;
    };
    double u0, v0, u1, v1;
    source(area.x + 0.5, area.y + 0.5, u0, v0);
    source(area.x + 1.5, area.y + 0.5, u1, v1);
    const auto du = std::int64_t(std::llround((u1 - u0) * 65536)),
               dv = std::int64_t(std::llround((v1 - v0) * 65536));
    source(area.x + 0.5, area.y + 1.5, u1, v1);
    const auto duRow = std::int64_t(std::llround((u1 - u0) * 65536)),
               dvRow = std::int64_t(std::llround((v1 - v0) * 65536));
    const Uint32 opaqueOr = from.opaque ? 0xff000000u : 0;
    const Uint32 mod[4] = {Of256(from.r), Of256(from.g), Of256(from.b), Of256(from.alpha)};
    const bool modded = from.alpha != 255 || from.r != 255 || from.g != 255 || from.b != 255;
    // Outside the source is its edge's colour, clear, so that the edges fade smoothly.
    auto at = [&](std::int64_t x, std::int64_t y) -> Uint32 {
        const bool inside = x >= 0 && y >= 0 && x < src.w && y < src.h;
        x = std::clamp<std::int64_t>(x, 0, src.w - 1);
        y = std::clamp<std::int64_t>(y, 0, src.h - 1);
        const auto* row = reinterpret_cast<const Uint32*>(
            from.pixels + std::ptrdiff_t(src.y + y) * from.pitch);
        const Uint32 p = row[src.x + x] | opaqueOr;
        return inside ? p : p & 0x00ffffffu;
    };
    const std::int64_t uStart = std::llround(u0 * 65536), vStart = std::llround(v0 * 65536);
    const std::int64_t uEnd = std::int64_t(src.w) << 16, vEnd = std::int64_t(src.h) << 16;
    // The four source pixels around (u, v) and how far along; all clear outside the picture.
    struct Sample {
        Uint32 p[4];  // top left, top right, bottom left, bottom right
        Uint32 fx, fy;
    };
    // Inlined by force: a call per pixel costs more than the sampling (-Os builds keep it).
    auto sample = [&](std::int64_t u, std::int64_t v, Sample& s) __attribute__((always_inline)) {
        if (u <= -65536 || v <= -65536 || u >= uEnd || v >= vEnd) {
            s = Sample{{0, 0, 0, 0}, 0, 0};
            return;
        }
        const std::int64_t x = u >> 16, y = v >> 16;  // floor, also below zero
        s.fx = Uint32((u & 0xffff) >> 8);
        s.fy = Uint32((v & 0xffff) >> 8);
        if (x >= 0 && y >= 0 && x + 1 < src.w && y + 1 < src.h) {  // inside: no edge
            const auto* r0 =
                reinterpret_cast<const Uint32*>(from.pixels + std::ptrdiff_t(src.y + y) * from.pitch) +
                src.x + x;
            const auto* r1 =
                reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(r0) + from.pitch);
            s.p[0] = r0[0] | opaqueOr;
            s.p[1] = r0[1] | opaqueOr;
            s.p[2] = r1[0] | opaqueOr;
            s.p[3] = r1[1] | opaqueOr;
        } else {
            s.p[0] = at(x, y);
            s.p[1] = at(x + 1, y);
            s.p[2] = at(x, y + 1);
            s.p[3] = at(x + 1, y + 1);
        }
    };
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i modLanes = ModLanes(mod);
#endif
    for (int j = 0; j < area.h; ++j) {
        Uint32* out = TargetRow(target, area, j);
        std::int64_t u = uStart + duRow * j, v = vStart + dvRow * j;
        int i = 0;
#ifdef __SSE2__
        // Two target pixels at a time, a channel in each 16-bit lane, as StretchBlend's.
        for (; i + 2 <= area.w; i += 2, u += 2 * du, v += 2 * dv) {
            Sample a, b;
            sample(u, v, a);
            sample(u + du, v + dv, b);
            if (((a.p[0] | a.p[1] | a.p[2] | a.p[3] | b.p[0] | b.p[1] | b.p[2] | b.p[3]) >> 24) ==
                0)
                continue;  // all clear
            auto pair = [&](int k) {
                return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(b.p[k]), int(a.p[k])), zero);
            };
            const __m128i tl = pair(0), tr = pair(1), bl = pair(2), br = pair(3);
            const __m128i fx = _mm_set_epi16(short(b.fx), short(b.fx), short(b.fx), short(b.fx),
                                             short(a.fx), short(a.fx), short(a.fx), short(a.fx));
            const __m128i fy = _mm_set_epi16(short(b.fy), short(b.fy), short(b.fy), short(b.fy),
                                             short(a.fy), short(a.fy), short(a.fy), short(a.fy));
            MixTwo(tl, tr, bl, br, fx, fy, zero, modded, modLanes, out + i);
        }
#endif
        for (; i < area.w; ++i, u += du, v += dv) {
            Sample a;
            sample(u, v, a);
            if (((a.p[0] | a.p[1] | a.p[2] | a.p[3]) >> 24) == 0) continue;  // all clear
            StretchPixel(a.p[0], a.p[1], a.p[2], a.p[3], a.fx, a.fy, 0, mod, modded, out[i]);
        }
    }
}

// Matches whole words in lower case. An unknown word gives no value, which lets Create report a
// misspelling instead of taking it for "auto".
std::optional<Backend> ParseBackend(std::string_view word) {
    if (word == "auto") return Backend::Auto;
    if (word == "software") return Backend::Software;
    if (word == "gpu") return Backend::Gpu;
    return std::nullopt;
}

// Gives the same words that ParseBackend reads.
const char* BackendName(Backend backend) {
    switch (backend) {
        case Backend::Software:
            return "software";
        case Backend::Gpu:
            return "gpu";
        case Backend::Auto:
            break;
    }
    return "auto";
}

// The caller's choice comes first, then the environment's, then the render node. Auto counts as no
// choice at either step: asked Auto with an environment of Software gives Software even with a
// node present.
Backend ChooseBackend(Backend asked, std::optional<Backend> environment, bool gpuRenderNode) {
    if (asked != Backend::Auto) return asked;
    if (environment && *environment != Backend::Auto) return *environment;
    return gpuRenderNode ? Backend::Gpu : Backend::Software;
}

// Looks for the names anywhere in the string, whatever their case. An empty string, as
// GlRendererName gives when it cannot ask, is not a CPU renderer, so the GPU choice stands.
bool IsCpuGl(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // The cast matters: std::tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

bool HasGpuRenderNode() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    std::error_code ec;
    // With the error code a missing directory does not throw: the loop then has nothing to go
    // through and the answer is false.
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().starts_with("renderD")) return true;
    return false;
#else
    // No node is looked for here, so an automatic choice goes to the GPU.
    return true;
#endif
}

struct Renderer::Impl {
    RendererOptions options;
    bool videoInit = false;
    Backend drawing = Backend::Software;
    SDL_Window* window = nullptr;
    SurfacePtr target;  // off-screen only
    SDL_Renderer* sdl = nullptr;
    RenderStats stats;
    std::unique_ptr<PictureCache> pictures;
    std::unique_ptr<TextCache> texts;
    SurfacePtr readback;  // the last frame read back from a window
    // Where the window was before it went full-screen, and whether it covers the screen itself.
    struct Windowed {
        int x = 0, y = 0, w = 0, h = 0;
        bool covering = false;
    } windowed;
    std::vector<std::uint32_t> order;
    bool software = false;  // SDL's software renderer, window or off-screen
    SDL_Rect clip{};        // what the drawing is clipped to now
    StretchScratch scratch;
    // Per item of the frame on screen, and of this one: the window pixels it may touch.
    std::vector<SDL_Rect> shownBounds, bounds;
    std::vector<SDL_Rect> damage;  // where this frame differs from the one on screen
    bool drawOnlyChanges = true;
    bool redrawAll = true;           // nothing on screen to keep
    unsigned long pictureChanges = 0;  // the caches' counts when the screen was drawn
    unsigned long textChanges = 0;
    Viewport shownViewport;
    SDL_Surface* Pixels();  // what the software renderer draws into
    void SetClip(const SDL_Rect* r);
    // Calls blend(source, target) with a streaming texture's pixels as the source, when the
    // software renderer draws into pixels of a format the own copies read; false elsewhere.
    template <class Blend>
    bool BlendFrom(SDL_Texture* t, const SDL_Rect& src, Uint8 alpha, SDL_Color tint, Blend&& blend);
    bool Stretch(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, Uint8 alpha,
                 SDL_Color tint);
    bool DrawPacked(const PackedPixels& packed, const SDL_Rect& src, int x, int y, Uint8 alpha,
                    SDL_Color tint);
    // A turned copy in software: SDL's turns the whole texture into a new one on every draw.
    bool Turn(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, float angle, Vec2 pivot,
              Uint8 alpha, SDL_Color tint);

    ~Impl() {
        // Textures go before their renderer.
        readback.reset();
        pictures.reset();
        texts.reset();
        // The renderer goes before its window, and both before the video subsystem. The off-screen
        // target is a member, freed after this body, so it outlives the renderer that draws into
        // it.
        CloseWindow();
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool OpenWindow(const RendererOptions& options, int w, int h, Backend backend);
    void MakeCaches() {
        pictures =
            std::make_unique<PictureCache>(sdl, options.pictureCacheBytes, stats,
                                           options.draftFirstPictures, options.packedPictures,
                                           options.pictureWorkers);
        texts = std::make_unique<TextCache>(sdl, options.textCacheBytes, stats);
    }
    void CloseWindow() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        sdl = nullptr;
        window = nullptr;
    }

    // Draws the item where it meets the clip; the window pixels it may touch either way.
    SDL_Rect DrawOne(const DrawItem& item, const Viewport& space);
    SDL_Rect Bounds(const DrawItem& item, const Viewport& space);
    // Whether the item, drawn first, covers every pixel of the region (an opaque background at
    // its own size): what is under it need not be cleared.
    bool Covers(const DrawItem& item, const Viewport& space, const SDL_Rect& region);
    // The caches' bookkeeping of an item on screen that is not drawn again this frame: its
    // picture or text counts as drawn.
    void Shown(const DrawItem& item, const Viewport& space, const SDL_Rect& bounds);
    // A text item's texture (null when it shows nothing) and where it lies, unturned.
    const Texture* PlaceText(const DrawItem& item, float scale, Vec2 topLeft, Vec2 size,
                             SDL_Rect& at);
    void DrawPicture(const DrawItem& item, float scale, Vec2 topLeft, Vec2 size, Vec2 pivot,
                     Uint8 alpha);
    void DrawRadial(SDL_Texture* tex, const DrawItem& item, Vec2 topLeft, Vec2 size, Vec2 pivot,
                    Uint8 alpha);
    void DrawRect(const DrawItem& item, Vec2 topLeft, Vec2 size, Vec2 pivot, Uint8 alpha);
    void DrawText(const DrawItem& item, float scale, Vec2 topLeft, Vec2 size, Vec2 pivot,
                  Uint8 alpha);
};

bool Renderer::Impl::OpenWindow(const RendererOptions& options, int w, int h, Backend backend) {
    // A desktop window opens as a window and then goes full-screen (Renderer::Create), which
    // checks that it did.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The page's canvas is made for WebGL at once (not remade when the renderer asks for GL),
    // and without a depth buffer, which flat drawing never reads: less for the browser to make
    // before the first frame.
    flags |= SDL_WINDOW_OPENGL;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // Without WebGL the page's pixels are the window's framebuffer, one for each CSS pixel: a
    // canvas of device pixels would show that framebuffer in its top-left corner only. (Drawing
    // every device pixel on the CPU would cost a phone several times the work each frame.)
    if (backend == Backend::Software) flags &= ~(SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
#endif
    if (backend == Backend::Software) {
        // The window's pixels go straight to the window, not through a GL texture (which
        // would load the GL driver this path is there to avoid).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              w, h, flags);
    if (!window) return false;
    if (backend == Backend::Software) {
        sdl = SDL_CreateRenderer(window, DriverIndex("software"), 0);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    } else {
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    drawing = backend;
    return sdl != nullptr;
}

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options) {
    auto impl = std::make_unique<Impl>();
    int w = std::max(options.width, 1), h = std::max(options.height, 1);
    if (options.offscreen) {
        // Opaque like a window's pixels (no alpha left below 255 by blending), and in the
        // layout of a desktop window, so both draw alike.
        impl->target.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
        if (impl->target) impl->sdl = SDL_CreateSoftwareRenderer(impl->target.get());
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        impl->videoInit = true;
        const char* word = std::getenv("SW_RENDERER");
        std::optional<Backend> environment = word ? ParseBackend(word) : std::nullopt;
        if (word && !environment)
            LogError("Renderer", "Create",
                     fmt::format("SW_RENDERER={} is none of auto, software, gpu; choosing as for "
                                 "auto",
                                 word));
        // Nothing asked for: the render node decides.
        const bool byNode = ChooseBackend(options.backend, environment, true) !=
                            ChooseBackend(options.backend, environment, false);
        Backend backend = ChooseBackend(options.backend, environment, HasGpuRenderNode());
        bool ok = impl->OpenWindow(options, w, h, backend);
        if (ok && backend == Backend::Gpu && byNode) {
            // Chosen for a render node, not asked for: a GL that turns out to draw on the CPU
            // gives way to the software renderer.
            std::string gl = GlRendererName();
            if (IsCpuGl(gl)) {
                Logf("Renderer: GL here draws on the CPU ({}); drawing in software", gl);
                impl->CloseWindow();
                backend = Backend::Software;
                ok = impl->OpenWindow(options, w, h, backend);
            }
        }
        if (!ok) {
            // Whichever is missing, the other may still draw (a video driver with no window
            // pixels of its own, a machine with no GPU renderer).
            Backend other = backend == Backend::Gpu ? Backend::Software : Backend::Gpu;
            LogError("Renderer", "Create",
                     fmt::format("no {} renderer ({}); drawing with {}", BackendName(backend),
                                 SDL_GetError(), BackendName(other)));
            impl->CloseWindow();
            impl->OpenWindow(options, w, h, other);
        }
    }
    if (!impl->sdl) {
        LogError("Renderer", "Create",
                 fmt::format("no {}: {}", options.offscreen ? "off-screen target" : "window",
                             SDL_GetError()));
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->sdl, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    impl->software =
        SDL_GetRendererInfo(impl->sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    impl->options = options;
    impl->MakeCaches();
    impl->drawOnlyChanges = options.drawOnlyChanges;
    std::unique_ptr<Renderer> r(new Renderer(std::move(impl)));
#ifdef __EMSCRIPTEN__
    r->fullscreen_ = options.fullscreen && !options.offscreen;
#else
    if (options.fullscreen && !options.offscreen) r->SetFullscreen(true);
#endif
    r->BeginFrame();
    return r;
}

bool Renderer::RemakeDrawing() {
    Impl& d = *impl_;
    if (!d.window) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(d.window, &w, &h);
    const Backend backend = d.drawing;
    // Textures go before their renderer; what they showed is made again as it is drawn, from the
    // pictures' files and the texts.
    d.readback.reset();
    d.pictures.reset();
    d.texts.reset();
    d.CloseWindow();
    RendererOptions o = d.options;
    o.fullscreen = fullscreen_;
    const bool ok = d.OpenWindow(o, std::max(w, 1), std::max(h, 1), backend);
    if (!ok) {
        LogError("Renderer", "RemakeDrawing", fmt::format("no window again: {}", SDL_GetError()));
        d.CloseWindow();
        d.OpenWindow(o, std::max(w, 1), std::max(h, 1), Backend::Software);
    }
    if (!d.sdl) {
        // Nothing to show on: the game goes on (and keeps its saves) drawing off-screen.
        d.CloseWindow();
        d.target.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                                      SDL_PIXELFORMAT_RGB888));
        if (d.target) d.sdl = SDL_CreateSoftwareRenderer(d.target.get());
        if (!d.sdl) {
            LogError("Renderer", "RemakeDrawing", fmt::format("no target: {}", SDL_GetError()));
            std::abort();  // nothing left to draw with: no frame can be made
        }
    }
    SDL_SetRenderDrawBlendMode(d.sdl, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    d.software =
        SDL_GetRendererInfo(d.sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    d.MakeCaches();
    d.redrawAll = true;  // a new window holds nothing of the last frame
    Logf("Renderer: drawing made again ({})", BackendName(d.drawing));
    return ok;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here and not in the header because destroying the pointer needs Impl's full
// definition.
Renderer::~Renderer() = default;

void Renderer::BeginFrame() {
    count_ = 0;
    impl_->readback.reset();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->sdl, &w, &h);
    viewport_ = Viewport::Fit(w, h);
    impl_->pictures->SetScale(viewport_.scale);
    if (impl_->pictures->HasWorkers())
        impl_->pictures->Collect();
    else
        impl_->pictures->Slice(kPictureSliceMs);
    impl_->pictures->Mark();
    impl_->texts->Mark();
}

void Renderer::PreparePictures(const std::vector<Sprite>& pictures) {
    impl_->pictures->SetScale(viewport_.scale);
    impl_->pictures->Prepare(pictures);
}
void Renderer::EnterPictures(const std::vector<Sprite>& pictures) {
    impl_->pictures->SetScale(viewport_.scale);
    impl_->pictures->Enter(pictures);
    impl_->texts->Enter();
}
std::size_t Renderer::PicturesUnderWay() const {
    return impl_->pictures->PendingCount();
}
bool Renderer::PicturesMade() {
    return impl_->pictures->AllMade();
}
void Renderer::HurryPictures() {
    impl_->pictures->Hurry();
}

// Slots below count_ are in use; those above it are left from fuller frames and are reset before
// reuse. The list therefore grows to the largest frame seen and then stops allocating slots.
DrawItem& Renderer::Add() {
    if (count_ == items_.size()) {
        ++count_;
        return items_.emplace_back();
    }
    DrawItem& d = items_[count_++];
    // Resetting the item would throw away its string's memory, so the string is moved out, emptied
    // and put back with its capacity.
    std::string text = std::move(d.text);
    text.clear();
    d = DrawItem{};
    d.text = std::move(text);
    return d;
}
void Renderer::Submit(const DrawItem& item) {
    Add() = item;
}
void Renderer::Submit(DrawItem&& item) {
    Add() = std::move(item);
}

namespace {
// Window pixels: the reference screen's items at scale 1, unshifted.
Viewport ScreenSpace(Viewport v) {
    v.scale = 1;
    v.offset = {};
    return v;
}
int Area(const SDL_Rect& r) {
    return r.w * r.h;
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}
// Adds a rectangle to a few of them, merging those that meet; past kMostParts the two whose
// union wastes least become one.
void AddDamage(std::vector<SDL_Rect>& parts, SDL_Rect r, const SDL_Rect& window) {
    constexpr std::size_t kMostParts = 4;
    if (!SDL_IntersectRect(&r, &window, &r)) return;
    for (std::size_t i = 0; i < parts.size();) {
        if (SDL_HasIntersection(&parts[i], &r)) {
            r = Union(r, parts[i]);
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;  // the union may meet those already passed
        } else {
            ++i;
        }
    }
    parts.push_back(r);
    while (parts.size() > kMostParts) {
        std::size_t bi = 0, bj = 1;
        long best = -1;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                long waste = long(Area(Union(parts[i], parts[j]))) - Area(parts[i]) -
                             Area(parts[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        parts[bi] = Union(parts[bi], parts[bj]);
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}
}  // namespace

void Renderer::EndFrame() {
    ++presented_;
    Impl& m = *impl_;
    bool whole = true;
    const Viewport screen = ScreenSpace(viewport_);
    auto shown = [&] {
        for (std::size_t i = 0; i < count_; ++i)
            m.Shown(items_[i], items_[i].screenSpace ? screen : viewport_, m.bounds[i]);
    };
    if (!Changed(whole)) {
        ++m.stats.framesUnchanged;  // what is on screen is this frame already
        shown();
        return;
    }
    if (whole) {
        Draw(items_, count_, true);
        SDL_RenderPresent(m.sdl);
    } else {
        DrawDamage(items_, count_);
        ++m.stats.framesInPart;
    }
    // What the caches change from here on (the bookkeeping below may make a picture or a text
    // again) is not on screen yet: the next frame sees it.
    m.pictureChanges = m.pictures->Changes();
    m.textChanges = m.texts->Changes();
    if (!whole) shown();
    std::swap(items_, shown_);
    shownCount_ = count_;
    m.shownBounds.swap(m.bounds);
    m.shownViewport = viewport_;
    m.redrawAll = false;
}

void Renderer::Invalidate() {
    impl_->redrawAll = true;
}

bool Renderer::Changed(bool& whole) {
    Impl& m = *impl_;
    whole = true;
    m.bounds.resize(count_);
    if (!m.drawOnlyChanges || m.redrawAll || count_ != shownCount_ ||
        !(viewport_ == m.shownViewport) || m.pictures->Changes() != m.pictureChanges ||
        m.texts->Changes() != m.textChanges)
        return true;
    // A GPU renderer's back buffer holds nothing after presenting: any change is drawn whole.
    const bool inPart = m.software;
    const SDL_Rect window{0, 0, viewport_.windowWidth, viewport_.windowHeight};
    const Viewport screen = ScreenSpace(viewport_);
    m.damage.clear();
    bool changed = false;
    for (std::size_t i = 0; i < count_; ++i) {
        if (items_[i] == shown_[i]) {
            m.bounds[i] = m.shownBounds[i];
            continue;
        }
        changed = true;
        if (!inPart) return true;
        const DrawItem& item = items_[i];
        m.bounds[i] = m.Bounds(item, item.screenSpace ? screen : viewport_);
        AddDamage(m.damage, m.shownBounds[i], window);
        AddDamage(m.damage, m.bounds[i], window);
    }
    // What changed is not to be seen, then or now: the screen is this frame already.
    if (!changed || m.damage.empty()) return false;
    long area = 0;
    for (const SDL_Rect& r : m.damage) area += Area(r);
    whole = area * 4 > long(Area(window)) * 3;
    return true;
}

namespace {
// Scene first, then screen-space items; by layer within each, stable for submission order.
void SortForDrawing(const std::vector<DrawItem>& items, std::size_t count,
                    std::vector<std::uint32_t>& order) {
    order.resize(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const DrawItem &x = items[a], &y = items[b];
        if (x.screenSpace != y.screenSpace) return y.screenSpace;
        return x.layer < y.layer;
    });
}
}  // namespace

void Renderer::Draw(const std::vector<DrawItem>& items, std::size_t count, bool keepBounds) {
    SDL_Renderer* sdl = impl_->sdl;
    auto& order = impl_->order;
    SortForDrawing(items, count, order);
    PixelRect content = viewport_.Content();
    SDL_Rect clip{content.x, content.y, content.w, content.h};
    // Black, unless the first thing drawn covers it all (a background without bars beside it).
    const SDL_Rect window{0, 0, viewport_.windowWidth, viewport_.windowHeight};
    impl_->SetClip(nullptr);
    if (!(SDL_RectEquals(&clip, &window) && count > 0 && !items[order[0]].screenSpace &&
          impl_->Covers(items[order[0]], viewport_, clip))) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
    }

    impl_->SetClip(&clip);  // the bars stay black
    const Viewport screen = ScreenSpace(viewport_);
    bool inScreenSpace = false;
    for (std::uint32_t i : order) {
        const DrawItem& item = items[i];
        if (item.screenSpace && !inScreenSpace) {
            impl_->SetClip(nullptr);
            inScreenSpace = true;
        }
        const SDL_Rect b = impl_->DrawOne(item, item.screenSpace ? screen : viewport_);
        if (keepBounds) impl_->bounds[i] = b;
    }
}

void Renderer::DrawDamage(const std::vector<DrawItem>& items, std::size_t count) {
    Impl& m = *impl_;
    auto& order = m.order;
    SortForDrawing(items, count, order);
    const PixelRect c = viewport_.Content();
    const SDL_Rect content{c.x, c.y, c.w, c.h};
    const Viewport screen = ScreenSpace(viewport_);
    for (const SDL_Rect& part : m.damage) {
        // As Draw does, inside this rectangle only: black, then every item that meets it.
        m.SetClip(&part);
        SDL_Rect scene{};
        const bool sceneHere = SDL_IntersectRect(&part, &content, &scene);
        if (!(sceneHere && SDL_RectEquals(&scene, &part) && count > 0 &&
              !items[order[0]].screenSpace && m.Covers(items[order[0]], viewport_, part))) {
            SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m.sdl, 0, 0, 0, 255);
            SDL_RenderFillRect(m.sdl, &part);
        }
        if (sceneHere) m.SetClip(&scene);
        bool inScreenSpace = false;
        for (std::uint32_t i : order) {
            const DrawItem& item = items[i];
            if (item.screenSpace && !inScreenSpace) {
                m.SetClip(&part);
                inScreenSpace = true;
            }
            if ((!item.screenSpace && !sceneHere) || !SDL_HasIntersection(&m.bounds[i], &m.clip))
                continue;
            m.DrawOne(item, item.screenSpace ? screen : viewport_);
        }
    }
    m.SetClip(nullptr);
    SDL_RenderFlush(m.sdl);
    if (m.window)
        SDL_UpdateWindowSurfaceRects(m.window, m.damage.data(), static_cast<int>(m.damage.size()));
}

// Asked for anew at each draw because SDL replaces a window's surface when the window is resized.
// The surface is not the caller's to free.
SDL_Surface* Renderer::Impl::Pixels() {
    return target ? target.get() : SDL_GetWindowSurface(window);
}

// The one place to change the clip: it keeps SDL's copy and the one for direct drawing in step.
// Null means the whole output.
void Renderer::Impl::SetClip(const SDL_Rect* r) {
    SDL_RenderSetClipRect(sdl, r);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    SDL_Rect all{0, 0, w, h};
    // A rectangle that misses the output must leave an empty clip, so that nothing is drawn,
    // rather than fall back to the whole output.
    if (!r || !SDL_IntersectRect(r, &all, &clip)) clip = r ? SDL_Rect{} : all;
}

template <class Blend>
bool Renderer::Impl::BlendFrom(SDL_Texture* t, const SDL_Rect& src, Uint8 alpha, SDL_Color tint,
                               Blend&& blend) {
    if (!software) return false;
    SDL_Surface* out = Pixels();
    Uint32 format = 0;
    if (!out || SDL_MUSTLOCK(out) || SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr) != 0)
        return false;
    const Uint32 outFormat = out->format->format;
    if ((outFormat != SDL_PIXELFORMAT_RGB888 && outFormat != SDL_PIXELFORMAT_ARGB8888) ||
        (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888))
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;  // not streaming
    SDL_RenderFlush(sdl);  // what was drawn before lies under this
    const StretchSource from{static_cast<const Uint8*>(pixels),
                             pitch,
                             src,
                             format == SDL_PIXELFORMAT_RGB888,
                             alpha,
                             tint.r,
                             tint.g,
                             tint.b};
    blend(from, out);
    SDL_UnlockTexture(t);
    return true;
}

// A scaled, unturned picture in software: SDL's own scaled copies blend pixel by pixel through
// temporary images, several times slower than this. False where it does not apply.
bool Renderer::Impl::Stretch(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, Uint8 alpha,
                             SDL_Color tint) {
    return BlendFrom(t, src, alpha, tint, [&](const StretchSource& from, SDL_Surface* out) {
        StretchBlend(from, out, dst, clip, scratch);
    });
}

bool Renderer::Impl::Turn(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, float angle,
                          Vec2 pivot, Uint8 alpha, SDL_Color tint) {
    return BlendFrom(t, src, alpha, tint, [&](const StretchSource& from, SDL_Surface* out) {
        TurnBlend(from, out, {float(dst.x), float(dst.y), float(dst.w), float(dst.h)}, angle,
                  pivot, clip);
    });
}

// A packed picture at its own size in software, laid straight from its runs. False where it does
// not apply.
bool Renderer::Impl::DrawPacked(const PackedPixels& packed, const SDL_Rect& src, int x, int y,
                                Uint8 alpha, SDL_Color tint) {
    // Each false return comes before a pixel is written, so DrawPicture can go on to a texture
    // without drawing twice.
    if (!software) return false;
    SDL_Surface* out = Pixels();
    if (!out || SDL_MUSTLOCK(out)) return false;
    const Uint32 outFormat = out->format->format;
    if (outFormat != SDL_PIXELFORMAT_RGB888 && outFormat != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_RenderFlush(sdl);  // what was drawn before lies under this
    BlendPacked(packed, {src, x, y, alpha, tint.r, tint.g, tint.b}, out, clip);
    return true;
}

namespace {
// The whole window pixels a rectangle turned about `pivot` may touch, `margin` more each way.
SDL_Rect Around(Vec2 topLeft, Vec2 size, Vec2 pivot, float rotation, int margin) {
    Vec2 lo = topLeft, hi = topLeft + size;
    if (rotation != 0) {
        const float a = rotation * std::numbers::pi_v<float> / 180;
        const float cosA = std::cos(a), sinA = std::sin(a);
        lo = hi = RotateAbout(topLeft, pivot, cosA, sinA);
        for (Vec2 corner : {Vec2{topLeft.x + size.x, topLeft.y}, topLeft + size,
                            Vec2{topLeft.x, topLeft.y + size.y}}) {
            const Vec2 p = RotateAbout(corner, pivot, cosA, sinA);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    // Far outside any window, a rectangle is clamped (no overflow in the ints).
    auto px = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    const int x0 = px(std::floor(lo.x)) - margin, y0 = px(std::floor(lo.y)) - margin;
    const int x1 = px(std::ceil(hi.x)) + margin, y1 = px(std::ceil(hi.y)) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

SDL_Rect Renderer::Impl::Bounds(const DrawItem& item, const Viewport& space) {
    Uint8 alpha = Byte(item.color.a * item.opacity);
    Vec2 size = item.size * space.scale;
    if (alpha == 0 || !(size.x > 0 && size.y > 0)) return {};
    if (item.kind == DrawKind::Picture && !item.picture) return {};
    Vec2 pivot = space.ToWindow(item.position);
    Vec2 topLeft = pivot - Vec2{item.pivot.x * size.x, item.pivot.y * size.y};
    if (item.kind == DrawKind::Text) {
        SDL_Rect at{};
        if (!PlaceText(item, space.scale, topLeft, size, at)) return {};
        return Around({float(at.x), float(at.y)}, {float(at.w), float(at.h)}, pivot,
                      item.rotation, 2);
    }
    // Rounding, and a picture drawn at its raster's size (kOwnSizeSlack), reach a little past.
    const int margin = 4 + std::max(kOwnSizeSlack, Round(kOwnSizeSlack * space.scale));
    return Around(topLeft, size, pivot, item.rotation, margin);
}

void Renderer::Impl::Shown(const DrawItem& item, const Viewport& space, const SDL_Rect& bounds) {
    const SDL_Rect window{0, 0, space.windowWidth, space.windowHeight};
    if (!SDL_HasIntersection(&bounds, &window)) return;
    const Vec2 size = item.size * space.scale;
    if (item.kind == DrawKind::Picture && item.picture) {
        const int w = std::max(Round(size.x), 1), h = std::max(Round(size.y), 1);
        if (PictureCache::Held* held = pictures->Get(*item.picture, w, h)) {
            // As DrawPicture decides: laid from the runs unless scaled, turned or swept.
            const int slack = std::max(kOwnSizeSlack, Round(kOwnSizeSlack * space.scale));
            const bool textured = !held->IsPacked() || item.rotation != 0 ||
                                  item.fill == FillMethod::Radial360 ||
                                  std::abs(w - held->w) > slack || std::abs(h - held->h) > slack;
            pictures->Shown(*held, textured);
        }
    } else if (item.kind == DrawKind::Text) {
        const Vec2 pivot = space.ToWindow(item.position);
        SDL_Rect at{};
        PlaceText(item, space.scale, pivot - Vec2{item.pivot.x * size.x, item.pivot.y * size.y},
                  size, at);
    }
}

SDL_Rect Renderer::Impl::DrawOne(const DrawItem& item, const Viewport& space) {
    // What lies wholly outside what is drawn (a panel waiting beside the screen) is neither
    // drawn nor made.
    const SDL_Rect bounds = Bounds(item, space);
    if (!SDL_HasIntersection(&bounds, &clip)) return bounds;
    Uint8 alpha = Byte(item.color.a * item.opacity);
    Vec2 size = item.size * space.scale;
    Vec2 pivot = space.ToWindow(item.position);
    Vec2 topLeft = pivot - Vec2{item.pivot.x * size.x, item.pivot.y * size.y};
    switch (item.kind) {
        case DrawKind::Picture:
            DrawPicture(item, space.scale, topLeft, size, pivot, alpha);
            break;
        case DrawKind::Rect:
            DrawRect(item, topLeft, size, pivot, alpha);
            break;
        case DrawKind::Text:
            DrawText(item, space.scale, topLeft, size, pivot, alpha);
            break;
    }
    return bounds;
}

namespace {
// What of a raster of heldW x heldH an unswept picture item takes, and where it lands: its fill,
// and within a hair of the raster's size (a dimming picture sized a little past the screen to
// cover its edges, a rounding) the raster's own size, centred where it was, rather than a stretch
// every frame for a difference nobody sees. False when it shows nothing.
bool PictureRects(const DrawItem& item, float scale, Vec2 topLeft, Vec2 size, int heldW,
                  int heldH, SDL_Rect& src, SDL_Rect& dst) {
    const int w = std::max(Round(size.x), 1), h = std::max(Round(size.y), 1);
    const float amount = std::clamp(item.fillAmount, 0.f, 1.f);
    src = {0, 0, heldW, heldH};
    dst = {Round(topLeft.x), Round(topLeft.y), w, h};
    if (item.fill == FillMethod::Horizontal) {
        src.w = Round(heldW * amount);
        dst.w = Round(w * amount);
        if (item.fillOrigin == 1) {
            src.x = heldW - src.w;
            dst.x += w - dst.w;
        }
    } else if (item.fill == FillMethod::Vertical) {
        src.h = Round(heldH * amount);
        dst.h = Round(h * amount);
        if (item.fillOrigin != 1) {  // from the bottom
            src.y = heldH - src.h;
            dst.y += h - dst.h;
        }
    }
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return false;
    const int slack = std::max(kOwnSizeSlack, Round(kOwnSizeSlack * scale));
    if (item.rotation == 0 && std::abs(dst.w - src.w) <= slack &&
        std::abs(dst.h - src.h) <= slack) {
        dst.x += (dst.w - src.w) / 2;
        dst.y += (dst.h - src.h) / 2;
        dst.w = src.w;
        dst.h = src.h;
    }
    return true;
}
}  // namespace

bool Renderer::Impl::Covers(const DrawItem& item, const Viewport& space, const SDL_Rect& region) {
    if (!software || item.kind != DrawKind::Picture || !item.picture || item.rotation != 0 ||
        item.fill != FillMethod::None || Byte(item.color.a * item.opacity) != 255)
        return false;
    const Vec2 size = item.size * space.scale;
    const int w = std::max(Round(size.x), 1), h = std::max(Round(size.y), 1);
    const PictureCache::Held* held = pictures->Peek(*item.picture, w, h);
    if (!held || !held->IsPacked() || !held->packed.opaque) return false;
    const Vec2 topLeft =
        space.ToWindow(item.position) - Vec2{item.pivot.x * size.x, item.pivot.y * size.y};
    SDL_Rect src{}, dst{}, inside{};
    return PictureRects(item, space.scale, topLeft, size, held->w, held->h, src, dst) &&
           src.w == dst.w && src.h == dst.h && SDL_IntersectRect(&dst, &region, &inside) &&
           SDL_RectEquals(&inside, &region);
}

void Renderer::Impl::DrawPicture(const DrawItem& item, float scale, Vec2 topLeft, Vec2 size,
                                 Vec2 pivot, Uint8 alpha) {
    if (!item.picture) return;
    int w = std::max(Round(size.x), 1), h = std::max(Round(size.y), 1);
    PictureCache::Held* held = pictures->Get(*item.picture, w, h);
    auto placeholder = [&] {
        // A picture that cannot be loaded shows where it should be, in a colour no art uses.
        DrawItem stand = item;
        stand.color = {1, 0, 1, 1};
        DrawRect(stand, topLeft, size, pivot, alpha);
    };
    if (!held) return placeholder();
    const SDL_Color tint{Byte(item.color.r), Byte(item.color.g), Byte(item.color.b), 255};
    // Only now, and only when needed: a packed picture drawn at its own size has none.
    auto texture = [&]() -> SDL_Texture* {
        SDL_Texture* t = pictures->TextureOf(*item.picture, *held);
        if (!t) return nullptr;  // let go of after its error line
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, alpha);
        // A picture with no transparent pixel, not faded, covers what is under it.
        Uint32 format = 0;
        SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
        SDL_SetTextureBlendMode(t, alpha == 255 && !SDL_ISPIXELFORMAT_ALPHA(format)
                                       ? SDL_BLENDMODE_NONE
                                       : SDL_BLENDMODE_BLEND);
        return t;
    };

    if (item.fill == FillMethod::Radial360) {
        if (SDL_Texture* t = texture())
            DrawRadial(t, item, {float(Round(topLeft.x)), float(Round(topLeft.y))},
                       {float(w), float(h)}, pivot, alpha);
        else
            placeholder();
        return;
    }
    SDL_Rect src{}, dst{};
    if (!PictureRects(item, scale, topLeft, size, held->w, held->h, src, dst)) return;
    const bool ownSize = src.w == dst.w && src.h == dst.h;
    if (item.rotation == 0 && ownSize && held->IsPacked() &&
        DrawPacked(held->packed, src, dst.x, dst.y, alpha, tint))
        return;
    SDL_Texture* t = texture();
    if (!t) return placeholder();
    if (item.rotation == 0 && !ownSize && Stretch(t, src, dst, alpha, tint)) return;
    if (item.rotation != 0 && Turn(t, src, dst, item.rotation, pivot, alpha, tint)) return;
    Copy(sdl, t, src, dst, item.rotation, pivot);
}

// Draws the swept part as triangles that share the picture's centre, one for each stretch between
// neighbouring outline points.
void Renderer::Impl::DrawRadial(SDL_Texture* tex, const DrawItem& item, Vec2 topLeft, Vec2 size,
                                Vec2 pivot, Uint8 alpha) {
    float amount = std::clamp(item.fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    float a = item.rotation * std::numbers::pi_v<float> / 180;
    float cosA = std::cos(a), sinA = std::sin(a);
    SDL_Color colour{Byte(item.color.r), Byte(item.color.g), Byte(item.color.b), alpha};
    auto vertex = [&](Vec2 uv) {
        // The same point in the unit square serves as place and as texture coordinate, so the art
        // stays still while the sweep uncovers it. Rotation comes last, about the item's pivot.
        Vec2 p = RotateAbout(topLeft + Vec2{uv.x * size.x, uv.y * size.y}, pivot, cosA, sinA);
        return SDL_Vertex{{p.x, p.y}, colour, {uv.x, uv.y}};
    };
    // The origin counts quarter turns clockwise: 0 starts at the top, 1 at the right, 2 at the
    // bottom, 3 at the left. Values outside are clamped.
    std::vector<Vec2> outline = RadialOutline(float(std::clamp(item.fillOrigin, 0, 3)) / 4, amount);
    std::vector<SDL_Vertex> verts;
    // An outline always has its start and end, so the subtraction cannot go below one. A quarter
    // from the top passes one corner: three points, two triangles, six vertices.
    verts.reserve((outline.size() - 1) * 3);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        verts.push_back(vertex({0.5f, 0.5f}));
        verts.push_back(vertex(outline[i]));
        verts.push_back(vertex(outline[i + 1]));
    }
    // The vertex colour carries the tint here.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    // DrawPicture has already set the fade on the texture, and the vertices carry it too. Left in
    // place it would count twice, turning 128 of 255 into about a quarter.
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(sdl, tex, verts.data(), int(verts.size()), nullptr, 0);
}

void Renderer::Impl::DrawRect(const DrawItem& item, Vec2 topLeft, Vec2 size, Vec2 pivot,
                              Uint8 alpha) {
    SDL_Color colour{Byte(item.color.r), Byte(item.color.g), Byte(item.color.b), alpha};
    // An opaque rectangle is filled, not blended.
    SDL_SetRenderDrawBlendMode(sdl, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (item.rotation == 0) {
        SDL_SetRenderDrawColor(sdl, colour.r, colour.g, colour.b, colour.a);
        // At least one pixel each way, so a thin line does not disappear at a small scale.
        SDL_Rect r{Round(topLeft.x), Round(topLeft.y), std::max(Round(size.x), 1),
                   std::max(Round(size.y), 1)};
        SDL_RenderFillRect(sdl, &r);
        return;
    }
    float a = item.rotation * std::numbers::pi_v<float> / 180;
    float cosA = std::cos(a), sinA = std::sin(a);
    SDL_Vertex v[4];
    // Listed round the edge from the top-left, so the two triangles below share the diagonal from
    // the first corner to the third.
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = RotateAbout(topLeft + Vec2{corners[i].x * size.x, corners[i].y * size.y}, pivot,
                             cosA, sinA);
        v[i] = SDL_Vertex{{p.x, p.y}, colour, {0, 0}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, nullptr, v, 4, indices, 6);
}

const Texture* Renderer::Impl::PlaceText(const DrawItem& item, float scale, Vec2 topLeft,
                                         Vec2 size, SDL_Rect& at) {
    TextKey key{item.text,
                std::clamp(Round(item.fontSize * scale), 1, 512),
                std::uint32_t(Byte(item.color.r)) << 16 | std::uint32_t(Byte(item.color.g)) << 8 |
                    Byte(item.color.b),
                item.bold,
                std::max(Round(size.x), 1),
                item.hAlign,
                item.screenSpace ? 0 : std::max(Round(size.y), 1)};
    float k = 1;
    const Texture* tex = texts->GetScaled(key, k);
    if (!tex) return nullptr;
    const float w = k == 1 ? float(tex->w) : std::round(tex->w * k);
    const float h = k == 1 ? float(tex->h) : std::round(tex->h * k);
    float x = topLeft.x, y = topLeft.y;
    if (item.hAlign == HAlign::Center) x += (size.x - w) / 2;
    if (item.hAlign == HAlign::Right) x += size.x - w;
    if (item.vAlign == VAlign::Middle) y += (size.y - h) / 2;
    if (item.vAlign == VAlign::Bottom) y += size.y - h;
    at = {Round(x), Round(y), std::max(int(w), 1), std::max(int(h), 1)};
    return tex;
}

void Renderer::Impl::DrawText(const DrawItem& item, float scale, Vec2 topLeft, Vec2 size,
                              Vec2 pivot, Uint8 alpha) {
    SDL_Rect at{};
    const Texture* tex = PlaceText(item, scale, topLeft, size, at);
    if (!tex) return;
    const SDL_Rect src{0, 0, tex->w, tex->h};
    // Drawn smaller (its size in motion): the software renderer's own scaled copy, as pictures.
    if (item.rotation == 0 && (at.w != tex->w || at.h != tex->h) &&
        Stretch(tex->texture.get(), src, at, alpha, {255, 255, 255, 255}))
        return;
    if (item.rotation != 0 &&
        Turn(tex->texture.get(), src, at, item.rotation, pivot, alpha, {255, 255, 255, 255}))
        return;
    SDL_SetTextureAlphaMod(tex->texture.get(), alpha);
    Copy(sdl, tex->texture.get(), src, at, item.rotation, pivot);
}

SDL_Window* Renderer::Window() const {
    return impl_->window;
}
Backend Renderer::Drawing() const {
    return impl_->drawing;
}
TextFit Renderer::FitText(const std::string& text, bool bold, int pixelSize, int boxWidth,
                          int boxHeight) {
    return impl_->texts->Fit(text, bold, pixelSize, boxWidth, boxHeight);
}

const RenderStats& Renderer::Stats() const {
    return impl_->stats;
}

void Renderer::SetFullscreen(bool on) {
    SDL_Window* window = impl_->window;
    if (!window || on == fullscreen_) return;
    Impl::Windowed& was = impl_->windowed;
    if (!on && was.covering) {  // the window covered the screen itself: back to where it was
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, was.w, was.h);
        SDL_SetWindowPosition(window, was.x, was.y);
        was.covering = false;
        fullscreen_ = false;
        return;
    }
    if (on) {
        SDL_GetWindowPosition(window, &was.x, &was.y);
        SDL_GetWindowSize(window, &was.w, &was.h);
    }
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogError("Renderer", "SetFullscreen", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    auto granted = GrantedWindowSize(window);
    if (!on || !granted || *granted == std::pair{w, h}) return;
    // Nobody made the window full-screen (no window manager): SDL goes back to the size the
    // window really has, and the window, without its frame, is laid over the screen instead.
    SDL_SetWindowFullscreen(window, 0);
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &screen) != 0) {
        fullscreen_ = false;
        return;
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    was.covering = true;
    Logf("Renderer: the window covers the screen ({}x{}); nothing made it full-screen", screen.w,
         screen.h);
}

SDL_Surface* Renderer::FrameSurface() {
    if (impl_->target) return impl_->target.get();
    if (!impl_->readback) {
        // A GPU window's back buffer is undefined after presenting: draw the frame again to
        // read it. A software window's pixels are the frame presented.
        int w = viewport_.windowWidth, h = viewport_.windowHeight;
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!s) return nullptr;
        if (impl_->drawing == Backend::Gpu) Draw(shown_, shownCount_, false);
        if (SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                 s->pitch) != 0)
            return nullptr;
        impl_->readback = std::move(s);
    }
    return impl_->readback.get();
}

// SDL's error covers both steps, reading the frame and writing the file.
bool Renderer::Screenshot(const std::string& path) {
    SDL_Surface* frame = FrameSurface();
    if (frame && WritePng(frame, path)) return true;
    LogError("Renderer", "Screenshot", fmt::format("cannot write {}: {}", path, SDL_GetError()));
    return false;
}

// A place outside the frame, or a frame that cannot be read, gives a default pixel.
Pixel Renderer::ReadPixel(int x, int y) {
    SDL_Surface* frame = FrameSurface();
    if (!frame || x < 0 || y < 0 || x >= frame->w || y >= frame->h) return {};
    Uint32 value;
    SDL_LockSurface(frame);
    // Both surfaces FrameSurface returns have 4 bytes a pixel, which the offset and the copy rely
    // on.
    std::memcpy(&value, static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4, 4);
    SDL_UnlockSurface(frame);
    Pixel p;
    // The off-screen target has no alpha channel, for which SDL reports 255.
    SDL_GetRGBA(value, frame->format, &p.r, &p.g, &p.b, &p.a);
    return p;
}

std::vector<Pixel> Renderer::ReadPixels() {
    std::vector<Pixel> out;
    SDL_Surface* frame = FrameSurface();
    if (!frame) return out;
    out.resize(static_cast<std::size_t>(frame->w) * static_cast<std::size_t>(frame->h));
    SDL_LockSurface(frame);
    Pixel* to = out.data();
    for (int y = 0; y < frame->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
        for (int x = 0; x < frame->w; ++x, ++to) {
            Uint32 value;
            std::memcpy(&value, row + x * 4, 4);
            SDL_GetRGBA(value, frame->format, &to->r, &to->g, &to->b, &to->a);
        }
    }
    SDL_UnlockSurface(frame);
    return out;
}

}  // namespace sw::render

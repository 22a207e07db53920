#include "platform/render/packed_pixels.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace sw::render {
namespace {

// A w x h surface of the given layout whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
SurfacePtr Surface(int w, int h, Uint32 format, const std::function<Uint32(int, int)>& colour) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 c = colour(x, y);
            auto* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
            *p = SDL_MapRGBA(s->format, c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff, c >> 24);
        }
    return s;
}

struct Pattern {
    const char* name;
    int w, h;
    std::function<Uint32(int, int)> colour;
};

TEST(PackedPixels, UnpackGivesBackEveryPixelInTheTargetsLayout) {
    const Uint32 a = 0xff102030, b = 0x80405060, c = 0x00000000, d = 0xffa0b0c0;
    const Pattern patterns[] = {
        {"one colour", 40, 6, [=](int, int) { return a; }},
        // a lone pixel, a pair and a triple (only three and more make a run), then a plain rest
        {"runs of one, two and three", 49, 2,
         [=](int x, int y) {
             const Uint32 row[] = {a, b, b, c, c, c, d, a, a};
             return x >= 9 ? c : y ? row[8 - x] : row[x];
         }},
        // a run ends at each row's end and the next row goes on in the same colour
        {"a colour across rows", 25, 4, [=](int x, int y) { return x >= 2 || y % 2 ? d : b; }},
        {"stripes", 32, 3, [=](int x, int) { return (x / 8) % 2 ? a : b; }},
        // every pixel differs in the middle of the row, runs at its ends
        {"a varied stretch", 60, 2,
         [=](int x, int y) { return x < 20 || x >= 44 ? c : 0xff000000u | Uint32(x * 3 + y); }},
    };
    for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888}) {
        for (const Pattern& p : patterns) {
            SCOPED_TRACE(std::string(p.name) + " from " + SDL_GetPixelFormatName(format));
            SurfacePtr s = Surface(p.w, p.h, format, p.colour);
            PackedPixels packed;
            ASSERT_TRUE(Pack(*s, packed));
            EXPECT_EQ(packed.w, p.w);
            EXPECT_EQ(packed.h, p.h);
            // Rows wider than the picture: the words past each row stay as they were.
            const int stride = p.w + 3;
            std::vector<Uint32> out(static_cast<std::size_t>(stride) * p.h, 0xdeadbeef);
            Unpack(packed, out.data(), stride * 4);
            for (int y = 0; y < p.h; ++y) {
                for (int x = 0; x < p.w; ++x)
                    ASSERT_EQ(out[y * stride + x], p.colour(x, y)) << x << "," << y;
                for (int x = p.w; x < stride; ++x) ASSERT_EQ(out[y * stride + x], 0xdeadbeef);
            }
        }
    }
}

TEST(PackedPixels, FlatArtPacksSmallAndOpaqueArtIsToldApart) {
    // A full-screen background of one colour: a run per row.
    PackedPixels flat;
    ASSERT_TRUE(
        Pack(*Surface(1920, 1080, SDL_PIXELFORMAT_ABGR8888, [](int, int) { return 0xff336699u; }),
             flat));
    EXPECT_EQ(flat.words.size(), 2u * 1080);
    EXPECT_TRUE(flat.opaque);

    // One pixel a little transparent makes the picture blend.
    PackedPixels almost;
    ASSERT_TRUE(
        Pack(*Surface(16, 16, SDL_PIXELFORMAT_ARGB8888,
                      [](int x, int y) { return x == 9 && y == 3 ? 0xfe336699u : 0xff336699u; }),
             almost));
    EXPECT_FALSE(almost.opaque);
}

TEST(PackedPixels, WhatPacksBadlyOrHasAnotherLayoutIsLeftAsItIs) {
    PackedPixels packed;
    // Every pixel different: packing would save nothing.
    EXPECT_FALSE(Pack(*Surface(64, 8, SDL_PIXELFORMAT_ABGR8888,
                               [](int x, int y) { return 0xff000000u | Uint32(y * 64 + x); }),
                      packed));
    // One pixel wide: a header for each pixel.
    EXPECT_FALSE(Pack(
        *Surface(1, 40, SDL_PIXELFORMAT_ARGB8888, [](int, int) { return 0xff000000u; }), packed));
    SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24));
    EXPECT_FALSE(Pack(*rgb, packed));
    EXPECT_TRUE(packed.words.empty());
}

TEST(PackedPixels, ASoftwareTextureIsWrittenInPlace) {
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_NE(sdl, nullptr);
    for (Uint32 alpha : {0xffu, 0x80u}) {
        SCOPED_TRACE(alpha);
        auto colour = [alpha](int x, int) { return alpha << 24 | (x < 4 ? 0x00ff00u : 0x0000ffu); };
        PackedPixels packed;
        ASSERT_TRUE(Pack(*Surface(8, 2, SDL_PIXELFORMAT_ABGR8888, colour), packed));
        TexturePtr t = MakeTexture(sdl, packed);
        ASSERT_NE(t, nullptr) << SDL_GetError();
        Uint32 format = 0;
        int w = 0, h = 0;
        SDL_QueryTexture(t.get(), &format, nullptr, &w, &h);
        EXPECT_EQ(format, alpha == 0xff ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 2);
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(t.get(), nullptr, &pixels, &pitch), 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(static_cast<const Uint32*>(pixels)[y * pitch / 4 + x] & 0xffffffu,
                          colour(x, y) & 0xffffffu);
        SDL_UnlockTexture(t.get());
    }
    SDL_DestroyRenderer(sdl);
}

}  // namespace
}  // namespace sw::render

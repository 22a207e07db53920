/*
 * Runs tables of SVG tags and PNG headers through the two functions that find a picture's size
 * without decoding it. Both accept sides from 1 to 16384 and return false for the rest. The width
 * and height are compared only on success, so these tests promise nothing about them after a
 * refusal.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/assets.h"

namespace sw {
namespace {

// The size read from an SVG's <svg> tag; sizes no picture can have are refused, not cast.
TEST(SvgPixelSize, ReadsSaneSizesAndRefusesTheRest) {
    // Fractions are rounded before the range check: 99.6 gives 100 and 0.5 gives 1, but 0.2 gives
    // 0 and is refused. 1e400 is beyond a double, and nan fails every ordered comparison, so a
    // check must not let it slip through.
    struct Case {
        const char* tag;
        bool ok;
        int w, h;
    } cases[] = {
        {R"(<svg width="100" height="50">)", true, 100, 50},
        {R"(<svg width="99.6" height="0.5">)", true, 100, 1},
        {R"(<svg viewBox="0 0 640 360">)", true, 640, 360},
        {R"(<svg width="16384" height="16384">)", true, 16384, 16384},
        {R"(<svg width="16385" height="10">)", false, 0, 0},
        {R"(<svg width="1e10" height="10">)", false, 0, 0},
        {R"(<svg width="10" height="1e400">)", false, 0, 0},
        {R"(<svg width="nan" height="10">)", false, 0, 0},
        {R"(<svg width="0.2" height="10">)", false, 0, 0},
        {R"(<svg viewBox="0 0 1e10 5">)", false, 0, 0},
        {R"(<svg width="-5" height="-5">)", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(SvgPixelSize(std::string(c.tag) + "</svg>", w, h), c.ok) << c.tag;
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.tag;
            EXPECT_EQ(h, c.h) << c.tag;
        }
    }
}

// A PNG's size from its first 24 bytes (signature, then the header chunk's width and height,
// big-endian); a width with the top bit set must not turn negative.
TEST(PngPixelSize, ReadsSaneSizesAndRefusesTheRest) {
    // The signature is copied by length, since the GIF one ends in zero bytes that would otherwise
    // cut it short.
    auto head = [](std::uint32_t w, std::uint32_t h, const char* signature = "\x89PNG\r\n\x1a\n") {
        std::string s(signature, 8);
        s += std::string("\0\0\0\x0dIHDR", 8);
        // Highest byte first: 16385 is 0x4001 and becomes 00 00 40 01.
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                s += static_cast<char>((v >> shift) & 0xff);
        return s;
    };
    // Cutting to 23 bytes loses just the last byte of the height.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        int w, h;
    } cases[] = {
        {"small", head(64, 32), true, 64, 32},
        {"largest", head(16384, 16384), true, 16384, 16384},
        {"one pixel", head(1, 1), true, 1, 1},
        {"too wide", head(16385, 1), false, 0, 0},
        {"no height", head(10, 0), false, 0, 0},
        {"top bit set", head(0x80000010u, 10), false, 0, 0},
        {"all ones", head(0xffffffffu, 0xffffffffu), false, 0, 0},
        {"cut short", head(64, 32).substr(0, 23), false, 0, 0},
        {"not a PNG", head(64, 32, "GIF89a\0\0"), false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(PngPixelSize(c.bytes, w, h), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.name;
            EXPECT_EQ(h, c.h) << c.name;
        }
    }
}

}  // namespace
}  // namespace sw

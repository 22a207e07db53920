#include <string>

#include <gtest/gtest.h>

#include "platform/core/assets.h"

namespace sw {
namespace {

// The size read from an SVG's <svg> tag; sizes no picture can have are refused, not cast.
TEST(SvgPixelSize, ReadsSaneSizesAndRefusesTheRest) {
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

}  // namespace
}  // namespace sw

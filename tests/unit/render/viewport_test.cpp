/*
 * Checks how a 1280 x 720 reference picture is fitted into windows of other sizes: Fit chooses
 * scale and offset, Content gives the whole-pixel rectangle, and ToWindow and ToReference map
 * points through the same two values. The cases go from exact fits to bars on either pair of sides
 * and on to a window without area.
 */
#include "platform/render/viewport.h"

#include <gtest/gtest.h>

namespace sw::render {
namespace {

struct FitCase {
    int w, h;
    float scale;
    Vec2 offset;
    PixelRect content;
};

TEST(Viewport, LetterboxesToSixteenByNine) {
    // For 1000 x 1000 the scale is the smaller of 1000/1280 and 1000/720, 0.78125. The picture
    // starts at (1000 - 562.5) / 2 = 218.75; with its edges rounded it runs from 219 to 781, hence
    // 562 rows.
    const FitCase cases[] = {
        {1280, 720, 1, {0, 0}, {0, 0, 1280, 720}},
        {1920, 1080, 1.5f, {0, 0}, {0, 0, 1920, 1080}},
        {1000, 1000, 0.78125f, {0, 218.75f}, {0, 219, 1000, 562}},  // bars top and bottom
        {2000, 720, 1, {360, 0}, {360, 0, 1280, 720}},              // bars left and right
        {640, 720, 0.5f, {0, 180}, {0, 180, 640, 360}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Viewport v = Viewport::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_FLOAT_EQ(v.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(v.offset.y, c.offset.y);
        EXPECT_EQ(v.Content(), c.content);
    }
}

TEST(Viewport, MapsReferenceCornersOntoTheContent) {
    Viewport v = Viewport::Fit(2000, 720);
    EXPECT_EQ(v.ToWindow({0, 0}), Vec2(360, 0));
    EXPECT_EQ(v.ToWindow({1280, 720}), Vec2(1640, 720));
    EXPECT_EQ(v.ToReference({1000, 360}), Vec2(640, 360));
}

TEST(Viewport, WindowToReferenceRoundTrips) {
    const int sizes[][2] = {{1920, 1080}, {1000, 1000}, {2000, 720}, {333, 777}};
    const Vec2 points[] = {{0, 0}, {640, 360}, {1279.5f, 719.5f}, {17.25f, 603.5f}};
    for (const auto& s : sizes) {
        Viewport v = Viewport::Fit(s[0], s[1]);
        for (Vec2 p : points) {
            Vec2 back = v.ToReference(v.ToWindow(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
        }
    }
}

TEST(Viewport, BarsAreOutsideTheReferenceScreen) {
    Viewport v = Viewport::Fit(1000, 1000);
    EXPECT_FALSE(v.Contains({500, 100}));  // top bar
    EXPECT_FALSE(v.Contains({500, 900}));  // bottom bar
    EXPECT_TRUE(v.Contains({500, 500}));
    EXPECT_TRUE(v.Contains({0, 219}));
}

TEST(Viewport, DegenerateWindowStillInverts) {
    Viewport v = Viewport::Fit(0, -5);
    // The scale must stay above zero here, since ToReference has to undo it.
    EXPECT_GT(v.scale, 0);
    Vec2 back = v.ToReference(v.ToWindow({100, 50}));
    EXPECT_NEAR(back.x, 100, 1e-2f);
    EXPECT_NEAR(back.y, 50, 1e-2f);
}

}  // namespace
}  // namespace sw::render

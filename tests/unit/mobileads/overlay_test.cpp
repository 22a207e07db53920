/*
 * Checks the list of items that OverlayItems makes from a ShownAds, as plain data with no drawing.
 * The order of the list is the drawing order: each banner gives a panel and then its label, and
 * the items of a full-screen ad follow, which is why the tests can pick items by index. Rectangles
 * lie in a 1280 by 720 space with y growing downwards. The rectangles used for hit tests are
 * checked against the drawn ones, so that a tap lands on what is seen.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/mobileads/overlay.h"

namespace sw::mobileads {
namespace {

// Items without text, such as panels, are skipped; the others keep their drawing order, which the
// callers compare too.
std::vector<std::string> Texts(const std::vector<OverlayItem>& items) {
    std::vector<std::string> t;
    for (const auto& i : items)
        if (!i.text.empty()) t.push_back(i.text);
    return t;
}

TEST(OverlayTest, NothingShownDrawsNothing) {
    EXPECT_TRUE(OverlayItems({}).empty());
}

TEST(OverlayTest, BannersAreScreenWideStripsAtTheirEdge) {
    ShownAds s;
    s.banners = {AdPosition::Top, AdPosition::Bottom};
    auto items = OverlayItems(s);
    // Two banners at two items each. The bottom banner's panel is therefore items[2].
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, OverlayKind::Panel);
    EXPECT_EQ(items[0].rect, (OverlayRect{0, 0, 1280, kBannerHeight}));
    EXPECT_EQ(items[1].text, "TEST AD");
    EXPECT_EQ(items[2].rect, (OverlayRect{0, 720 - kBannerHeight, 1280, kBannerHeight}));
}

struct FullCase {
    const char* name;
    FullscreenAd ad;
    bool closeVisible;
    double secondsLeft;
    // Only the labels the full-screen ad adds, in drawing order; the test puts the banner's own
    // label in front.
    std::vector<std::string> texts;
};

class FullscreenOverlay : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullscreenOverlay, CoversTheScreenWithItsLabels) {
    ShownAds s;
    s.banners = {AdPosition::Bottom};
    s.fullscreen = GetParam().ad;
    s.closeVisible = GetParam().closeVisible;
    s.secondsLeft = GetParam().secondsLeft;
    auto items = OverlayItems(s);
    std::vector<std::string> texts{"TEST AD"};  // the banner, drawn underneath
    texts.insert(texts.end(), GetParam().texts.begin(), GetParam().texts.end());
    EXPECT_EQ(Texts(items), texts);
    EXPECT_EQ(items[2].rect, (OverlayRect{0, 0, 1280, 720})) << "after the banner, full screen";
    // The banner goes under the game's dialogs, everything of the full-screen ad over them.
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].fullscreen, i >= 2) << "item " << i;
    auto button = std::find_if(items.begin(), items.end(),
                               [](const OverlayItem& i) { return i.kind == OverlayKind::Button; });
    // Stops the test on a mismatch, so the button is dereferenced below only when it was found.
    ASSERT_EQ(button != items.end(), GetParam().closeVisible);
    if (GetParam().closeVisible) {
        EXPECT_EQ(button->rect, kCloseButtonRect);
    }
}

// Shared edges count as inside, so a rectangle lies inside itself.
bool Inside(const OverlayRect& inner, const OverlayRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The button is more than a coloured rectangle: a cross of two bars and the word, drawn over it.
TEST(OverlayTest, CloseButtonShowsACrossAndItsWord) {
    ShownAds s;
    s.fullscreen = FullscreenAd::Interstitial;
    s.closeVisible = true;
    auto items = OverlayItems(s);
    auto button = std::find_if(items.begin(), items.end(),
                               [](const OverlayItem& i) { return i.kind == OverlayKind::Button; });
    // Must hold before the loop, which starts at button + 1 and may not step past end().
    ASSERT_NE(button, items.end());
    std::vector<float> barAngles;
    bool word = false;
    // Everything after the button in the list is taken as part of it, so an item added behind it
    // has to fit inside the button and differ in colour.
    for (auto it = button + 1; it != items.end(); ++it) {
        EXPECT_TRUE(Inside(it->rect, kCloseButtonRect)) << it->text;
        EXPECT_NE(it->color, button->color) << "drawn in a colour that stands out";
        if (it->kind == OverlayKind::Panel) {
            EXPECT_GT(it->rect.w, 3 * it->rect.h) << "a bar";
            barAngles.push_back(it->rotation);
        }
        if (it->kind == OverlayKind::Label && it->text == "Close") word = true;
    }
    // Exactly two bars, in this order: a third bar or the two swapped would fail.
    EXPECT_EQ(barAngles, (std::vector<float>{45.f, -45.f}));
    EXPECT_TRUE(word);
}

TEST(OverlayTest, BannerRectsAreTheStripsTheyAreDrawnOn) {
    for (AdPosition p : {AdPosition::Top, AdPosition::Bottom}) {
        ShownAds s;
        s.banners = {p};
        EXPECT_EQ(BannerRect(p), OverlayItems(s)[0].rect);
    }
    // With the strip starting at y = 720 - kBannerHeight, these two points hold for heights above
    // 20 and below 120; a banner outside that range needs new points.
    EXPECT_TRUE(BannerRect(AdPosition::Bottom).Contains(640, 700));
    EXPECT_FALSE(BannerRect(AdPosition::Bottom).Contains(640, 600));
    EXPECT_TRUE(BannerRect(AdPosition::Top).Contains(5, 5));
}

// The countdown rounds up: 2.3 seconds show as 3, while a whole 5 stays 5 and does not become 6.
// The names turn into test names, so they must be unique and use letters, digits or underscores
// only.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FullscreenOverlay,
    ::testing::Values(
        FullCase{"InterstitialEarly", FullscreenAd::Interstitial, false, 0, {"TEST AD"}},
        FullCase{"InterstitialClosable", FullscreenAd::Interstitial, true, 0, {"TEST AD", "Close"}},
        FullCase{"VideoRoundsUp",
                 FullscreenAd::RewardedVideo,
                 true,
                 2.3,
                 {"TEST AD", "Reward in 3", "Close"}},
        FullCase{"VideoWholeSecond",
                 FullscreenAd::RewardedVideo,
                 true,
                 5,
                 {"TEST AD", "Reward in 5", "Close"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(OverlayTest, CloseButtonRectHitTest) {
    EXPECT_TRUE(kCloseButtonRect.Contains(kCloseButtonRect.x + 1, kCloseButtonRect.y + 1));
    EXPECT_FALSE(kCloseButtonRect.Contains(640, 360));
}

}  // namespace
}  // namespace sw::mobileads

#include <gtest/gtest.h>

#include "platform/mobileads/overlay.h"

namespace sw::mobileads {
namespace {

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
    if (GetParam().closeVisible) {
        EXPECT_EQ(items.back().kind, OverlayKind::Button);
        EXPECT_EQ(items.back().rect, kCloseButtonRect);
    }
}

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

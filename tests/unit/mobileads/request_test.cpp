/*
 * Checks what an AdRequest takes from its Builder and from the global settings. Build() copies the
 * request configuration in force at that moment, so a test that needs another one sets it before
 * building. Whether a request is child directed is worked out from that copy together with the
 * request's own optional tag.
 */
#include "tests/unit/mobileads/ads_fixture.h"

namespace sw::mobileads::testing {
namespace {

TEST_F(AdsTest, PlainRequestCarriesTheChildSafeDefaults) {
    AdRequest r = AdRequest::Builder().Build();
    EXPECT_EQ(r.configuration, (RequestConfiguration{true, "G"}));
    EXPECT_TRUE(r.IsChildDirected());
    EXPECT_TRUE(r.testDevices.empty());
    // No tag is a state of its own, distinct from a tag of false.
    EXPECT_FALSE(r.tagForChildDirectedTreatment.has_value());
}

TEST_F(AdsTest, TargetedRequestKeepsWhatTheBuilderWasGiven) {
    AdRequest r = AdRequest::Builder()
                      .AddTestDevice(AdRequest::kTestDeviceSimulator)
                      .AddTestDevice("0123456789ABCDEF0123456789ABCDEF")
                      .AddKeyword("game")
                      .SetGender(Gender::Male)
                      .SetBirthday({1985, 1, 1})
                      .TagForChildDirectedTreatment(false)
                      .AddExtra("color_bg", "9B30FF")
                      .Build();
    EXPECT_EQ(r.testDevices,
              (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(r.gender, Gender::Male);
    EXPECT_EQ(r.birthday, (Date{1985, 1, 1}));
    // An empty optional does not equal false, so this also proves that the tag was stored,
    // although it does not change the outcome below.
    EXPECT_EQ(r.tagForChildDirectedTreatment, false);
    EXPECT_EQ(r.extras, (std::vector<std::pair<std::string, std::string>>{{"color_bg", "9B30FF"}}));
    EXPECT_TRUE(r.IsChildDirected()) << "the global setting of a children's game wins";
}

struct ChildCase {
    bool global;
    // Empty means that the builder's tag call is left out altogether.
    std::optional<bool> tag;
    bool expected;
};

class ChildDirectedTest : public AdsTest, public ::testing::WithParamInterface<ChildCase> {};

// Either side can switch the treatment on and neither can switch it off: global true with tag
// false stays true, and global false with tag true becomes true.
TEST_P(ChildDirectedTest, EitherTheGlobalSettingOrTheRequestMakesItChildDirected) {
    AdsConfig c;
    c.childDirected = GetParam().global;
    Configure(c);
    AdRequest::Builder b;
    if (GetParam().tag) b.TagForChildDirectedTreatment(*GetParam().tag);
    EXPECT_EQ(b.Build().IsChildDirected(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Child, ChildDirectedTest,
                         ::testing::Values(ChildCase{true, std::nullopt, true},
                                           ChildCase{true, false, true},
                                           ChildCase{false, std::nullopt, false},
                                           ChildCase{false, false, false},
                                           ChildCase{false, true, true}));

TEST_F(AdsTest, RequestTakesTheConfigurationInForceWhenBuilt) {
    MobileAds::SetRequestConfiguration({true, "T"});
    AdRequest r = AdRequest::Builder().Build();
    // Changed after Build(), so the "T" expected below can only come from the request's own copy.
    MobileAds::SetRequestConfiguration({true, "G"});
    EXPECT_EQ(r.configuration.maxAdContentRating, "T");
}

}  // namespace
}  // namespace sw::mobileads::testing

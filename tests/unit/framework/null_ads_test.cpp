/*
 * Pins down how the null ad handler and null ad network fail: at once, inside the call, through
 * callbacks or events, without reporting success. Each fixture collects what was called or raised
 * in a list, and the tests compare that list in order. The last test swaps in a handler that
 * records its calls, to show that the advertisement front passes each call on in the same form it
 * received.
 */
#include "framework/ads/null_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ads/advertisement.h"

namespace {

using namespace Tarnvale;
using Ads::Api::NullAdHandler;
using Ads::Api::NullAdNetwork;

class NullAdHandlerTest : public ::testing::Test {
  protected:
    // The text is captured by value because the argument may be a temporary that is gone when the
    // action runs. The action also holds the fixture, so it must not outlive the test.
    Action Note(const std::string& what) {
        return [this, what] { calls.push_back(what); };
    }
    NullAdHandler handler;
    std::vector<std::string> calls;
};

// The order matters to callers: closed runs first and failed second, and both have run by the time
// the call returns.
TEST_F(NullAdHandlerTest, InterstitialCallsClosedThenFailedBeforeReturning) {
    handler.ShowInterstitialAd(Note("closed"), Note("failed"));
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "failed"}));
    handler.ShowInterstitialAd("tag", Note("closed"), Note("failed"));
    // Two entries from the untagged call plus two from the tagged one; the list is not cleared in
    // between.
    EXPECT_EQ(calls.size(), 4u);
    handler.ShowInterstitialAd(nullptr, nullptr);  // nothing to call, nothing breaks
}

// The success action is passed in both forms and must leave no entry, so each call adds just
// closed and failed.
TEST_F(NullAdHandlerTest, RewardedVideoNeverReportsSuccess) {
    handler.ShowRewardedVideoAd("tag", Note("succes"), Note("closed"), Note("failed"));
    handler.ShowRewardedVideoAd(Note("succes"), Note("closed"), Note("failed"));
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "failed", "closed", "failed"}));
    EXPECT_EQ(handler.Identifier(), "Null");
}

class NullAdNetworkTest : public ::testing::Test {
  protected:
    // Listens to the four failure events and to nine others that should stay silent. Leaving one
    // of the nine out would let an unexpected raise go unnoticed.
    void SetUp() override {
        for (Tarnvale::TextEvent* e :
             {&network.OnInterstitialAdFetchFailed(), &network.OnInterstitialAdShowFailed(),
              &network.OnRewardedVideoAdFetchFailed(), &network.OnRewardedVideoAdShowFailed(),
              &network.OnInterstitialAdAvailable(), &network.OnRewardedVideoAdAvailable(),
              &network.OnBannerAdLoaded(), &network.OnBannerAdError(),
              &network.OnInterstitialAdShow(), &network.OnInterstitialAdHide(),
              &network.OnRewardedVideoAdShow(), &network.OnRewardedVideoAdHide(),
              &network.OnRewardedVideoAdResultComplete()}) {
            // The event pointer is captured by value, since e changes on each pass and the
            // callback must remember its own event. The callback is stored in keep so that it
            // stays alive for the whole test.
            keep.push_back(MakeCallback<const std::string&>([this, e](const std::string& t) {
                raised.push_back({e, t});
            }));
            e->Subscribe(keep.back());
        }
    }
    // Identifies an event by its address, so two events carrying the same text still compare as
    // different.
    struct Raised {
        TextEvent* event;
        std::string text;
        // The defaulted comparison is what lets whole vectors of records be compared in one
        // expectation.
        bool operator==(const Raised&) const = default;
    };
    NullAdNetwork network;
    std::vector<TextCallback> keep;
    std::vector<Raised> raised;
};

TEST_F(NullAdNetworkTest, EveryPreloadAndShowRaisesItsFailureInsideTheCall) {
    // The network passes its class name as the text of each failure.
    const std::string m = "NullAdNetwork";
    network.PreloadInterstitialAd();
    network.PreloadInterstitialAd("t");
    network.ShowInterstitialAd();
    network.ShowInterstitialAd("t");
    network.PreloadRewardedVideoAd();
    network.PreloadRewardedVideoAd("t");
    network.ShowRewardedVideoAds();
    network.ShowRewardedVideoAds("t");
    // The banner calls and Init are expected to raise nothing. Anything from them would show up as
    // a ninth entry after the eight failures.
    network.ShowBannerAd();
    network.HideBannerAd();
    network.DestroyBannerAd();
    network.Init({});
    // Taken as pointers because the records hold event addresses.
    auto* ifetch = &network.OnInterstitialAdFetchFailed();
    auto* ishow = &network.OnInterstitialAdShowFailed();
    auto* rfetch = &network.OnRewardedVideoAdFetchFailed();
    auto* rshow = &network.OnRewardedVideoAdShowFailed();
    EXPECT_EQ(raised, (std::vector<Raised>{{ifetch, m},
                                           {ifetch, m},
                                           {ishow, m},
                                           {ishow, m},
                                           {rfetch, m},
                                           {rfetch, m},
                                           {rshow, m},
                                           {rshow, m}}));
}

// Holds for the tagged and untagged forms alike, so a caller that checks availability first gets
// the same answer whichever form it uses.
TEST_F(NullAdNetworkTest, NothingIsEverAvailable) {
    EXPECT_FALSE(network.IsInterstitialAdAvailable());
    EXPECT_FALSE(network.IsInterstitialAdAvailable("t"));
    EXPECT_FALSE(network.IsRewardedVideoAvailable());
    EXPECT_FALSE(network.IsRewardedVideoAvailable("t"));
    EXPECT_FALSE(network.IsBannerAdAvailable());
    EXPECT_EQ(network.Identifier(), "Null");
}

// Records which form of each call reached it.
class RecordingHandler : public NullAdHandler {
  public:
    void ShowInterstitialAd(Action, Action) override { calls.push_back("interstitial"); }
    // The tag becomes part of the entry, which makes the tagged overload distinguishable from the
    // plain one and also shows that the tag arrived unchanged.
    void ShowInterstitialAd(const std::string& tag, Action, Action) override {
        calls.push_back("interstitial:" + tag);
    }
    void ShowRewardedVideoAd(Action, Action, Action) override { calls.push_back("rewarded"); }
    void ShowRewardedVideoAd(const std::string& tag, Action, Action, Action) override {
        calls.push_back("rewarded:" + tag);
    }
    void ShowBannerAd() override { calls.push_back("show-banner"); }
    void HideBannerAd() override { calls.push_back("hide-banner"); }
    void PreloadInterstitialAd() override { calls.push_back("preload-interstitial"); }
    void PreloadRewardedVideoAd() override { calls.push_back("preload-rewarded"); }
    std::vector<std::string> calls;
};

// The test keeps its own pointer to the handler so it can read the record afterwards; AdHandler
// must return that same object, not a copy.
TEST(TarnvaleAdvertisementTest, ForwardsEveryCallInItsOwnFormToTheSharedHandler) {
    auto handler = std::make_shared<RecordingHandler>();
    Ads::Api::TarnvaleAdvertisement ads(handler);
    EXPECT_EQ(ads.AdHandler(), handler);
    // Null actions are enough here because the recording handler ignores them. The number of
    // arguments and the leading text select the overload.
    ads.ShowInterstitialAd(nullptr, nullptr);
    ads.ShowInterstitialAd("menu", nullptr, nullptr);
    ads.ShowRewardedVideoAd(nullptr, nullptr, nullptr);
    ads.ShowRewardedVideoAd("prop", nullptr, nullptr, nullptr);
    ads.ShowBannerAd();
    ads.HideBannerAd();
    ads.PreloadInterstitialAd();
    ads.PreloadRewardedVideoAd();
    EXPECT_EQ(handler->calls,
              (std::vector<std::string>{"interstitial", "interstitial:menu", "rewarded",
                                        "rewarded:prop", "show-banner", "hide-banner",
                                        "preload-interstitial", "preload-rewarded"}));
}

}  // namespace

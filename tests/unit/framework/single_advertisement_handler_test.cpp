/*
 * Drives SingleAdvertisementHandler against two networks to pin down when a caller's callbacks
 * run, when they detach and when a new ad is loaded. A factory that returns one prepared network
 * lets the test and the handler share the same object. The counting network fails inside the call
 * itself, which exercises nested failures, while the scripted one stays quiet until the test
 * raises an event by hand. The handler subscribes and preloads in its constructor, so each fixture
 * test starts after that has happened, and tests comparing whole call lists clear the list first.
 */
#include "framework/ads/single_advertisement_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/ad_factories.h"
#include "framework/ads/null_ads.h"
#include "platform/core/log.h"

namespace {

using namespace Tarnvale;
using Ads::Api::AdEventLists;
using Ads::Api::IAdNetwork;
using Ads::Api::NullAdNetwork;
using Ads::Impl::SingleAdvertisementHandler;
using Common::Api::Parameters;

// Hands out one network prepared by the test.
class FixedNetworkFactory : public Ads::Api::IAdNetworkFactory {
  public:
    // The fixture keeps its own pointer to the same network, which is how a test can raise events
    // or read counters behind the handler's back.
    explicit FixedNetworkFactory(std::shared_ptr<IAdNetwork> n) : network(std::move(n)) {}
    std::shared_ptr<IAdNetwork> GetService(const std::optional<std::string>&,
                                           const Parameters&) const override {
        // The requested name and the parameters are ignored, so whatever the handler asks for it
        // gets the prepared network.
        return network;
    }
    std::shared_ptr<IAdNetwork> network;
};

// A null network that counts its preloads.
class CountingNullNetwork : public NullAdNetwork {
  public:
    void PreloadInterstitialAd() override {
        // Each entry counts itself, including a retry that comes back in here while the base call
        // below is still raising its failure.
        ++interstitialPreloads;
        NullAdNetwork::PreloadInterstitialAd();
    }
    void PreloadRewardedVideoAd() override {
        ++rewardedPreloads;
        NullAdNetwork::PreloadRewardedVideoAd();
    }
    // Both start at zero before the handler exists, so the preloads made by its constructor are
    // part of the totals.
    int interstitialPreloads = 0, rewardedPreloads = 0;
};

// Raises nothing by itself: the test raises its events. Records every call it gets.
class ScriptedNetwork : public IAdNetwork, public AdEventLists {
  public:
    std::string Identifier() const override { return "Scripted"; }
    std::string ToString() const override { return "Tests.ScriptedNetwork"; }
    void PreloadInterstitialAd() override { calls.push_back("preload-i"); }
    // The tag is appended after a colon, so preload-i and preload-i:menu show which overload was
    // called and with what tag.
    void PreloadInterstitialAd(const std::string& t) override { calls.push_back("preload-i:" + t); }
    void ShowInterstitialAd() override { calls.push_back("show-i"); }
    void ShowInterstitialAd(const std::string& t) override { calls.push_back("show-i:" + t); }
    bool IsInterstitialAdAvailable() override { return true; }
    bool IsInterstitialAdAvailable(const std::string&) override { return true; }
    void PreloadRewardedVideoAd() override { calls.push_back("preload-r"); }
    void PreloadRewardedVideoAd(const std::string& t) override {
        calls.push_back("preload-r:" + t);
    }
    void ShowRewardedVideoAds() override { calls.push_back("show-r"); }
    void ShowRewardedVideoAds(const std::string& t) override { calls.push_back("show-r:" + t); }
    bool IsRewardedVideoAvailable() override { return true; }
    bool IsRewardedVideoAvailable(const std::string&) override { return true; }
    void ShowBannerAd() override { calls.push_back("show-b"); }
    void HideBannerAd() override { calls.push_back("hide-b"); }
    void DestroyBannerAd() override { calls.push_back("destroy-b"); }
    bool IsBannerAdAvailable() override { return true; }
    // Init and the availability queries leave no entry in calls, so the expected lists hold only
    // preloads, shows and banner calls.
    void Init(const Parameters&) override {}
    std::vector<std::string> calls;
};

// One fixture for both kinds of network. The aliases below choose the network type and also give
// the test suites their names.
template <typename Network>
class HandlerTest : public ::testing::Test {
  protected:
    // The handler receives the network through the factory while it is being constructed, so its
    // constructor preloads reach the network before any test body runs.
    HandlerTest()
        : network(std::make_shared<Network>()),
          handler(std::make_shared<FixedNetworkFactory>(network)) {}

    // Returns a callback that appends its label to notes, so one list shows both which callbacks
    // ran and in what order.
    Action Note(const std::string& what) {
        return [this, what] { notes.push_back(what); };
    }
    // Same for events that carry text: the label and the text are joined, as in
    // i-event:NullAdNetwork.
    TextCallback NoteText(const std::string& what) {
        return MakeCallback<const std::string&>(
            [this, what](const std::string& t) { notes.push_back(what + ":" + t); });
    }

    // Must stay declared before handler, because members are initialised in declaration order and
    // the handler's initialiser reads this pointer.
    std::shared_ptr<Network> network;
    SingleAdvertisementHandler handler;
    std::vector<std::string> notes;
};

using OnNullNetwork = HandlerTest<CountingNullNetwork>;
using OnScriptedNetwork = HandlerTest<ScriptedNetwork>;
using Notes = std::vector<std::string>;

// Goes through the real factories instead of the fixture, to cover the wiring from a service name
// and a parameter list to a working handler.
TEST(SingleAdvertisementHandlerTest, BuiltThroughTheFactoriesLogsItsNetwork) {
    // Remembering the log position first limits the check to lines written while the handler is
    // built.
    const auto before = sw::logcfg::Count();
    Ads::Api::AdHandlerFactory handlers;
    // Declared as a pointer to the interface because std::any keeps the exact static type: a
    // shared_ptr to AdNetworkFactory stored in it could not be read back as a shared_ptr to
    // IAdNetworkFactory.
    std::shared_ptr<Ads::Api::IAdNetworkFactory> networks =
        std::make_shared<Ads::Api::AdNetworkFactory>();
    auto handler = handlers.GetService("default", {std::any(networks)});
    EXPECT_EQ(handler->Identifier(), "Single");
    EXPECT_EQ(sw::logcfg::Since(before),
              Notes{"SingleAdvertisementHandler - network Tarnvale.Ads.Api.NullAdNetwork"});
}

// Nothing is called here; the two preloads come from the handler's constructor, run by the
// fixture.
TEST_F(OnNullNetwork, ConstructionPreloadsEachKindOnce) {
    EXPECT_EQ(network->interstitialPreloads, 1);
    EXPECT_EQ(network->rewardedPreloads, 1);
}

// The null network reports the failure from inside the show call, so the result can be checked at
// once, without stepping frames.
TEST_F(OnNullNetwork, InterstitialFailsOnceAndNeverCloses) {
    handler.ShowInterstitialAd(Note("closed"), Note("failed"));
    EXPECT_EQ(notes, Notes{"failed"});
}

TEST_F(OnNullNetwork, RewardedVideoFailsOnceAndNeverSucceedsOrCloses) {
    handler.ShowRewardedVideoAd(Note("succes"), Note("closed"), Note("failed"));
    EXPECT_EQ(notes, Notes{"failed"});
}

// The handler's own event and the caller's callback are separate paths. The forwarder from network
// to handler is used up by the first failure, while every show attaches its own failure callback,
// so the second show yields only i-failed-2.
TEST_F(OnNullNetwork, OnlyTheFirstShowOfEachKindRaisesTheHandlersShowFailed) {
    handler.OnInterstitialAdShowFailed().Subscribe(NoteText("i-event"));
    handler.OnRewardedVideoAdShowFailed().Subscribe(NoteText("r-event"));
    handler.ShowInterstitialAd(nullptr, Note("i-failed-1"));
    handler.ShowInterstitialAd(nullptr, Note("i-failed-2"));
    handler.ShowRewardedVideoAd(nullptr, nullptr, Note("r-failed-1"));
    handler.ShowRewardedVideoAd(nullptr, nullptr, Note("r-failed-2"));
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list into several macro arguments at its commas. The order also shows that the handler's
    // event comes before the caller's callback.
    EXPECT_EQ(notes, (Notes{"i-event:NullAdNetwork", "i-failed-1", "i-failed-2",
                            "r-event:NullAdNetwork", "r-failed-1", "r-failed-2"}));
}

// The constructor's preloads fail before anyone can subscribe, and those failures use up the
// single-use forwarders. A later subscriber therefore hears nothing, although the new preloads do
// reach the network: one from construction plus one here makes 2.
TEST_F(OnNullNetwork, FetchFailureForwardersAreSpentDuringConstruction) {
    handler.OnInterstitialAdFetchFailed().Subscribe(NoteText("i-fetch"));
    handler.OnRewardedVideoAdFetchFailed().Subscribe(NoteText("r-fetch"));
    handler.PreloadInterstitialAd();
    handler.PreloadRewardedVideoAd();
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(network->interstitialPreloads, 2);
    EXPECT_EQ(network->rewardedPreloads, 2);
}

TEST_F(OnNullNetwork, NestedFetchFailureRetriesStopAfterFive) {
    // The failed show leaves its fetch-failure callback attached; the next preload fails
    // inside the call and the callback retries from within that failure.
    handler.ShowInterstitialAd(nullptr, Note("failed"));
    handler.ShowRewardedVideoAd(nullptr, nullptr, Note("failed"));
    notes.clear();
    // Taken after the failed shows, so the differences below count only the preloads started from
    // here on.
    const int i0 = network->interstitialPreloads, r0 = network->rewardedPreloads;

    handler.PreloadInterstitialAd();
    // The first preload fails and its callback retries, up to five times, each retry nested in the
    // failure before it: 1 + 5 = 6 preloads.
    EXPECT_EQ(network->interstitialPreloads - i0, 1 + SingleAdvertisementHandler::RetryTimes);
    // The sixth failure still runs the callback and adds a note, but starts no further preload.
    EXPECT_EQ(notes.size(), 6u);  // once per failure reaching the callback

    // Gets its own five retries although the interstitial run has just used up five, so the two
    // kinds do not share a budget.
    handler.PreloadRewardedVideoAd();
    EXPECT_EQ(network->rewardedPreloads - r0, 1 + SingleAdvertisementHandler::RetryTimes);
    EXPECT_EQ(notes.size(), 12u);

    // The callbacks detached themselves once the nesting ended.
    handler.PreloadInterstitialAd();
    // Without an attached callback a failing preload is not repeated, so each kind rises by
    // exactly one, from 6 to 7, and notes stays at 12.
    handler.PreloadRewardedVideoAd();
    EXPECT_EQ(network->interstitialPreloads - i0, 7);
    EXPECT_EQ(network->rewardedPreloads - r0, 7);
    EXPECT_EQ(notes.size(), 12u);
}

// Each network event with the handler's event of the same name.
using Accessor = TextEvent& (AdEventLists::*)();
// Pointers to members of the shared base, so one entry can be applied to the network and to the
// handler alike. The position in this array becomes the number in the expected notes.
const Accessor kAllEvents[] = {
    &AdEventLists::OnBannerAdLoaded,
    &AdEventLists::OnBannerAdError,
    &AdEventLists::OnInterstitialAdAvailable,
    &AdEventLists::OnInterstitialAdShow,
    &AdEventLists::OnInterstitialAdHide,
    &AdEventLists::OnInterstitialAdShowFailed,
    &AdEventLists::OnInterstitialAdFetchFailed,
    &AdEventLists::OnRewardedVideoAdAvailable,
    &AdEventLists::OnRewardedVideoAdShow,
    &AdEventLists::OnRewardedVideoAdHide,
    &AdEventLists::OnRewardedVideoAdShowFailed,
    &AdEventLists::OnRewardedVideoAdFetchFailed,
    &AdEventLists::OnRewardedVideoAdResultComplete,
};

// The scripted network raises nothing during construction, so every forwarder is still unused
// here, including the fetch-failure ones that the null network spends.
TEST_F(OnScriptedNetwork, EachForwarderPassesOnOnlyTheFirstOccurrence) {
    AdEventLists& own = handler;
    AdEventLists& net = *network;
    for (std::size_t i = 0; i < std::size(kAllEvents); ++i) {
        // Subscribing before the first raise matters, because that raise uses up the forwarder.
        // Entry 3, for example, must yield 3:first and no 3:second.
        const auto e = kAllEvents[i];
        (own.*e)().Subscribe(NoteText(std::to_string(i)));
        (net.*e)().Raise("first");
        (net.*e)().Raise("second");
    }
    Notes expected;
    for (std::size_t i = 0; i < std::size(kAllEvents); ++i)
        expected.push_back(std::to_string(i) + ":first");
    EXPECT_EQ(notes, expected);
}

// Each show leaves a close callback that remembers its own tag. One hide event per kind therefore
// runs two callbacks, which preload in the order of the shows, each with the form and tag used for
// showing.
TEST_F(OnScriptedNetwork, TaggedShowsUseTheTaggedFormsAndTheirTag) {
    // Drops the two preloads recorded during construction, which would otherwise head the list.
    network->calls.clear();
    handler.ShowInterstitialAd("", nullptr, nullptr);
    handler.ShowInterstitialAd("menu", nullptr, nullptr);
    handler.ShowRewardedVideoAd(nullptr, nullptr, nullptr);
    handler.ShowRewardedVideoAd("prop", nullptr, nullptr, nullptr);
    network->OnInterstitialAdHide().Raise("x");
    network->OnRewardedVideoAdHide().Raise("x");
    EXPECT_EQ(network->calls, (Notes{"show-i", "show-i:menu", "show-r", "show-r:prop", "preload-i",
                                     "preload-i:menu", "preload-r", "preload-r:prop"}));
}

// The retry count belongs to the handler and is shared by successive interstitial shows, so
// untagged shows can find it already used up by earlier ones.
TEST_F(OnScriptedNetwork, RetryCounterIsResetOnlyByTaggedShows) {
    // Five untagged failed loads use up the retries.
    for (int i = 0; i < SingleAdvertisementHandler::RetryTimes; ++i)
        handler.ShowInterstitialAd(nullptr, nullptr);
    network->calls.clear();
    network->OnInterstitialAdFetchFailed().Raise("no fill");
    // A single failure event reaches all five attached callbacks, and each uses one retry. The
    // scripted preload does not fail by itself, so nothing nests and five shows give five
    // preloads.
    EXPECT_EQ(network->calls.size(), 5u);

    handler.ShowInterstitialAd(nullptr, Note("untagged"));
    network->calls.clear();
    network->OnInterstitialAdFetchFailed().Raise("no fill");
    // Running out of retries stops the reload but not the report: the caller's failure callback
    // still runs.
    EXPECT_EQ(notes, Notes{"untagged"});
    EXPECT_TRUE(network->calls.empty());  // no retry left

    // The tagged show starts the count afresh, so the next failure is retried again, this time
    // with the tag level.
    handler.ShowInterstitialAd("level", nullptr, Note("tagged"));
    network->calls.clear();
    network->OnInterstitialAdFetchFailed().Raise("no fill");
    EXPECT_EQ(network->calls, Notes{"preload-i:level"});
}

// A failed show detaches its failure callback but not its close callback, so a's close callback is
// still waiting when b is shown.
TEST_F(OnScriptedNetwork, ACallbackLeftAttachedRunsForALaterShow) {
    handler.ShowInterstitialAd("a", Note("a-closed"), Note("a-failed"));
    network->OnInterstitialAdShowFailed().Raise("busy");
    handler.ShowInterstitialAd("b", Note("b-closed"), Note("b-failed"));
    network->calls.clear();
    network->OnInterstitialAdHide().Raise("closed");
    // The one hide event closes both shows, a before b, in the order they were attached. Each
    // callback then preloads for its own tag.
    EXPECT_EQ(notes, (Notes{"a-failed", "a-closed", "b-closed"}));
    EXPECT_EQ(network->calls, (Notes{"preload-i:a", "preload-i:b"}));
    // A later show failure still reaches b, whose show-failure callback is still attached.
    network->OnInterstitialAdShowFailed().Raise("busy");
    EXPECT_EQ(notes.back(), "b-failed");
}

// The reward and the close are separate network events. The handler's event comes before the
// caller's success callback, and the next video is loaded once, without a tag, as it was shown.
TEST_F(OnScriptedNetwork, AWatchedRewardedVideoSucceedsClosesAndLoadsTheNext) {
    handler.OnRewardedVideoAdResultComplete().Subscribe(NoteText("event"));
    handler.ShowRewardedVideoAd(Note("succes"), Note("closed"), Note("failed"));
    network->calls.clear();
    network->OnRewardedVideoAdResultComplete().Raise("reward");
    network->OnRewardedVideoAdHide().Raise("closed");
    EXPECT_EQ(notes, (Notes{"event:reward", "succes", "closed"}));
    EXPECT_EQ(network->calls, Notes{"preload-r"});
}

// The list holds exactly the two calls in the order made, so the handler adds no banner call of
// its own.
TEST_F(OnScriptedNetwork, BannerCallsPassStraightThrough) {
    network->calls.clear();
    handler.HideBannerAd();
    handler.ShowBannerAd();
    EXPECT_EQ(network->calls, (Notes{"hide-b", "show-b"}));
}

}  // namespace

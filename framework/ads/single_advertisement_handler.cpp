/*
 * Runs interstitials, rewarded videos and banners over one network and translates its events into
 * callbacks for each show call. The constructor fetches the network, attaches one-shot forwarders
 * to its events and then starts the first preloads. A show call packs its tag and callbacks into
 * one shared record, attaches a one-shot listener per outcome and only then asks the network to
 * show. Failed fetches and closed ads lead back into a preload with the same tag, and a counter
 * per ad kind limits the retries after failures.
 */
#include "framework/ads/single_advertisement_handler.h"

#include <functional>
#include <utility>

#include "framework/common/errors.h"
#include "platform/core/log.h"

namespace Tarnvale::Ads::Impl {

namespace {

// A show call may leave any of its callbacks empty.
void Run(const Action& a) {
    if (a) a();
}

// Subscribes a callback that runs once: after its body it unsubscribes itself (only itself,
// and only after the body returned, so a nested raise from the body still reaches it).
template <typename Body>
void AttachOnce(TextEvent& source, Body body) {
    // The function lives behind a shared pointer because that pointer is also the handle that
    // Unsubscribe takes.
    auto fn = std::make_shared<std::function<void(const std::string&)>>();
    // The closure refers to itself weakly; a strong pointer would form a cycle and the function
    // would never be freed.
    std::weak_ptr<const std::function<void(const std::string&)>> self = fn;
    *fn = [&source, self, body = std::move(body)](const std::string& text) {
        body(text);
        // The locked pointer also keeps this closure alive while the event gives up its share.
        if (auto me = self.lock()) source.Unsubscribe(me);
    };
    source.Subscribe(std::move(fn));
}

// A forwarder passes on only the first occurrence of its network event.
void Forward(TextEvent& from, TextEvent& to) {
    AttachOnce(from, [&to](const std::string& t) { to.Raise(t); });
}

// What one show call was asked for; shared by its callbacks, alive while any is attached.
struct ShowCall {
    std::string tag;
    // onSucces stays null for interstitials, which have no completion event.
    Action onSucces, onClosed, onFailed;
};

}  // namespace

SingleAdvertisementHandler::SingleAdvertisementHandler(
    const std::shared_ptr<Api::IAdNetworkFactory>& factory) {
    // Both checks throw before any event is subscribed, so a failed construction leaves nothing
    // attached.
    if (!factory) throw ArgumentNullException("factory");
    auto network = factory->GetService("default", {});
    if (!network) throw NullReferenceException("network");
    _bannerAd = network;
    _interstitialAd = network;
    _rewardedVideoAd = network;
    SubscribeBannerEvents();
    // This step and the next also start a preload, so network events can arrive before the
    // constructor returns.
    SubscribeInterstitialEvents();
    SubscribeRewardedVideoEvents();
    sw::Log("SingleAdvertisementHandler - network " + network->ToString());
}

SingleAdvertisementHandler::~SingleAdvertisementHandler() {
    UnSubscribeBannerEvents();
    UnSubscribeInterstitialEvents();
    UnSubscribeRewardedVideoEvents();
}

void SingleAdvertisementHandler::SubscribeBannerEvents() {
    Forward(_bannerAd->OnBannerAdError(), OnBannerAdError());
    Forward(_bannerAd->OnBannerAdLoaded(), OnBannerAdLoaded());
}

void SingleAdvertisementHandler::SubscribeInterstitialEvents() {
    Forward(_interstitialAd->OnInterstitialAdAvailable(), OnInterstitialAdAvailable());
    Forward(_interstitialAd->OnInterstitialAdFetchFailed(), OnInterstitialAdFetchFailed());
    Forward(_interstitialAd->OnInterstitialAdHide(), OnInterstitialAdHide());
    Forward(_interstitialAd->OnInterstitialAdShow(), OnInterstitialAdShow());
    Forward(_interstitialAd->OnInterstitialAdShowFailed(), OnInterstitialAdShowFailed());
    // The preload comes after the forwarders because a network may answer inside the call:
    // NullAdNetwork raises its fetch failure right there.
    _interstitialAd->PreloadInterstitialAd();
}

void SingleAdvertisementHandler::SubscribeRewardedVideoEvents() {
    Forward(_rewardedVideoAd->OnRewardedVideoAdAvailable(), OnRewardedVideoAdAvailable());
    Forward(_rewardedVideoAd->OnRewardedVideoAdFetchFailed(), OnRewardedVideoAdFetchFailed());
    Forward(_rewardedVideoAd->OnRewardedVideoAdHide(), OnRewardedVideoAdHide());
    Forward(_rewardedVideoAd->OnRewardedVideoAdResultComplete(), OnRewardedVideoAdResultComplete());
    Forward(_rewardedVideoAd->OnRewardedVideoAdShow(), OnRewardedVideoAdShow());
    Forward(_rewardedVideoAd->OnRewardedVideoAdShowFailed(), OnRewardedVideoAdShowFailed());
    // Last for the same reason as the interstitial preload: an immediate answer must find the
    // forwarders attached.
    _rewardedVideoAd->PreloadRewardedVideoAd();
}

void SingleAdvertisementHandler::UnSubscribeBannerEvents() {
    OnBannerAdLoaded().Clear();
    OnBannerAdError().Clear();
}

void SingleAdvertisementHandler::UnSubscribeInterstitialEvents() {
    OnInterstitialAdAvailable().Clear();
    OnInterstitialAdShow().Clear();
    OnInterstitialAdHide().Clear();
    OnInterstitialAdShowFailed().Clear();
    OnInterstitialAdFetchFailed().Clear();
}

void SingleAdvertisementHandler::UnSubscribeRewardedVideoEvents() {
    OnRewardedVideoAdAvailable().Clear();
    OnRewardedVideoAdShow().Clear();
    OnRewardedVideoAdHide().Clear();
    OnRewardedVideoAdShowFailed().Clear();
    OnRewardedVideoAdFetchFailed().Clear();
    OnRewardedVideoAdResultComplete().Clear();
}

void SingleAdvertisementHandler::ShowInterstitialAd(Action onClosed, Action onFailed) {
    ShowInterstitialAd(std::string(), std::move(onClosed), std::move(onFailed));
}

// Each callback of a call detaches only itself; the others stay until their own event comes,
// even if that belongs to a later show.
void SingleAdvertisementHandler::ShowInterstitialAd(const std::string& tag, Action onClosed,
                                                    Action onFailed) {
    // The record owns a copy of the tag, since the listeners may run long after the caller's
    // string is gone.
    auto call = std::make_shared<const ShowCall>(
        ShowCall{tag, nullptr, std::move(onClosed), std::move(onFailed)});
    // The listeners go on before the show, because the network may answer during it. With
    // NullAdNetwork the show failure is raised inside ShowInterstitialAd, so onFailed runs before
    // this method returns.
    AttachOnce(_interstitialAd->OnInterstitialAdFetchFailed(), [this, call](const std::string&) {
        Run(call->onFailed);
        if (_interstitialFetchRetryCounter < RetryTimes) {
            // Counting before the preload is what ends the recursion when a network fails inside
            // the call. With one show call attached and the counter at 0, the nested failures run
            // onFailed six times and preload five times, until 5 < 5 is false. If the failure
            // arrives after the preload has returned, this listener is already detached, so it
            // makes one retry only.
            ++_interstitialFetchRetryCounter;
            PreloadInterstitialAd(call->tag);
        }
    });
    AttachOnce(_interstitialAd->OnInterstitialAdShowFailed(),
               [call](const std::string&) { Run(call->onFailed); });
    // The caller hears of the close first; then the next ad is loaded under the same tag.
    AttachOnce(_interstitialAd->OnInterstitialAdHide(), [this, call](const std::string&) {
        Run(call->onClosed);
        PreloadInterstitialAd(call->tag);
    });
    // An empty tag stands for an untagged call and takes the network's overload without a tag.
    if (tag.empty()) {
        _interstitialAd->ShowInterstitialAd();
        return;
    }
    _interstitialAd->ShowInterstitialAd(tag);
    _interstitialFetchRetryCounter = 0;
}

void SingleAdvertisementHandler::ShowRewardedVideoAd(Action onSucces, Action onClosed,
                                                     Action onFailed) {
    ShowRewardedVideoAd(std::string(), std::move(onSucces), std::move(onClosed),
                        std::move(onFailed));
}

void SingleAdvertisementHandler::ShowRewardedVideoAd(const std::string& tag, Action onSucces,
                                                     Action onClosed, Action onFailed) {
    auto call = std::make_shared<const ShowCall>(
        ShowCall{tag, std::move(onSucces), std::move(onClosed), std::move(onFailed)});
    // Works like the interstitial retry but with its own counter, so failures of one ad kind do
    // not use up the other's retries.
    AttachOnce(_rewardedVideoAd->OnRewardedVideoAdFetchFailed(), [this, call](const std::string&) {
        Run(call->onFailed);
        if (_rewardedVideoFetchRetryCounter < RetryTimes) {
            ++_rewardedVideoFetchRetryCounter;
            PreloadRewardedVideoAd(call->tag);
        }
    });
    AttachOnce(_rewardedVideoAd->OnRewardedVideoAdShowFailed(),
               [call](const std::string&) { Run(call->onFailed); });
    // Completion and closing are separate events: a video that raises both runs both onSucces and
    // onClosed, in the order the network raises them.
    AttachOnce(_rewardedVideoAd->OnRewardedVideoAdResultComplete(),
               [call](const std::string&) { Run(call->onSucces); });
    AttachOnce(_rewardedVideoAd->OnRewardedVideoAdHide(), [this, call](const std::string&) {
        Run(call->onClosed);
        PreloadRewardedVideoAd(call->tag);
    });
    if (tag.empty()) {
        _rewardedVideoAd->ShowRewardedVideoAds();
        return;
    }
    _rewardedVideoAd->ShowRewardedVideoAds(tag);
    _rewardedVideoFetchRetryCounter = 0;
}

// Banner calls go straight to the network; they take no callbacks and have no retry.
void SingleAdvertisementHandler::ShowBannerAd() {
    _bannerAd->ShowBannerAd();
}
void SingleAdvertisementHandler::HideBannerAd() {
    _bannerAd->HideBannerAd();
}
void SingleAdvertisementHandler::PreloadInterstitialAd() {
    PreloadInterstitialAd(std::string());
}
void SingleAdvertisementHandler::PreloadRewardedVideoAd() {
    PreloadRewardedVideoAd(std::string());
}

void SingleAdvertisementHandler::PreloadInterstitialAd(const std::string& tag) {
    if (tag.empty())
        _interstitialAd->PreloadInterstitialAd();
    else
        _interstitialAd->PreloadInterstitialAd(tag);
}

void SingleAdvertisementHandler::PreloadRewardedVideoAd(const std::string& tag) {
    if (tag.empty())
        _rewardedVideoAd->PreloadRewardedVideoAd();
    else
        _rewardedVideoAd->PreloadRewardedVideoAd(tag);
}

}  // namespace Tarnvale::Ads::Impl

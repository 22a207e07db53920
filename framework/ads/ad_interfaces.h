// The advertising contracts. A network stands for one provider and reports through events;
// a handler turns those events into per-call callbacks; the facade forwards to one handler.
// Events carry one text (the network's message or the tag concerned). A tag names an ad
// placement; the empty tag names none.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/common/event.h"
#include "framework/common/factory.h"

// Declared outside the namespace below. Width and values are spelled out, so reordering the names
// cannot change the numbers.
enum class BannerPosition : std::int32_t { Top = 0, Bottom = 1 };

namespace Tarnvale::Ads::Api {

using Common::Api::Parameters;

class IBannerAdEvents {
  public:
    virtual ~IBannerAdEvents() = default;
    // Returns the list itself by non-const reference, so subscribing and raising go through the
    // same call. The implementer must keep the list alive as long as the object.
    virtual TextEvent& OnBannerAdLoaded() = 0;
    virtual TextEvent& OnBannerAdError() = 0;
};

// A failed fetch and a failed show are separate events, so a listener can tell the two apart.
class IInterstitialAdEvents {
  public:
    virtual ~IInterstitialAdEvents() = default;
    virtual TextEvent& OnInterstitialAdAvailable() = 0;
    virtual TextEvent& OnInterstitialAdShow() = 0;
    virtual TextEvent& OnInterstitialAdHide() = 0;
    virtual TextEvent& OnInterstitialAdShowFailed() = 0;
    virtual TextEvent& OnInterstitialAdFetchFailed() = 0;
};

// The same five events as for interstitials, plus ResultComplete. Hide is separate from it, so a
// hidden video does not by itself mean a completed one.
class IRewardedVideoAdEvents {
  public:
    virtual ~IRewardedVideoAdEvents() = default;
    virtual TextEvent& OnRewardedVideoAdAvailable() = 0;
    virtual TextEvent& OnRewardedVideoAdShow() = 0;
    virtual TextEvent& OnRewardedVideoAdHide() = 0;
    virtual TextEvent& OnRewardedVideoAdShowFailed() = 0;
    virtual TextEvent& OnRewardedVideoAdFetchFailed() = 0;
    virtual TextEvent& OnRewardedVideoAdResultComplete() = 0;
};

// The event base is virtual so that a class deriving from both this and AdEventLists holds a
// single IBannerAdEvents. The getters of AdEventLists then implement the ones inherited here; with
// a plain base there would be two copies, and this one's getters would stay pure.
class IBannerAd : public virtual IBannerAdEvents {
  public:
    virtual void ShowBannerAd() = 0;
    virtual void HideBannerAd() = 0;
    virtual void DestroyBannerAd() = 0;
    virtual bool IsBannerAdAvailable() = 0;
};

class IInterstitialAd : public virtual IInterstitialAdEvents {
  public:
    virtual void PreloadInterstitialAd() = 0;
    // A class that declares only one of two overloads hides the other from calls made through its
    // own type, so override both together.
    virtual void PreloadInterstitialAd(const std::string& tag) = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual void ShowInterstitialAd(const std::string& tag) = 0;
    // The availability queries are not const, here and in the other ad kinds, so they cannot be
    // called through a const network.
    virtual bool IsInterstitialAdAvailable() = 0;
    virtual bool IsInterstitialAdAvailable(const std::string& tag) = 0;
};

class IRewardedVideoAd : public virtual IRewardedVideoAdEvents {
  public:
    virtual void PreloadRewardedVideoAd() = 0;
    virtual void PreloadRewardedVideoAd(const std::string& tag) = 0;
    virtual void ShowRewardedVideoAds() = 0;
    virtual void ShowRewardedVideoAds(const std::string& tag) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual bool IsRewardedVideoAvailable(const std::string& tag) = 0;
};

class IAdNetworkInit {
  public:
    virtual ~IAdNetworkInit() = default;
    // Separate from construction because AdNetworkFactory builds networks without arguments. Its
    // GetService calls this before returning, so callers receive a network that is already
    // initialised.
    virtual void Init(const Parameters& parameters) = 0;
};

// Joins the three ad kinds with initialisation. Adding AdEventLists to an implementation supplies
// all the event getters, 2 + 5 + 6 = 13, and leaves only the actions, Init and the two naming
// methods to write.
class IAdNetwork : public IInterstitialAd,
                   public IRewardedVideoAd,
                   public IBannerAd,
                   public IAdNetworkInit {
  public:
    virtual std::string Identifier() const = 0;
    // The fully qualified class name, written with dots.
    virtual std::string ToString() const = 0;
};

class IAdNetworkFactory {
  public:
    virtual ~IAdNetworkFactory() = default;
    // No description (nullopt) is a different input from an empty one. The result may be null, as
    // AdNetworkFactory passes on a failed lookup unchanged.
    virtual std::shared_ptr<IAdNetwork> GetService(const std::optional<std::string>& description,
                                                   const Parameters& parameters) const = 0;
};

// Shares the event interfaces with networks but not their action interfaces: here showing takes
// callbacks, and there are no availability queries. The virtual destructor comes from the event
// bases, so deleting through IAdHandler is well defined.
class IAdHandler : public virtual IBannerAdEvents,
                   public virtual IInterstitialAdEvents,
                   public virtual IRewardedVideoAdEvents {
  public:
    virtual std::string Identifier() const = 0;
    // The callbacks are taken by value, so an implementation can keep them until the network's
    // event arrives, after this call has returned.
    virtual void ShowInterstitialAd(Action onClosed, Action onFailed) = 0;
    virtual void ShowInterstitialAd(const std::string& tag, Action onClosed, Action onFailed) = 0;
    // The argument order differs from the interstitial call: closed comes first there but second
    // here, after success. All are of type Action, so the compiler does not catch a swap.
    virtual void ShowRewardedVideoAd(Action onSucces, Action onClosed, Action onFailed) = 0;
    virtual void ShowRewardedVideoAd(const std::string& tag, Action onSucces, Action onClosed,
                                     Action onFailed) = 0;
    virtual void ShowBannerAd() = 0;
    virtual void HideBannerAd() = 0;
    virtual void PreloadInterstitialAd() = 0;
    virtual void PreloadRewardedVideoAd() = 0;
};

class IAdHandlerFactory {
  public:
    virtual ~IAdHandlerFactory() = default;
    virtual std::shared_ptr<IAdHandler> GetService(const std::optional<std::string>& description,
                                                   const Parameters& parameters) const = 0;
};

// Repeats the show, hide and preload calls of IAdHandler without deriving from it, so a changed
// signature there has to be changed here too. It exposes no events itself; subscribers reach them
// through AdHandler().
class IAdvertisement {
  public:
    virtual ~IAdvertisement() = default;
    // Returns shared ownership, so a handler obtained here stays alive while the caller holds it.
    virtual std::shared_ptr<IAdHandler> AdHandler() const = 0;
    virtual void ShowInterstitialAd(Action onClosed, Action onFailed) = 0;
    virtual void ShowInterstitialAd(const std::string& tag, Action onClosed, Action onFailed) = 0;
    virtual void ShowRewardedVideoAd(Action onSucces, Action onClosed, Action onFailed) = 0;
    virtual void ShowRewardedVideoAd(const std::string& tag, Action onSucces, Action onClosed,
                                     Action onFailed) = 0;
    virtual void ShowBannerAd() = 0;
    virtual void HideBannerAd() = 0;
    virtual void PreloadInterstitialAd() = 0;
    virtual void PreloadRewardedVideoAd() = 0;
};

// The thirteen subscriber lists every network and handler keeps.
class AdEventLists : public virtual IBannerAdEvents,
                     public virtual IInterstitialAdEvents,
                     public virtual IRewardedVideoAdEvents {
  public:
    // Each getter hands out its own member, so subscriptions belong to one object and are not
    // shared between networks or handlers.
    TextEvent& OnBannerAdLoaded() override { return _bannerAdLoaded; }
    TextEvent& OnBannerAdError() override { return _bannerAdError; }
    TextEvent& OnInterstitialAdAvailable() override { return _interstitialAdAvailable; }
    TextEvent& OnInterstitialAdShow() override { return _interstitialAdShow; }
    TextEvent& OnInterstitialAdHide() override { return _interstitialAdHide; }
    TextEvent& OnInterstitialAdShowFailed() override { return _interstitialAdShowFailed; }
    TextEvent& OnInterstitialAdFetchFailed() override { return _interstitialAdFetchFailed; }
    TextEvent& OnRewardedVideoAdAvailable() override { return _rewardedVideoAdAvailable; }
    TextEvent& OnRewardedVideoAdShow() override { return _rewardedVideoAdShow; }
    TextEvent& OnRewardedVideoAdHide() override { return _rewardedVideoAdHide; }
    TextEvent& OnRewardedVideoAdShowFailed() override { return _rewardedVideoAdShowFailed; }
    TextEvent& OnRewardedVideoAdFetchFailed() override { return _rewardedVideoAdFetchFailed; }
    TextEvent& OnRewardedVideoAdResultComplete() override { return _rewardedVideoAdResultComplete; }

  private:
    // Private, so derived classes also raise events through the getters. The lists die with the
    // object, and a reference taken from a getter must not outlive it.
    TextEvent _bannerAdLoaded, _bannerAdError;
    TextEvent _interstitialAdAvailable, _interstitialAdShow, _interstitialAdHide,
        _interstitialAdShowFailed, _interstitialAdFetchFailed;
    TextEvent _rewardedVideoAdAvailable, _rewardedVideoAdShow, _rewardedVideoAdHide,
        _rewardedVideoAdShowFailed, _rewardedVideoAdFetchFailed, _rewardedVideoAdResultComplete;
};

}  // namespace Tarnvale::Ads::Api

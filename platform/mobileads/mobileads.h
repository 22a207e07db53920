// The ads SDK stand-in (sw::mobileads): banners, interstitials and one shared rewarded video with
// the shape of a phone's ads SDK, so every path of the game's ad handlers can be played on the
// desktop. Behaviour comes from AdsConfig (config.h).
//
// Time: the stand-in never reads the clock. The frame loop calls Tick(unscaledSeconds) once per
// frame on the main thread; loads, shows and closes become due then. With EventThread::Main the
// due events are raised inside Tick; with EventThread::Background they are handed, in order, to
// one worker thread of the stand-in, which raises them (Drain() waits until it has; a headless
// Tick waits by itself, so a fixed-step run sees every event in the frame it is due). Events of
// one Tick are raised after all of that Tick's state changes, and an event caused by a call (an
// opening after Show, a closed after PressClose) is raised on the next Tick.
//
// Lifetimes: ad objects must be owned by std::shared_ptr (std::make_shared). A pending event
// holds only a weak reference, so a freed object's events are dropped. Destroy() stops an
// object's events: once it returns, none of its events is raised any more, even by the worker.
// A handler that touches game state (the scene, stored callbacks, preferences) hands the event
// over to the main thread with sw::main_queue::Post. ResetForTests and Tick are main-thread only.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/mobileads/config.h"
#include "platform/mobileads/request.h"
#include "platform/mobileads/shown.h"
#include "platform/mobileads/signal.h"

namespace sw::mobileads {

enum class AdSize { SmartBanner };  // screen-wide

namespace detail {
class Runtime;

// What every ad object shares: its id, the lock held while one of its events is raised, and
// the load state kept by the stand-in.
class AdBase : public std::enable_shared_from_this<AdBase> {
  public:
    AdBase(const AdBase&) = delete;
    AdBase& operator=(const AdBase&) = delete;
    virtual ~AdBase() = default;

    std::string AdUnitId() const;
    bool IsLoaded() const;
    // The request of the latest LoadAd, as it was sent.
    std::optional<AdRequest> LastRequest() const;
    // Stops the object's events and takes it off the screen.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

  protected:
    explicit AdBase(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

  private:
    friend class Runtime;
    std::recursive_mutex raiseMu_;  // recursive: a handler may Destroy the object it hears from
    std::atomic<bool> destroyed_{false};
    // Guarded by the stand-in's lock.
    std::string adUnitId_;
    bool loaded_ = false;
    std::optional<AdRequest> lastRequest_;
};
}  // namespace detail

class MobileAds {
  public:
    static void Initialize(const std::string& appId);
    static bool IsInitialized();
    static std::string AppId();
    // Carried by every request built from now on (Configure sets it from the file).
    static void SetRequestConfiguration(const RequestConfiguration& config);
    static RequestConfiguration GetRequestConfiguration();
};

class BannerView : public detail::AdBase {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    AdPosition Position() const { return position_; }
    // Once loaded the banner is on screen until destroyed.
    void LoadAd(const AdRequest& request);

    Signal<> OnAdLoaded{"BannerView", "OnAdLoaded"};
    Signal<std::string> OnAdFailedToLoad{"BannerView", "OnAdFailedToLoad"};
    Signal<> OnAdOpening{"BannerView", "OnAdOpening"};
    Signal<> OnAdClosed{"BannerView", "OnAdClosed"};
    Signal<> OnAdLeavingApplication{"BannerView", "OnAdLeavingApplication"};

  private:
    AdPosition position_;
};

class InterstitialAd : public detail::AdBase {
  public:
    explicit InterstitialAd(std::string adUnitId);
    void LoadAd(const AdRequest& request);
    // Does nothing unless loaded and no other full-screen ad is shown. One show per load.
    void Show();

    Signal<> OnAdLoaded{"InterstitialAd", "OnAdLoaded"};
    Signal<std::string> OnAdFailedToLoad{"InterstitialAd", "OnAdFailedToLoad"};
    Signal<> OnAdOpening{"InterstitialAd", "OnAdOpening"};
    Signal<> OnAdClosed{"InterstitialAd", "OnAdClosed"};
    Signal<> OnAdLeavingApplication{"InterstitialAd", "OnAdLeavingApplication"};
};

class RewardBasedVideoAd : public detail::AdBase {
  public:
    // The one shared object of the application (a new one after ResetForTests).
    static std::shared_ptr<RewardBasedVideoAd> Instance();
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    // Does nothing unless loaded and no other full-screen ad is shown. Plays rewardedSeconds,
    // then raises rewarded and closed; closed early, it raises closed only.
    void Show();

    Signal<> OnAdLoaded{"RewardBasedVideoAd", "OnAdLoaded"};
    Signal<std::string> OnAdFailedToLoad{"RewardBasedVideoAd", "OnAdFailedToLoad"};
    Signal<> OnAdOpening{"RewardBasedVideoAd", "OnAdOpening"};
    Signal<> OnAdStarted{"RewardBasedVideoAd", "OnAdStarted"};
    Signal<Reward> OnAdRewarded{"RewardBasedVideoAd", "OnAdRewarded"};
    Signal<> OnAdClosed{"RewardBasedVideoAd", "OnAdClosed"};
    Signal<> OnAdLeavingApplication{"RewardBasedVideoAd", "OnAdLeavingApplication"};

  private:
    friend class detail::Runtime;
    RewardBasedVideoAd() : AdBase("") {}
};

// The stand-in's own controls, used by the app, the scenario runner and tests.

// Applies a configuration (the request configuration included). Waits for the worker first.
void Configure(const AdsConfig& config);
AdsConfig Config();
// Headless runs close a shown interstitial by itself after showSeconds (as set when it is shown),
// and each Tick waits until the worker has raised that Tick's events.
void SetHeadless(bool on);
// Called once per frame on the main thread with the frame's unscaled duration.
void Tick(double unscaledSeconds);
// Waits until the worker has raised everything handed to it (returns at once in main mode or
// on the worker itself).
void Drain();

ShownAds Shown();
// While true the game under the ad gets no pointer input.
bool IsFullscreenAdShowing();
// The player presses the close button of the shown full-screen ad (the scenario command
// "ad close"). False when none is shown or its button has not appeared yet.
bool PressClose();
// The player taps the shown ad: a full-screen ad reports leaving the application; otherwise the
// newest banner reports opening, leaving the application and closed. False when none is shown.
bool PressAd();
// The player taps the banner strip at that edge (the newest banner there, drawn on top): it
// reports opening, leaving the application and closed. False when no banner is shown there.
bool PressBanner(AdPosition position);

// Back to a fresh start: worker stopped, nothing pending or shown, default configuration, time 0,
// not headless, a new rewarded-video object (the old one is destroyed).
void ResetForTests();

}  // namespace sw::mobileads

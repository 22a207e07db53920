/*
 * Simulates an ads SDK: loads, shows and taps become timers on a clock that only Tick moves
 * forward. The ad classes and free functions forward to one Runtime, whose lock guards the clock,
 * the timers and what is on screen. Tick runs the due timers under that lock, collects the events
 * they cause, and raises them after releasing it, either on the calling thread or through Worker.
 * Ads are held by weak pointers, so a pending event does not keep an ad alive, and each event
 * checks again that its ad still exists and is not destroyed.
 */
#include "platform/mobileads/mobileads.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/core/random.h"

namespace sw::mobileads {
namespace detail {

namespace {

using Raise = std::function<void()>;

// What one Tick's timers produced. The stand-in's lock is never held where the last owner of an
// ad could let go of it (its handlers' captures may call back in), so ads locked under it are
// kept here until the lock is released.
struct Due {
    // Raised in this order once the lock is free.
    std::vector<Raise> raises;
    std::vector<std::shared_ptr<AdBase>> keep;
};
// A timer's work: runs in Tick under the stand-in's lock, changes state and queues the events
// it causes.
using Fire = std::function<void(Due&)>;

// Compares ownership, not addresses, so it still works for an ad that has already been freed, when
// lock() would only give null.
bool SameAd(const std::weak_ptr<const AdBase>& a, const std::weak_ptr<const AdBase>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Frame durations add up with rounding; a timer due within this of now is due now.
constexpr double kEpsilon = 1e-9;

// Raises handed-over events, in order, on its own thread (started on first use).
class Worker {
  public:
    // At exit nothing is raised any more: the handlers' world may already be gone.
    ~Worker() { Stop(false); }

    void Post(std::vector<Raise> items) {
        if (items.empty()) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // A build without threads (the web page) raises them at once, in order, on the one
        // thread there is; the handlers still hand them to the main queue as they would.
        for (auto& r : items) r();
        return;
#endif
        std::lock_guard lock(mu_);
        for (auto& r : items) queue_.push_back(std::move(r));
        // Stop moves the thread out, which makes this test true again, so a Post after Stop starts
        // a new thread and must clear the stop flag.
        if (!thread_.joinable()) {
            stop_ = false;
            thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    // Waits until the events posted so far have been raised, including the one in progress.
    // Without a started thread the queue is empty and it returns at once.
    void Drain() {
        std::unique_lock lock(mu_);
        // A handler on the worker thread may end up here; waiting would never end, because busy_
        // stays true until that same handler returns.
        if (std::this_thread::get_id() == thread_.get_id()) return;
        idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
    }

    // With drain, queued events are raised first; without it they are dropped. In both cases a
    // raise already in progress finishes before the join returns.
    void Stop(bool drain) {
        if (drain) Drain();
        std::thread t;
        {
            std::lock_guard lock(mu_);
            if (!drain) queue_.clear();
            stop_ = true;
            // The thread is taken out under the lock but joined after it, since Run needs the lock
            // to notice stop_ and leave.
            t = std::move(thread_);
        }
        wake_.notify_one();
        if (t.joinable()) t.join();
    }

  private:
    void Run() {
        std::unique_lock lock(mu_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Leaves only with an empty queue, so events still queued when stop_ is set are raised
            // first.
            if (queue_.empty()) return;
            Raise r = std::move(queue_.front());
            queue_.pop_front();
            // Covers the time when an event has left the queue but is still being raised; without
            // it Drain would return too early.
            busy_ = true;
            // The handler runs unlocked so that it can post or drain without blocking on this
            // mutex.
            lock.unlock();
            r();
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mu_;
    std::condition_variable wake_, idle_;
    std::deque<Raise> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// At 1 and 0 the result is fixed and no random number is drawn. With 0.25, a draw of 0.2 fills and
// 0.3 does not.
bool DrawFill(double fill) {
    if (fill >= 1.0) return true;
    if (fill <= 0.0) return false;
    return sw::random::Value() < fill;
}

}  // namespace

// The one shared state behind the public API. Public methods take the lock themselves, so they
// must not be called while it is held: the mutex is not recursive. The private helpers that touch
// shared state expect the caller to hold it.
class Runtime {
  public:
    static Runtime& Get() {
        static Runtime r;
        return r;
    }

    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mu_); }

    // ---- SDK calls ----

    void Initialize(const std::string& appId) {
        auto lock = Lock();
        appId_ = appId;
        initialized_ = true;
    }
    bool IsInitialized() {
        auto lock = Lock();
        return initialized_;
    }
    std::string AppId() {
        auto lock = Lock();
        return appId_;
    }
    void SetRequestConfiguration(const RequestConfiguration& c) {
        auto lock = Lock();
        requestConfig_ = c;
    }
    RequestConfiguration GetRequestConfiguration() {
        auto lock = Lock();
        return requestConfig_;
    }

    // The fill, delay and fail message are settled when the load is requested, so a later
    // Configure does not change a load under way. Each call makes its own timer and, while the ad
    // lives, its own loaded or failed event.
    template <class T>
    void Load(const std::shared_ptr<T>& ad, const AdRequest& request) {
        auto lock = Lock();
        if (ad->destroyed_) return;
        ad->lastRequest_ = request;
        bool filled = DrawFill(config_.fill);
        Schedule(config_.loadSeconds,
                 [this, w = std::weak_ptr<T>(ad), filled, message = config_.failMessage](Due& due) {
                     auto a = w.lock();
                     if (!a || a->destroyed_) return;
                     // The game may drop its last reference while this runs. Keeping `a` until
                     // Tick has released the lock stops the ad from being freed under it.
                     due.keep.push_back(a);
                     if (!filled) {
                         // A failed load leaves loaded_ alone, so an ad filled by an earlier load
                         // can still be shown.
                         due.raises.push_back(MakeRaise(w, &T::OnAdFailedToLoad, message));
                         return;
                     }
                     // This makes a fullscreen ad ready for Show; a banner also goes on screen at
                     // once, without a separate call.
                     a->loaded_ = true;
                     if constexpr (std::is_same_v<T, BannerView>)
                         AddBanner(w, a->Position());
                     else
                         (void)this;  // only banners need the service here
                     due.raises.push_back(MakeRaise(w, &T::OnAdLoaded));
                 });
    }

    void SetAdUnitId(AdBase& ad, const std::string& id) {
        auto lock = Lock();
        ad.adUnitId_ = id;
    }

    void Show(const std::shared_ptr<InterstitialAd>& ad) {
        auto lock = Lock();
        // A refused show raises no event and changes nothing about the ad.
        if (!StartFullscreen(*ad)) return;
        Fullscreen f{
            FullscreenAd::Interstitial, ++lastShowId_, now_, config_.showSeconds, {}, ad, {}};
        full_ = f;
        // A delay of 0 means the next Tick, so no handler runs inside Show itself.
        Schedule(0, [w = f.interstitial](Due& due) {
            due.raises.push_back(MakeRaise(w, &InterstitialAd::OnAdOpening));
        });
        // Otherwise the interstitial stays up until PressClose. The end is scheduled after the
        // opening event, so even a length of 0 raises opening before closed.
        if (headless_) ScheduleEnd(f, false);
    }

    void Show(const std::shared_ptr<RewardBasedVideoAd>& ad) {
        auto lock = Lock();
        if (!StartFullscreen(*ad)) return;
        Fullscreen f{FullscreenAd::RewardedVideo,
                     ++lastShowId_,
                     now_,
                     config_.rewardedSeconds,
                     config_.reward,
                     {},
                     ad};
        full_ = f;
        Schedule(0, [w = f.video](Due& due) {
            due.raises.push_back(MakeRaise(w, &RewardBasedVideoAd::OnAdOpening));
            due.raises.push_back(MakeRaise(w, &RewardBasedVideoAd::OnAdStarted));
        });
        // Unlike an interstitial, a video also ends by itself outside headless mode; reaching this
        // end is what earns the reward.
        ScheduleEnd(f, true);
    }

    // Called once the object's raise lock has marked it destroyed.
    void Forget(const AdBase& ad) {
        // Timers of the ad are left in place: a load timer and each raise check destroyed_, and an
        // end timer finds its show gone.
        auto self = ad.weak_from_this();
        auto lock = Lock();
        std::erase_if(banners_, [&](const Strip& b) { return SameAd(b.view, self); });
        if (full_ && (SameAd(full_->interstitial, self) || SameAd(full_->video, self)))
            full_.reset();
    }

    std::shared_ptr<RewardBasedVideoAd> Rewarded() {
        auto lock = Lock();
        // Created on first use and owned here, so the same object, with its handlers, lives on
        // when callers let go of it. It is held by a shared_ptr, as Self requires.
        if (!rewarded_) rewarded_.reset(new RewardBasedVideoAd());
        return rewarded_;
    }

    // ---- stand-in controls ----

    void Configure(const AdsConfig& c) {
        worker_.Drain();  // events of the old mode go out before the new mode's
        // Taken only after Drain: a handler that calls, say, IsLoaded needs this lock and could
        // never finish if it were held during the wait.
        auto lock = Lock();
        config_ = c;
        requestConfig_ = {c.childDirected, c.maxAdContentRating};
    }
    AdsConfig Config() {
        auto lock = Lock();
        return config_;
    }
    void SetHeadless(bool on) {
        auto lock = Lock();
        headless_ = on;
    }

    void Tick(double dt) {
        Due due;
        bool background = false, headless = false;
        {
            auto lock = Lock();
            // A negative duration counts as 0, so the clock never runs backwards.
            now_ += std::max(0.0, dt);
            // The tolerance matters: ten Ticks of 0.1 add up to 0.9999999999999999, and a timer
            // due at 1.0 should still fire on the tenth.
            while (!timers_.empty() && timers_.begin()->first.first <= now_ + kEpsilon) {
                // Moved out and erased before the call, so the timer is gone from the map when its
                // work runs.
                Fire fire = std::move(timers_.begin()->second);
                timers_.erase(timers_.begin());
                fire(due);
            }
            // Both settings are copied under the lock because they are used after it is released.
            background = config_.eventThread == EventThread::Background;
            headless = headless_;
        }
        if (background) {
            worker_.Post(std::move(due.raises));
            // Headless runs step faster than a thread wakes up: the frame waits for the worker,
            // so its events reach the main thread's queue within this frame, every run.
            if (headless) worker_.Drain();
        } else {
            // A handler may load or show again from here. The timers it makes, even with delay 0,
            // wait for the next Tick, so handlers cannot keep this one running forever.
            for (auto& r : due.raises) r();
        }
    }

    void Drain() { worker_.Drain(); }

    ShownAds Shown() {
        auto lock = Lock();
        PruneScreen();
        ShownAds s;
        for (const auto& b : banners_) s.banners.push_back(b.position);
        if (!full_) return s;
        s.fullscreen = full_->kind;
        s.secondsShown = now_ - full_->start;
        s.closeVisible = CloseVisible(*full_);
        // Only a video counts down: 2 seconds into a 5-second one this gives 3.
        if (full_->kind == FullscreenAd::RewardedVideo)
            s.secondsLeft = std::max(0.0, full_->start + full_->length - now_);
        return s;
    }

    bool IsFullscreenAdShowing() {
        auto lock = Lock();
        PruneScreen();
        return full_.has_value();
    }

    bool PressClose() {
        auto lock = Lock();
        PruneScreen();
        if (!full_ || !CloseVisible(*full_)) return false;
        Fullscreen f = *full_;
        // The ad leaves the screen at once, while OnAdClosed follows in the next Tick. Closing a
        // video this way passes no reward, and its end timer later finds nothing to do.
        full_.reset();
        Schedule(0, [f](Due& due) { ClosedRaises(f, false, due); });
        return true;
    }

    // A fullscreen ad covers the banners, so it takes the press and stays up; otherwise the newest
    // banner gets it.
    bool PressAd() {
        auto lock = Lock();
        PruneScreen();
        if (full_) {
            Schedule(0, [f = *full_](Due& due) {
                // Both kinds are queued without a test: the pointer of the kind not showing is
                // empty, so its raise does nothing.
                due.raises.push_back(
                    MakeRaise(f.interstitial, &InterstitialAd::OnAdLeavingApplication));
                due.raises.push_back(
                    MakeRaise(f.video, &RewardBasedVideoAd::OnAdLeavingApplication));
            });
            return true;
        }
        if (banners_.empty()) return false;
        TapBanner(banners_.back().view);
        return true;
    }

    bool PressBanner(AdPosition position) {
        auto lock = Lock();
        PruneScreen();
        // The newest banner at that edge is drawn on top of older ones.
        for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
            if (it->position != position) continue;
            TapBanner(it->view);
            return true;
        }
        return false;
    }

    void ResetForTests() {
        // Lets the events already posted reach their handlers before the state goes; the next
        // background Tick with events starts the thread anew.
        worker_.Stop(true);
        std::shared_ptr<RewardBasedVideoAd> old;
        {
            auto lock = Lock();
            old = rewarded_;
        }
        // Called without the lock, because Destroy takes it through Forget.
        if (old) old->Destroy();
        auto lock = Lock();
        config_ = {};
        requestConfig_ = {};
        appId_.clear();
        initialized_ = headless_ = false;
        now_ = 0;
        // Timers hold only weak pointers, so clearing them under the lock cannot free an ad.
        timers_.clear();
        banners_.clear();
        full_.reset();
        rewarded_.reset();  // `old` still holds it: freed after the lock
    }

  private:
    struct Strip {
        std::weak_ptr<BannerView> view;
        AdPosition position;
    };
    // Describes one show, with the length and reward fixed at its start. Only the weak pointer
    // that matches `kind` is set. Both Show functions fill the members by position, so their order
    // matters.
    struct Fullscreen {
        FullscreenAd kind;
        std::uint64_t id;
        double start;
        double length;  // auto-close (interstitial, headless) or reward time (video)
        Reward reward;
        std::weak_ptr<InterstitialAd> interstitial;
        std::weak_ptr<RewardBasedVideoAd> video;
    };

    // Raises `sig` on the ad unless it has been freed or destroyed by then. The raise lock makes
    // Destroy wait for a raise in progress on another thread.
    template <class T, class... A>
    static Raise MakeRaise(const std::weak_ptr<T>& ad, Signal<A...> T::*sig,
                           std::type_identity_t<A>... args) {
        // The arguments are copied into the closure because it may run later on another thread.
        // Their types come from the signal alone, so a const string, for example, converts instead
        // of confusing deduction.
        return [w = ad, sig, ... args = std::move(args)] {
            // Declared before the lock guard, so the guard releases the ad's mutex before this
            // reference, perhaps the last, can free the ad.
            std::shared_ptr<T> a = w.lock();
            if (!a) return;
            std::lock_guard lock(a->raiseMu_);
            if (!a->destroyed_) ((*a).*sig).Raise(args...);
        };
    }

    // One timer queues all three events, so nothing else comes between them in the list of raises.
    void TapBanner(const std::weak_ptr<BannerView>& view) {
        Schedule(0, [w = view](Due& due) {
            due.raises.push_back(MakeRaise(w, &BannerView::OnAdOpening));
            due.raises.push_back(MakeRaise(w, &BannerView::OnAdLeavingApplication));
            due.raises.push_back(MakeRaise(w, &BannerView::OnAdClosed));
        });
    }

    // The reward is raised before the close, so a handler for OnAdClosed can already know whether
    // it was earned.
    static void ClosedRaises(const Fullscreen& f, bool rewarded, Due& due) {
        if (f.kind == FullscreenAd::Interstitial) {
            due.raises.push_back(MakeRaise(f.interstitial, &InterstitialAd::OnAdClosed));
            return;
        }
        if (rewarded)
            due.raises.push_back(MakeRaise(f.video, &RewardBasedVideoAd::OnAdRewarded, f.reward));
        due.raises.push_back(MakeRaise(f.video, &RewardBasedVideoAd::OnAdClosed));
    }

    bool CloseVisible(const Fullscreen& f) const {
        return f.kind == FullscreenAd::RewardedVideo ||
               f.start + kCloseButtonDelaySeconds <= now_ + kEpsilon;
    }

    // The caller holds the lock. The counter in the key keeps timers with the same due time in the
    // order made; without it the second would have an equal key and emplace would drop it.
    void Schedule(double delay, Fire fire) {
        timers_.emplace(std::pair(now_ + std::max(0.0, delay), ++lastTimer_), std::move(fire));
    }

    // The show's end, unless it was closed or replaced before.
    void ScheduleEnd(const Fullscreen& f, bool rewarded) {
        Schedule(f.length, [this, id = f.id, rewarded](Due& due) {
            // The id tells shows apart: if a 5-second show starts at 0, is closed at 2, and
            // another starts at 3, the first one's timer at 5 must not end the second.
            if (!full_ || full_->id != id) return;
            Fullscreen ended = *full_;
            full_.reset();
            ClosedRaises(ended, rewarded, due);
        });
    }

    // Prunes first, so an ad freed during its show does not block the next. A refusal because
    // another ad is showing leaves loaded_ set for a later try.
    bool StartFullscreen(AdBase& ad) {
        PruneScreen();
        if (!ad.loaded_ || ad.destroyed_ || full_) return false;
        ad.loaded_ = false;  // one show per load
        return true;
    }

    void AddBanner(const std::weak_ptr<BannerView>& view, AdPosition position) {
        // Loading a banner again keeps its entry and its place in the drawing order.
        for (const auto& b : banners_)
            if (SameAd(b.view, view)) return;
        banners_.push_back({view, position});
    }

    // Objects freed without Destroy leave the screen too (destroyed ones were taken off by
    // Forget).
    void PruneScreen() {
        std::erase_if(banners_, [](const Strip& b) { return b.view.expired(); });
        // Both must be expired: the pointer not in use is empty and so counts as expired from the
        // start.
        if (full_ && full_->interstitial.expired() && full_->video.expired()) full_.reset();
    }

    // A handler runs with its ad's raiseMu_ held and may then take this mutex, so code holding
    // this one must not take a raiseMu_, or two threads could block each other.
    std::mutex mu_;
    AdsConfig config_;
    RequestConfiguration requestConfig_;
    std::string appId_;
    bool initialized_ = false;
    bool headless_ = false;
    double now_ = 0;  // sum of Tick durations
    std::uint64_t lastTimer_ = 0;
    std::uint64_t lastShowId_ = 0;
    std::map<std::pair<double, std::uint64_t>, Fire> timers_;  // by due time, then order made
    std::vector<Strip> banners_;                               // on screen, oldest first
    std::optional<Fullscreen> full_;
    std::shared_ptr<RewardBasedVideoAd> rewarded_;
    Worker worker_;  // last: stopped before the rest goes
};

std::string AdBase::AdUnitId() const {
    auto lock = Runtime::Get().Lock();
    return adUnitId_;
}
bool AdBase::IsLoaded() const {
    auto lock = Runtime::Get().Lock();
    return loaded_ && !destroyed_;
}
std::optional<AdRequest> AdBase::LastRequest() const {
    auto lock = Runtime::Get().Lock();
    return lastRequest_;
}
// Marks the ad first and takes it off the screen second. Once the mark is set, raises still queued
// for this ad do nothing.
void AdBase::Destroy() {
    {
        std::lock_guard lock(raiseMu_);
        destroyed_ = true;
    }
    Runtime::Get().Forget(*this);
}

namespace {
template <class T>
std::shared_ptr<T> Self(T* ad, const char* type) {
    // Empty for an ad on the stack or still in its constructor. Loads and shows need shared
    // ownership because their timers track the ad by weak pointer.
    auto self = ad->weak_from_this().lock();
    if (!self)
        throw std::logic_error(fmt::format(
            "{} must be owned by a std::shared_ptr (create it with std::make_shared)", type));
    return std::static_pointer_cast<T>(self);
}
}  // namespace

}  // namespace detail

using detail::Runtime;

void MobileAds::Initialize(const std::string& appId) {
    Runtime::Get().Initialize(appId);
}
bool MobileAds::IsInitialized() {
    return Runtime::Get().IsInitialized();
}
std::string MobileAds::AppId() {
    return Runtime::Get().AppId();
}
void MobileAds::SetRequestConfiguration(const RequestConfiguration& c) {
    Runtime::Get().SetRequestConfiguration(c);
}
RequestConfiguration MobileAds::GetRequestConfiguration() {
    return Runtime::Get().GetRequestConfiguration();
}

// Nothing appears on construction; the position is used once a load fills.
BannerView::BannerView(std::string adUnitId, AdSize, AdPosition position)
    : AdBase(std::move(adUnitId)), position_(position) {}
void BannerView::LoadAd(const AdRequest& request) {
    Runtime::Get().Load(detail::Self(this, "BannerView"), request);
}

InterstitialAd::InterstitialAd(std::string adUnitId) : AdBase(std::move(adUnitId)) {}
void InterstitialAd::LoadAd(const AdRequest& request) {
    Runtime::Get().Load(detail::Self(this, "InterstitialAd"), request);
}
void InterstitialAd::Show() {
    Runtime::Get().Show(detail::Self(this, "InterstitialAd"));
}

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Instance() {
    return Runtime::Get().Rewarded();
}
void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    // The one video object serves all ad units, so its id is that of the latest LoadAd. The id is
    // set before the load is scheduled.
    Runtime::Get().SetAdUnitId(*this, adUnitId);
    Runtime::Get().Load(detail::Self(this, "RewardBasedVideoAd"), request);
}
void RewardBasedVideoAd::Show() {
    Runtime::Get().Show(detail::Self(this, "RewardBasedVideoAd"));
}

void Configure(const AdsConfig& config) {
    Runtime::Get().Configure(config);
}
AdsConfig Config() {
    return Runtime::Get().Config();
}
void SetHeadless(bool on) {
    Runtime::Get().SetHeadless(on);
}
// Call it regularly with real frame time: without it no load finishes and no event is raised.
void Tick(double unscaledSeconds) {
    Runtime::Get().Tick(unscaledSeconds);
}
// Waits only for events that a Tick has handed to the worker; timers not yet due are not affected.
void Drain() {
    Runtime::Get().Drain();
}
ShownAds Shown() {
    return Runtime::Get().Shown();
}
bool IsFullscreenAdShowing() {
    return Runtime::Get().IsFullscreenAdShowing();
}
// False when no fullscreen ad is up or its close button is not visible yet.
bool PressClose() {
    return Runtime::Get().PressClose();
}
bool PressAd() {
    return Runtime::Get().PressAd();
}
bool PressBanner(AdPosition position) {
    return Runtime::Get().PressBanner(position);
}
// Must be called without any ad lock held, since it waits for handlers to finish.
void ResetForTests() {
    Runtime::Get().ResetForTests();
}

}  // namespace sw::mobileads

// Shared by the stand-in's tests: a fresh stand-in per test and a recorder of raised events.
#pragma once
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/mobileads/mobileads.h"

namespace sw::mobileads::testing {

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        logcfg::SetEcho(false);
        ResetForTests();
        logcfg::Clear();
    }
    void TearDown() override { ResetForTests(); }

  public:
    static void Use(AdsConfig c) { Configure(c); }
    // Advances in frames of `step` seconds, then waits for the worker.
    static void Run(double seconds, double step = 0.25) {
        for (double t = 0; t < seconds - 1e-9; t += step) Tick(step);
        Drain();
    }
    static void Frame(double seconds = 0) {
        Tick(seconds);
        Drain();
    }
};

// Records every event of the ads it watches, with the thread that raised it.
class Recorder {
  public:
    template <class Ad>
    void Watch(Ad& ad) {
        ad.OnAdLoaded.Connect([this] { Add("loaded"); });
        ad.OnAdFailedToLoad.Connect([this](const std::string& m) { Add("failed:" + m); });
        ad.OnAdOpening.Connect([this] { Add("opening"); });
        ad.OnAdClosed.Connect([this] { Add("closed"); });
        ad.OnAdLeavingApplication.Connect([this] { Add("left"); });
        if constexpr (std::is_same_v<Ad, RewardBasedVideoAd>) {
            ad.OnAdStarted.Connect([this] { Add("started"); });
            ad.OnAdRewarded.Connect(
                [this](const Reward& r) { Add(fmt::format("rewarded:{} {}", r.type, r.amount)); });
        }
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(mu_);
        return events_;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mu_);
        return threads_;
    }

  private:
    void Add(std::string e) {
        std::lock_guard lock(mu_);
        events_.push_back(std::move(e));
        threads_.push_back(std::this_thread::get_id());
    }
    mutable std::mutex mu_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

using Events = std::vector<std::string>;

}  // namespace sw::mobileads::testing

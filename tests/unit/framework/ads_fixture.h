// Shared by the ad handler and glue tests: a fresh world, stand-in and preferences per test,
// frames that tick the stand-in as the app does, and the start-up object holding the handlers.
#pragma once
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "framework/ads/glue/video_ad_handler.h"
#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "framework/tarnvale_manager.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/core/world.h"
#include "platform/mobileads/mobileads.h"
#include "platform/prefs/prefs.h"
#include "platform/time/clock.h"

namespace adstest {

namespace ads = sw::mobileads;

inline constexpr double kFrame = 1 / 60.;

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sw::logcfg::SetEcho(false);
        Clean();
        sw::World::Get().AddSystem(sw::Phase::Input, [] {
            ads::Tick(sw::time::UnscaledDeltaTime());
            ads::Drain();
        });
    }
    void TearDown() override { Clean(); }

    static void Use(ads::AdsConfig c) { ads::Configure(c); }
    static ads::AdsConfig Never() {
        ads::AdsConfig c;
        c.fill = 0;
        return c;
    }

    // Frames of 1/60 s for this long, plus one so that handed-over events have run.
    static void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) sw::World::Get().Step(kFrame);
        sw::World::Get().Step(kFrame);
    }

    // The start-up object with both handlers and no debug panel; started by one frame.
    Drovan_MediationHandler& StartHandlers() {
        auto* go = sw::CreateObject("Ads");
        mediation = go->Add<Drovan_MediationHandler>();
        mediation->ShowTestSuite = false;
        glue = go->Add<VideoAdHandler>();
        sw::World::Get().Step(kFrame);
        return *mediation;
    }

    static int Lines(const std::string& text) {
        auto lines = sw::logcfg::Since(0);
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    Drovan_MediationHandler* mediation = nullptr;
    VideoAdHandler* glue = nullptr;

  private:
    static void Clean() {
        sw::World::Reset();
        Tarnvale::TarnvaleManager::ResetForTests();
        ads::ResetForTests();
        sw::main_queue::RunPending();  // leftovers of the last test find their targets gone
        sw::prefs::Global().DeleteAll();
        sw::time::Reset();
        sw::logcfg::Clear();
    }
};

}  // namespace adstest

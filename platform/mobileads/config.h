// How the ads SDK stand-in behaves, read from a small JSON file (assets/ads.json by default,
// another with --ads FILE). The ad unit ids and the app id live here too, so handlers never
// carry them as literals.
#pragma once
#include <string>
#include <string_view>

namespace sw::mobileads {

struct Reward {
    std::string type;
    double amount = 0;
    bool operator==(const Reward&) const = default;
};

// Where loaded/failed/opening/... are raised: in Tick on the main thread, or from a worker
// thread of the stand-in, as a phone SDK may.
enum class EventThread { Main, Background };

struct AdsConfig {
    double fill = 1.0;  // chance that a load fills: "always" is 1, "never" is 0
    double loadSeconds = 0.5;
    EventThread eventThread = EventThread::Main;
    double showSeconds = 3.0;      // a shown interstitial closes by itself after this (headless)
    double rewardedSeconds = 5.0;  // length of a rewarded test video
    Reward reward{"coins", 10};
    std::string failMessage = "No fill";
    bool childDirected = true;
    std::string maxAdContentRating = "G";
    std::string appId = "test-app";
    std::string bannerId = "test-banner";
    std::string interstitialId = "test-interstitial";
    std::string rewardedId = "test-rewarded";
    // The game asks a grown-up before a rewarded video; off only for tests.
    bool parentGate = true;
    bool operator==(const AdsConfig&) const = default;
};

// Parses a configuration; `source` names it in messages. Malformed JSON (or not an object)
// writes one error line and gives the defaults; a bad value writes one error line and keeps
// that setting's default; an unknown key writes one warning line.
AdsConfig ParseConfig(std::string_view text, std::string_view source);
// Reads and parses a file; an unreadable file writes one error line and gives the defaults.
AdsConfig ReadConfigFile(const std::string& path);

}  // namespace sw::mobileads

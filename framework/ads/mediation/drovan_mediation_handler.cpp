/*
 * Specialises the shared Mediation::Handler for the game: plain requests, a banner whose place the
 * caller chooses, and a limited retry for interstitials. Creation also seeds the volume
 * preferences before the component publishes itself as Instance. Scenes reach it through the names
 * registered at the end, other code through Instance.
 */
#include "framework/ads/mediation/drovan_mediation_handler.h"

#include "platform/core/world.h"
#include "platform/prefs/prefs.h"

namespace ads = sw::mobileads;

sw::Ref<Drovan_MediationHandler> Drovan_MediationHandler::Instance;
std::string Drovan_MediationHandler::outputMessage;

void Drovan_MediationHandler::OutputMessage(std::string message) {
    outputMessage = std::move(message);
}

void Drovan_MediationHandler::OnCreate() {
    auto& prefs = sw::prefs::Global();
    // SetVolume marks that the volumes were seeded. A first run reads the default 0, writes full
    // volume and sets the mark to 1; later runs read 1 and leave the player's own volumes alone.
    if (prefs.GetInt("SetVolume", 0) == 0) {
        prefs.SetInt("SetVolume", 1);
        prefs.SetFloat("BGMVolume", 1.0f);
        prefs.SetFloat("SoundVolume", 1.0f);
    }
    Instance = this;
    sw::KeepAcrossScenes(&node());
}

ads::AdRequest Drovan_MediationHandler::CreateAdRequest() const {
    return ads::AdRequest::Builder().Build();
}

void Drovan_MediationHandler::RequestBanner(const std::string& position) {
    // The comparison is exact, so "bottom" in lower case gives a banner at the top.
    CreateBanner(position == "BOTTOM" ? ads::AdPosition::Bottom : ads::AdPosition::Top);
}

// The count rises before the test: failures one and two give 1 and 2 and request again, while the
// third gives 3 and stops.
void Drovan_MediationHandler::HandleInterstitialFailedToLoad(const std::string& message) {
    Handler::HandleInterstitialFailedToLoad(message);
    // Never reset: a run retries after its first two failures only.
    if (++InterstitialFailedToLoadChecker <= 2) RequestInterstitial();
}

void Drovan_MediationHandler::OnDebugGui() {
    if (!ShowTestSuite) return;
    DrawPanel([this] { RequestBanner("BOTTOM"); }, {}, outputMessage);
}

void Drovan_MediationHandler::RegisterType() {
    using H = Drovan_MediationHandler;
    sw::Register<H>("Drovan_MediationHandler", [](auto& t) {
        RegisterShared(t);
        t.Field("ShowTestSuite", &H::ShowTestSuite);
        // A member brought in from the base class has a pointer type that names the base. The
        // casts here and below turn it into one of this class, and for a method also pick the
        // overload without parameters.
        t.Field("Android_Banner_id", static_cast<std::string H::*>(&H::Android_Banner_id));
        t.Method("RequestBanner", &H::RequestBanner);
        t.Method("DestroyBanner", static_cast<void (H::*)()>(&H::DestroyBanner));
        t.Method("RequestInterstitial", static_cast<void (H::*)()>(&H::RequestInterstitial));
    });
}

/*
 * Adapts the shared Mediation::Handler by overriding a few steps: how an ad request is built, what
 * follows a closed video, and what the debug panel offers. Requests, events and the other panel
 * parts come from the base class. The component publishes itself as Instance and stays alive
 * across scene changes.
 */
#include "framework/ads/mediation/chief_mediation_handler.h"

#include "platform/core/world.h"

namespace ads = sw::mobileads;

sw::Ref<ChiefMediationHandler> ChiefMediationHandler::Instance;
std::string ChiefMediationHandler::outputMessage;

// Keeps only the latest message, which the panel shows as its output line on the next draw.
void ChiefMediationHandler::OutputMessage(std::string message) {
    outputMessage = std::move(message);
}

// No preferences: only the game's own handler seeds the volumes.
void ChiefMediationHandler::OnCreate() {
    Instance = this;
    sw::KeepAcrossScenes(&node());
}

ads::AdRequest ChiefMediationHandler::CreateAdRequest() const {
    return ads::AdRequest::Builder()
        .AddTestDevice(ads::AdRequest::kTestDeviceSimulator)
        .AddTestDevice("0123456789ABCDEF0123456789ABCDEF")
        .AddKeyword("game")
        .SetGender(ads::Gender::Male)
        .SetBirthday({1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

void ChiefMediationHandler::RequestBanner() {
    CreateBanner(ads::AdPosition::Top);
}

// The shared handling runs first; the request then gets the next video loading without waiting for
// a caller to ask.
void ChiefMediationHandler::HandleRewardBasedVideoClosed() {
    Handler::HandleRewardBasedVideoClosed();
    RequestRewardBasedVideo();
}

// Drawn on every pass; its frame rate is smoothed like the twin's, so it never divides by zero.
void ChiefMediationHandler::OnDebugGui() {
    // The extra buttons go in the right column. DrawPanel makes a button 0.15 of the height, so
    // the first spans 0.05 to 0.20 and the second starts at 0.225. The second has an empty action:
    // it is drawn, but a press does nothing.
    DrawPanel(
        [this] { RequestBanner(); },
        {
            {1, 0.05f, "Request Native\nExpress Ad", [this] { RequestNativeExpressAdView(); }},
            {1, 0.225f, "Destroy Native\nExpress Ad", {}},
        },
        outputMessage);
}

void ChiefMediationHandler::RegisterType() {
    sw::Register<ChiefMediationHandler>("ChiefMediationHandler",
                                        [](auto& t) { RegisterShared(t); });
}

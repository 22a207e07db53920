/*
 * Turns the scene's two registered fields into one call on the current Drovan_MediationHandler,
 * and does nothing when there is none.
 */
#include "framework/ads/glue/banner_activate.h"

#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "platform/reflect/registry.h"

void BannerActivate::OnStart() {
    auto* mediation = Drovan_MediationHandler::Instance.get();
    if (!mediation) return;
    // The position matters only when showing. RequestBanner compares against exactly "BOTTOM", so
    // the text passed here must stay in step with it.
    if (AdShow)
        mediation->RequestBanner(position == BannerPosition::Bottom ? "BOTTOM" : "TOP");
    else
        mediation->DestroyBanner();
}

void BannerActivate::RegisterType() {
    sw::Register<BannerActivate>("BannerActivate", [](auto& t) {
        t.Field("AdShow", &BannerActivate::AdShow);
        t.Field("position", &BannerActivate::position);
    });
}

/*
 * Calls RegisterType on the framework's UI, analytics, scene-switch and notification components,
 * one after another. A new component type needs its own call here, below that of its base.
 */
#include "framework/register.h"

#include "framework/analytics/analytics.h"
#include "framework/loading/scene_switch.h"
#include "framework/notifications/notification_bridge.h"
#include "framework/notifications/notification_toggle_button.h"
#include "framework/ui/ui_components.h"

namespace Tarnvale {

void RegisterFrameworkTypes() {
    // Bases before the types that derive from them.
    UI::Api::UIComponent::RegisterType();
    // This type and the image, text and toggle bases below name UIComponent as their base.
    UI::Api::ButtonBase::RegisterType();
    UI::Api::ImageBase::RegisterType();
    UI::Api::TextBase::RegisterType();
    UI::Api::ToggleBase::RegisterType();
    Analytics::Api::AnalyticsBehaviourSession::RegisterType();
    HouseAds::Api::SwitchScene::RegisterType();
    HouseAds::Api::AutomaticSceneSwitch::RegisterType();
    Notifications::Api::NotificationBridgeBase::RegisterType();
    Notifications::Api::NotificationToAnalytics::RegisterType();
    // Names ToggleBase as its base, so it has to stay below that call.
    Notifications::UI::NotificationToggleButton::RegisterType();
}

}  // namespace Tarnvale

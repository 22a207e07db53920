/*
 * Passes each change of a toggle to the hub's notification handler as its enabled state, with
 * ToggleBase delivering the changes.
 */
#include "framework/notifications/notification_toggle_button.h"

#include "framework/tarnvale_manager.h"
#include "platform/reflect/registry.h"

namespace Tarnvale::Notifications::UI {

void NotificationToggleButton::OnEnable() {
    if (!_notificationsHandler) _notificationsHandler = TarnvaleManager::NotificationHandler();
    // Comes last because it adds the listener that leads to OnValueChanged, which uses the handler
    // without checking it.
    ToggleBase::OnEnable();
}

void NotificationToggleButton::OnValueChanged(bool isEnabled) {
    _notificationsHandler->SetEnabledState(isEnabled);
}

void NotificationToggleButton::RegisterType() {
    sw::Register<NotificationToggleButton>("NotificationToggleButton",
                                           [](auto& t) { t.template Base<ToggleBase>(); });
}

}  // namespace Tarnvale::Notifications::UI

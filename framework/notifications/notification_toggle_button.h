// The player's notifications switch: each change of the toggle is stored and passed to the
// notification services. The toggle's shown value is not set from the stored choice.
#pragma once
#include <memory>

#include "framework/notifications/notifications.h"
#include "framework/ui/ui_components.h"

namespace Tarnvale::Notifications::UI {

class NotificationToggleButton : public Tarnvale::UI::Api::ToggleBase {
  public:
    static void RegisterType();

  protected:
    void OnEnable() override;
    void OnValueChanged(bool isEnabled) override;

  private:
    std::shared_ptr<Api::INotificationHandler> _notificationsHandler;
};

}  // namespace Tarnvale::Notifications::UI

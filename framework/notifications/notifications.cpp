/*
 * Implements the notification builder, the handler in front of the local and remote services, and
 * the factories for those services. The handler reads the player's choice from the preferences,
 * gives it to both services when constructed and again on each change, and subscribes its logging
 * callbacks to their events until it is destroyed. Posting, scheduling and cancelling go to the
 * local service.
 */
#include "framework/notifications/notifications.h"

#include <utility>

#include "framework/common/errors.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace Tarnvale::Notifications::Api {

NotificationBuilder& NotificationBuilder::SetTitle(const std::string& title) {
    _notification->Title = title;
    return *this;
}

NotificationBuilder& NotificationBuilder::SetText(const std::string& text) {
    _notification->Text = text;
    return *this;
}

NotificationBuilder& NotificationBuilder::AddUserData(const std::string& key,
                                                      const std::string& value) {
    auto& data = _notification->UserData;
    // The map is created with the first entry, so a notification without user data keeps an empty
    // optional, not an empty map.
    if (!data) data.emplace();
    // emplace does not overwrite: on a duplicate key the first value is still in place when the
    // exception leaves.
    if (!data->emplace(key, value).second)
        throw ArgumentException("An item with the same key has already been added. Key: " + key);
    return *this;
}

NotificationHandler::NotificationHandler(std::shared_ptr<ILocalNotification> localNotification,
                                         std::shared_ptr<IRemoteNotification> remoteNotification)
    : _localNotificationService(std::move(localNotification)),
      _remoteNotificationService(std::move(remoteNotification)),
      _onFinishedRegister(MakeCallback<const std::string&, const std::string&>(
          [](const std::string& deviceToken, const std::string& error) {
              sw::Log("OnRemoteNotificationReceivedEvent - devicetoken : " + deviceToken +
                      " || error : " + error);
          })),
      _logNotification(MakeCallback<const Notification&>([](const Notification& n) {
          sw::Log("OnRemoteNotificationReceivedEvent - Notification : " + n.Title + " " + n.Text);
      })) {
    // The stored choice reaches the services before any event is subscribed. With nothing stored,
    // IsEnabled falls back to _defaultEnabledState, 1, so they are told to start switched on.
    const bool enabled = IsEnabled();
    if (_localNotificationService) _localNotificationService->SetEnabledState(enabled);
    if (_remoteNotificationService) _remoteNotificationService->SetEnabledState(enabled);

    if (_remoteNotificationService) {
        _remoteNotificationService->OnFinishedRegister().Subscribe(_onFinishedRegister);
        // One callback serves the clicked and received events of both services, so with both
        // present it is subscribed to four events. Each subscription added here needs its
        // counterpart in the destructor.
        _remoteNotificationService->OnNotificationClickedEvent().Subscribe(_logNotification);
        _remoteNotificationService->OnNotificationReceivedEvent().Subscribe(_logNotification);
    }
    if (_localNotificationService) {
        _localNotificationService->OnNotificationClickedEvent().Subscribe(_logNotification);
        _localNotificationService->OnNotificationReceivedEvent().Subscribe(_logNotification);
    }
}

// The services are held by shared pointers and may outlive the handler, so its callbacks are taken
// off their events here, under the same null checks as in the constructor.
NotificationHandler::~NotificationHandler() {
    if (_remoteNotificationService) {
        _remoteNotificationService->OnFinishedRegister().Unsubscribe(_onFinishedRegister);
        _remoteNotificationService->OnNotificationClickedEvent().Unsubscribe(_logNotification);
        _remoteNotificationService->OnNotificationReceivedEvent().Unsubscribe(_logNotification);
    }
    if (_localNotificationService) {
        _localNotificationService->OnNotificationClickedEvent().Unsubscribe(_logNotification);
        _localNotificationService->OnNotificationReceivedEvent().Unsubscribe(_logNotification);
    }
}

bool NotificationHandler::IsEnabled() const {
    // Any stored value other than 0 counts as on.
    return sw::prefs::Global().GetInt(_isEnabledPrefKey, _defaultEnabledState) != 0;
}

void NotificationHandler::SetIsEnabled(bool on) {
    sw::prefs::Global().SetInt(_isEnabledPrefKey, on ? 1 : 0);
}

void NotificationHandler::SetEnabledState(bool isEnabled) {
    // Stored first, so GetEnabledState already gives the new choice while the services are being
    // told. The choice is kept even when a service is absent.
    SetIsEnabled(isEnabled);
    if (_localNotificationService) _localNotificationService->SetEnabledState(isEnabled);
    if (_remoteNotificationService) _remoteNotificationService->SetEnabledState(isEnabled);
}

void NotificationHandler::PostLocalNotification(NotificationPtr notification) {
    // The pointer is moved on, here and in the scheduling calls below, so the handler keeps no
    // hold on the notification.
    _localNotificationService->PostLocalNotification(std::move(notification));
}

void NotificationHandler::ScheduleNotification(DateTime dateTime, NotificationPtr notification) {
    _localNotificationService->ScheduleNotification(dateTime, std::move(notification));
}

void NotificationHandler::ScheduleRepeatingNotification(DateTime dateTime,
                                                        NotificationRepeatInterval interval,
                                                        NotificationPtr notification) {
    _localNotificationService->ScheduleRepeatingNotification(dateTime, interval,
                                                             std::move(notification));
}

void NotificationHandler::CancelNotification(const std::string& notificationID) {
    _localNotificationService->CancelNotification(notificationID);
}

void NotificationHandler::CancelAllNotifications() {
    _localNotificationService->CancelAllNotifications();
}

using Common::Impl::Register;
using Common::Impl::ToLowerInvariant;

// Passes the null service to the base as the one registered entry. _null holds the same name after
// ToLowerInvariant, so the two literals have to change together.
LocalNotificationFactory::LocalNotificationFactory()
    : DefaultFactoryBase({Register<ILocalNotification, NullLocalNotificationService>(
          "NullLocalNotificationService")}),
      _null(ToLowerInvariant("NullLocalNotificationService")) {}

// Follows the same pattern as the local factory, with the remote null service under its own name.
RemoteNotificationFactory::RemoteNotificationFactory()
    : DefaultFactoryBase({Register<IRemoteNotification, NullRemoteNotificationService>(
          "NullRemoteNotificationService")}),
      _null(ToLowerInvariant("NullRemoteNotificationService")) {}

}  // namespace Tarnvale::Notifications::Api

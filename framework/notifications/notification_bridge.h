// Scene behaviours of the notification layer: the bridge that schedules the weekly reminder
// once per installation, and the launch report to analytics.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/analytics/analytics.h"
#include "framework/notifications/notifications.h"
#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"

namespace sw {
template <>
struct FieldCodec<Tarnvale::Notifications::Api::NotificationSetup> {
    static const char* Name() {
        return "notification setup {Title, Text, AndroidTickerText, Interval}";
    }
    static std::string Read(const nlohmann::json& j,
                            Tarnvale::Notifications::Api::NotificationSetup& v, LoadContext& ctx);
    static void Remap(Tarnvale::Notifications::Api::NotificationSetup&, const CloneMap&) {}
};
}  // namespace sw

namespace Tarnvale::Notifications::Api {

class NotificationBridgeBase : public sw::Behaviour {
  public:
    static constexpr const char* FirstLaunchedKey = "FIRST_LAUNCHED_KEY";
    static constexpr const char* DefaultTitle = "Time to have some fun?";
    static constexpr const char* DefaultText = "Play now!";

    static void RegisterType();

    NotificationSetup RepeatableNotification{DefaultTitle, DefaultText, DefaultTitle,
                                             NotificationRepeatInterval::WEEK};
    // Bound in the scene file; nothing raises them yet.
    std::vector<sw::Binding> OnLaunchedWithLocalNotification;
    std::vector<sw::Binding> OnLaunchedWithRemoteNotification;

    // "FIRST_LAUNCHED_KEY": 1 once the reminder was scheduled.
    bool FirstNotificationLaunched() const;
    void SetFirstNotificationLaunched(bool launched);

  protected:
    void OnStart() override;
    NotificationPtr CreateNotification(const NotificationSetup& setup);

    std::shared_ptr<INotificationHandler> _notificationHandler;
};

// Reports a launch from a notification; with _debug set it reports "Local" when its scene
// starts.
class NotificationToAnalytics : public sw::Behaviour {
  public:
    static constexpr const char* Category = "Launched With Notification";
    static constexpr const char* Local = "Local";
    static constexpr const char* Remote = "Remote";

    static void RegisterType();

    void LaunchedWithLocal();
    void LaunchedWithRemote();

  protected:
    void OnStart() override;

  private:
    void Report(const std::string& action);

    bool _debug = false;
    std::shared_ptr<Analytics::Api::IAnalyticsHandler> _analyticsHandler;
};

}  // namespace Tarnvale::Notifications::Api

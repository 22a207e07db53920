/*
 * Schedules a repeating reminder once and reports launches from notifications to analytics. The
 * codec reads the reminder's texts and interval from JSON, OnStart hands them to the hub's
 * notification handler, and a stored preference keeps later starts from scheduling again. The
 * analytics reporter works apart from this and fetches its own handler on its first report.
 */
#include "framework/notifications/notification_bridge.h"

#include <chrono>

#include "framework/tarnvale_manager.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"

namespace sw {

// Returns an empty string on success, otherwise the first error with its key in front. A key that
// is absent leaves what v already held, so giving just a Title keeps the other three values.
// Fields read before an error stay changed.
std::string FieldCodec<Tarnvale::Notifications::Api::NotificationSetup>::Read(
    const nlohmann::json& j, Tarnvale::Notifications::Api::NotificationSetup& v, LoadContext& ctx) {
    if (!j.is_object()) return codec_detail::Mismatch(Name(), j);
    for (auto& [key, value] : j.items()) {
        std::string e;
        if (key == "Title")
            e = FieldCodec<std::string>::Read(value, v.Title, ctx);
        else if (key == "Text")
            e = FieldCodec<std::string>::Read(value, v.Text, ctx);
        else if (key == "AndroidTickerText")
            e = FieldCodec<std::string>::Read(value, v.AndroidTickerText, ctx);
        else if (key == "Interval") {
            e = FieldCodec<decltype(v.Interval)>::Read(value, v.Interval, ctx);
            const auto i = static_cast<int>(v.Interval);
            // Checked only when the read itself succeeded, so a codec error is not overwritten. If
            // 7 gets through the read, it is refused here, though v.Interval already holds it.
            if (e.empty() && (i < 0 || i > 6)) e = "Interval must be 0 (NONE) to 6 (YEAR)";
        } else
            e = "unknown key '" + key + "'";
        if (!e.empty()) return key + ": " + e;
    }
    return {};
}

}  // namespace sw

namespace Tarnvale::Notifications::Api {

bool NotificationBridgeBase::FirstNotificationLaunched() const {
    // A key that was never stored reads as 0, so a fresh installation counts as not yet scheduled.
    return sw::prefs::Global().GetInt(FirstLaunchedKey, 0) != 0;
}

void NotificationBridgeBase::SetFirstNotificationLaunched(bool launched) {
    sw::prefs::Global().SetInt(FirstLaunchedKey, launched ? 1 : 0);
}

void NotificationBridgeBase::OnStart() {
    _notificationHandler = TarnvaleManager::NotificationHandler();
    // Comes before the early return, so the object is kept on every start and not just on the one
    // that schedules.
    sw::KeepAcrossScenes(&node());
    if (FirstNotificationLaunched()) return;
    // Three days are exactly 72 hours: a start on Monday at 10:00 UTC makes the first reminder due
    // on Thursday at 10:00 UTC.
    const auto due = std::chrono::system_clock::now() + std::chrono::days(3);
    _notificationHandler->ScheduleRepeatingNotification(due, RepeatableNotification.Interval,
                                                        CreateNotification(RepeatableNotification));
    // Stored after the scheduling call, so if that throws, the next start tries again.
    SetFirstNotificationLaunched(true);
}

// The ticker text and the interval are not part of the notification.
NotificationPtr NotificationBridgeBase::CreateNotification(const NotificationSetup& setup) {
    // Needs _notificationHandler, which OnStart sets before it calls this.
    return _notificationHandler->CreateNotification()
        .SetTitle(setup.Title)
        .SetText(setup.Text)
        .Build();
}

void NotificationBridgeBase::RegisterType() {
    sw::Register<NotificationBridgeBase>("NotificationBridgeBase", [](auto& t) {
        t.Field("RepeatableNotification", &NotificationBridgeBase::RepeatableNotification);
        t.Field("OnLaunchedWithLocalNotification",
                &NotificationBridgeBase::OnLaunchedWithLocalNotification);
        t.Field("OnLaunchedWithRemoteNotification",
                &NotificationBridgeBase::OnLaunchedWithRemoteNotification);
    });
}

void NotificationToAnalytics::OnStart() {
    if (_debug) Report(Local);
}

void NotificationToAnalytics::LaunchedWithLocal() {
    Report(Local);
}
void NotificationToAnalytics::LaunchedWithRemote() {
    Report(Remote);
}

void NotificationToAnalytics::Report(const std::string& action) {
    if (!_analyticsHandler) _analyticsHandler = TarnvaleManager::AnalyticsHandler();
    // Both kinds of launch share one category and are told apart by the action alone.
    _analyticsHandler->LogEvent(Category, action, std::nullopt, 0);
}

void NotificationToAnalytics::RegisterType() {
    sw::Register<NotificationToAnalytics>("NotificationToAnalytics", [](auto& t) {
        t.Field("_debug", &NotificationToAnalytics::_debug);
        t.Method("LaunchedWithLocal", &NotificationToAnalytics::LaunchedWithLocal);
        t.Method("LaunchedWithRemote", &NotificationToAnalytics::LaunchedWithRemote);
    });
}

}  // namespace Tarnvale::Notifications::Api

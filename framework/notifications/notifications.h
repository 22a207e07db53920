// Notifications: a local and a remote service behind one handler that keeps the player's
// on/off choice, hands out builders and logs every notification event. Only the null services
// exist for now; they schedule and show nothing and never raise an event.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/common/event.h"
#include "framework/common/factory.h"

namespace Tarnvale::Notifications::Api {

// Wall-clock time of a notification.
using DateTime = std::chrono::system_clock::time_point;

// Handed around as NotificationPtr, so everyone holding the pointer sees the same object: a change
// made after Build shows up for the other holders too.
struct Notification {
    std::string Title;
    std::string Text;
    // Absent until the first entry is added.
    std::optional<std::map<std::string, std::string>> UserData;
};
using NotificationPtr = std::shared_ptr<Notification>;

// Scene files store the number, so renumbering a value changes the meaning of existing scenes. The
// reader in notification_bridge.cpp refuses anything outside 0 to 6; a new value has to be allowed
// there as well.
enum class NotificationRepeatInterval : std::int32_t {
    NONE = 0,
    MINUTE = 1,
    HOUR = 2,
    DAY = 3,
    WEEK = 4,
    MONTH = 5,
    YEAR = 6
};

// Scene-file form: {"Title": "...", "Text": "...", "AndroidTickerText": "...", "Interval": 4}.
struct NotificationSetup {
    std::string Title;
    std::string Text;
    std::string AndroidTickerText;
    // Stays WEEK when the scene data has no Interval key.
    NotificationRepeatInterval Interval = NotificationRepeatInterval::WEEK;
};

// Chains changes to one notification; Build hands out that same notification every time.
class NotificationBuilder {
  public:
    // Returns the builder itself for chaining. On a temporary builder the chain has to reach Build
    // within the same expression, because the returned reference does not outlive the temporary.
    NotificationBuilder& SetTitle(const std::string& title);
    NotificationBuilder& SetText(const std::string& text);
    // A key already present is refused with ArgumentException.
    NotificationBuilder& AddUserData(const std::string& key, const std::string& value);
    NotificationPtr Build() const { return _notification; }

  protected:
    // Copying a builder copies only this pointer, so both copies then change the same
    // notification.
    NotificationPtr _notification = std::make_shared<Notification>();
};

using NotificationEvent = Event<const Notification&>;

// The part common to local and remote services. It is inherited virtually, so a class that
// combines a service interface with NotificationEventLists contains it once.
class INotificationService {
  public:
    virtual ~INotificationService() = default;
    virtual NotificationEvent& OnNotificationClickedEvent() = 0;
    virtual NotificationEvent& OnNotificationReceivedEvent() = 0;
    virtual bool GetEnabledState() = 0;
    virtual void SetEnabledState(bool isEnabled) = 0;
};

class ILocalNotification : public virtual INotificationService {
  public:
    virtual void CancelNotification(const std::string& notificationID) = 0;
    virtual void CancelAllNotifications() = 0;
    virtual void PostLocalNotification(NotificationPtr notification) = 0;
    virtual void ScheduleNotification(DateTime dateTime, NotificationPtr notification) = 0;
    // dateTime is a point on the wall clock, not a delay: the bridge passes the current time plus
    // three days, with the interval as a separate argument.
    virtual void ScheduleRepeatingNotification(DateTime dateTime,
                                               NotificationRepeatInterval interval,
                                               NotificationPtr notification) = 0;
};

// Device token, error text.
using RegisterEvent = Event<const std::string&, const std::string&>;

class IRemoteNotification : public virtual INotificationService {
  public:
    virtual RegisterEvent& OnFinishedRegister() = 0;
    // Returns nothing; the device token and the error text are arguments of OnFinishedRegister, so
    // a caller subscribes there to learn the outcome.
    virtual void RegisterForRemoteNotifications() = 0;
    virtual void UnRegisterForRemoteNotifiations() = 0;
};

// What the bridge and the toggle button hold instead of the services themselves. One on/off state
// stands for both services, while the posting, scheduling and cancelling calls match those of
// ILocalNotification.
class INotificationHandler {
  public:
    virtual ~INotificationHandler() = default;
    virtual void SetEnabledState(bool isEnabled) = 0;
    virtual bool GetEnabledState() = 0;
    virtual NotificationBuilder CreateNotification() = 0;
    virtual void PostLocalNotification(NotificationPtr notification) = 0;
    virtual void ScheduleNotification(DateTime dateTime, NotificationPtr notification) = 0;
    virtual void ScheduleRepeatingNotification(DateTime dateTime,
                                               NotificationRepeatInterval interval,
                                               NotificationPtr notification) = 0;
    virtual void CancelNotification(const std::string& notificationID) = 0;
    virtual void CancelAllNotifications() = 0;
};

// Supplies the event half of INotificationService for the null services. It leaves the enabled
// state unimplemented, so it cannot be created on its own.
class NotificationEventLists : public virtual INotificationService {
  public:
    NotificationEvent& OnNotificationClickedEvent() override { return _clicked; }
    NotificationEvent& OnNotificationReceivedEvent() override { return _received; }

  private:
    NotificationEvent _clicked, _received;
};

// Takes its event accessors from NotificationEventLists. That works because both bases share one
// virtual INotificationService; with ordinary inheritance the accessors on the ILocalNotification
// side would stay pure and the class could not be created.
class NullLocalNotificationService : public ILocalNotification, public NotificationEventLists {
  public:
    // Stays false even after SetEnabledState(true); the player's choice is remembered by the
    // handler, not here.
    bool GetEnabledState() override { return false; }
    void SetEnabledState(bool) override {}
    void CancelNotification(const std::string&) override {}
    void CancelAllNotifications() override {}
    void PostLocalNotification(NotificationPtr) override {}
    void ScheduleNotification(DateTime, NotificationPtr) override {}
    void ScheduleRepeatingNotification(DateTime, NotificationRepeatInterval,
                                       NotificationPtr) override {}
};

// Built like the local null service, with a register event of its own so that the handler can
// subscribe and unsubscribe without treating it as a special case.
class NullRemoteNotificationService : public IRemoteNotification, public NotificationEventLists {
  public:
    bool GetEnabledState() override { return false; }
    void SetEnabledState(bool) override {}
    RegisterEvent& OnFinishedRegister() override { return _finishedRegister; }
    void RegisterForRemoteNotifications() override {}
    void UnRegisterForRemoteNotifiations() override {}

  private:
    RegisterEvent _finishedRegister;
};

// The stored choice lives under "Notification_Manager_Enabled" (1 on, 0 off, 1 when absent).
// Scheduling is forwarded whatever the choice: switching off is the services' business.
class NotificationHandler : public INotificationHandler {
  public:
    // Part of the saved data: under another key the stored choices would no longer be found and
    // every player would be back at the default.
    static constexpr const char* _isEnabledPrefKey = "Notification_Manager_Enabled";
    static constexpr int _defaultEnabledState = 1;

    NotificationHandler(std::shared_ptr<ILocalNotification> localNotification,
                        std::shared_ptr<IRemoteNotification> remoteNotification);
    ~NotificationHandler() override;
    // Not copyable because the destructor unsubscribes what the constructor subscribed; a copy
    // would unsubscribe without ever having subscribed.
    NotificationHandler(const NotificationHandler&) = delete;
    NotificationHandler& operator=(const NotificationHandler&) = delete;

    void SetEnabledState(bool isEnabled) override;
    // Answers from the preferences, not from the services: with the null services and nothing
    // stored this is true, although both services report false.
    bool GetEnabledState() override { return IsEnabled(); }
    // The empty braces make a fresh builder, whose member initialiser allocates a new
    // Notification, so two calls never share one.
    NotificationBuilder CreateNotification() override { return {}; }
    void PostLocalNotification(NotificationPtr notification) override;
    void ScheduleNotification(DateTime dateTime, NotificationPtr notification) override;
    void ScheduleRepeatingNotification(DateTime dateTime, NotificationRepeatInterval interval,
                                       NotificationPtr notification) override;
    void CancelNotification(const std::string& notificationID) override;
    void CancelAllNotifications() override;

  private:
    bool IsEnabled() const;
    void SetIsEnabled(bool on);

    std::shared_ptr<ILocalNotification> _localNotificationService;
    std::shared_ptr<IRemoteNotification> _remoteNotificationService;
    // Kept as members because the destructor has to pass Unsubscribe the same callbacks that were
    // given to Subscribe.
    Callback<const std::string&, const std::string&> _onFinishedRegister;
    Callback<const Notification&> _logNotification;
};

class LocalNotificationFactory : public Common::Impl::DefaultFactoryBase<ILocalNotification> {
  public:
    LocalNotificationFactory();
    std::string GetNullIdentifier() const override { return _null; }

  private:
    // Initialised after the base constructor has run, so the base cannot obtain it through
    // GetNullIdentifier while it is being constructed.
    std::string _null;
};

class RemoteNotificationFactory : public Common::Impl::DefaultFactoryBase<IRemoteNotification> {
  public:
    RemoteNotificationFactory();
    std::string GetNullIdentifier() const override { return _null; }

  private:
    std::string _null;
};

}  // namespace Tarnvale::Notifications::Api

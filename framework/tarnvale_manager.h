// The framework's single point of access. The first use of any member builds every framework
// service once, through the factories; they live for the rest of the run. It knows every
// service, so it sits above their folders: common/ below knows none of them.
#pragma once
#include <memory>
#include <string_view>

namespace Tarnvale {
namespace Ads::Api {
class IAdvertisement;
}
namespace Analytics::Api {
class IAnalyticsHandler;
class IAnalyticsService;
}  // namespace Analytics::Api
namespace LoadingScreen::Api {
class ILoadingScreenHandler;
}
namespace Notifications::Api {
class INotificationHandler;
class ILocalNotification;
class IRemoteNotification;
}  // namespace Notifications::Api

class TarnvaleManager {
  public:
    static constexpr std::string_view Default = "default";

    // A reader on another thread while the services are being built waits for them. Reading
    // the hub from code that runs during its own start-up is a programming error and throws
    // std::logic_error instead of locking up.
    static std::shared_ptr<Ads::Api::IAdvertisement> Advertisement();
    static std::shared_ptr<LoadingScreen::Api::ILoadingScreenHandler> LoadingScreenHandler();
    static std::shared_ptr<Notifications::Api::INotificationHandler> NotificationHandler();
    static std::shared_ptr<Analytics::Api::IAnalyticsHandler> AnalyticsHandler();

    // A framework user's own service in place of the one the start-up built (which is built
    // first if it has not been yet). Main thread only (std::logic_error elsewhere); an empty
    // service is refused with ArgumentNullException naming the member. Callers that already
    // hold the old service keep it.
    static void SetAdvertisement(std::shared_ptr<Ads::Api::IAdvertisement> service);
    static void SetLoadingScreenHandler(
        std::shared_ptr<LoadingScreen::Api::ILoadingScreenHandler> service);
    static void SetNotificationHandler(
        std::shared_ptr<Notifications::Api::INotificationHandler> service);
    static void SetAnalyticsHandler(std::shared_ptr<Analytics::Api::IAnalyticsHandler> service);

    // Services a test puts in place of what the factories would pick; empty ones come from the
    // factories as usual.
    struct TestServices {
        std::shared_ptr<Notifications::Api::ILocalNotification> localNotification;
        std::shared_ptr<Notifications::Api::IRemoteNotification> remoteNotification;
        std::shared_ptr<Analytics::Api::IAnalyticsService> analyticsService;
    };
    // Tests only: forget the services so that the next read builds them again (after
    // sw::World::Reset(), which takes the session object down).
    static void ResetForTests(TestServices substitutes = {});

    TarnvaleManager() = delete;
};

}  // namespace Tarnvale

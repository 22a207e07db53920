/*
 * Builds the framework's services as one set on first use and hands out shared pointers to them.
 * Getters go through Hub(), which returns the published set or has Init() build it; setters go
 * through Replace(), which swaps in a changed copy. A reader can therefore go on using the set it
 * got without holding a lock. ResetForTests drops the set, and the next read builds a new one with
 * the test's substitutes.
 */
#include "framework/tarnvale_manager.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/ads/ad_factories.h"
#include "framework/ads/advertisement.h"
#include "framework/analytics/analytics.h"
#include "framework/common/errors.h"
#include "framework/loading/loading.h"
#include "framework/notifications/notifications.h"
#include "platform/core/main_queue.h"

namespace Tarnvale {

namespace {

struct Services {
    std::shared_ptr<Ads::Api::IAdvertisement> advertisement;
    std::shared_ptr<LoadingScreen::Api::ILoadingScreenHandler> loadingScreenHandler;
    std::shared_ptr<Notifications::Api::INotificationHandler> notificationHandler;
    std::shared_ptr<Analytics::Api::IAnalyticsHandler> analyticsHandler;
};

// g_buildLock is held while the services are built (a second reader waits for them);
// g_servicesLock only guards the published set, which is never changed in place: a setter
// publishes a changed copy.
std::mutex g_buildLock;
std::mutex g_servicesLock;
std::shared_ptr<const Services> g_services;
// Guarded by g_buildLock: ResetForTests writes it and Init() reads it with that lock held.
TarnvaleManager::TestServices g_substitutes;
// One flag per thread, so a nested read on the building thread can be told from a read on another
// thread, which should simply wait.
thread_local bool t_building = false;

// The factory is not asked at all when a substitute is given.
template <typename T, typename Factory>
std::shared_ptr<T> DefaultOr(const std::shared_ptr<T>& substitute, const Factory& factory) {
    return substitute ? substitute : factory.GetService(std::string(TarnvaleManager::Default), {});
}

// The order follows the dependencies: the ad handler and the analytics handler must exist before
// the loading-screen handler that takes both. Parts are passed on directly because nothing is
// published until this returns, and a constructor that read TarnvaleManager here would get the
// std::logic_error from Hub().
Services Init() {
    using namespace Ads::Api;
    const std::string def(TarnvaleManager::Default);
    Services s;

    auto networkFactory = std::make_shared<AdNetworkFactory>();
    AdHandlerFactory handlerFactory;
    // Shared by the advertisement service and the loading-screen handler below, so both work with
    // the same ad handler.
    auto adHandler =
        handlerFactory.GetService(def, {std::shared_ptr<IAdNetworkFactory>(networkFactory)});
    s.advertisement = std::make_shared<TarnvaleAdvertisement>(adHandler);

    Notifications::Api::LocalNotificationFactory localFactory;
    Notifications::Api::RemoteNotificationFactory remoteFactory;
    auto local = DefaultOr(g_substitutes.localNotification, localFactory);
    auto remote = DefaultOr(g_substitutes.remoteNotification, remoteFactory);
    s.notificationHandler =
        std::make_shared<Notifications::Api::NotificationHandler>(local, remote);

    Analytics::Api::AnalyticsServiceFactory analyticsFactory;
    s.analyticsHandler = std::make_shared<Analytics::Api::AnalyticsHandler>(
        DefaultOr(g_substitutes.analyticsService, analyticsFactory));

    SceneLoaderFactory sceneLoaderFactory;
    LoadingScreenFactory loadingScreenFactory;
    auto sceneLoader = sceneLoaderFactory.GetService(def, {});
    auto nullScreen = loadingScreenFactory.GetService("nullloadingscreen", {});
    auto handler = std::make_shared<LoadingScreen::Api::LoadingScreenHandler>(
        sceneLoader, adHandler, s.analyticsHandler);
    handler->SetLoadingScreenInstance(nullScreen);
    s.loadingScreenHandler = handler;
    return s;
}

// The lock covers only the copying of the pointer. That copy keeps the set alive even if a setter
// replaces it a moment later.
std::shared_ptr<const Services> Published() {
    std::lock_guard lock(g_servicesLock);
    return g_services;
}

std::shared_ptr<const Services> Hub() {
    if (auto s = Published()) return s;
    // Must come before g_buildLock is taken: std::mutex is not recursive, and this thread already
    // holds it while building.
    if (t_building) throw std::logic_error("TarnvaleManager read during its own start-up");
    std::lock_guard lock(g_buildLock);
    // Another thread may have finished the build while this one waited for the lock; without this
    // second look the services would be built twice.
    if (auto s = Published()) return s;
    t_building = true;
    // Clears the flag even when Init() throws. Nothing has been published in that case, so the
    // next read starts the build again instead of reporting a nested one.
    struct Done {
        ~Done() { t_building = false; }
    } done;
    auto built = std::make_shared<const Services>(Init());
    std::lock_guard publish(g_servicesLock);
    g_services = built;
    return built;
}

// Replaces one member. The hub is built first, so the other three come from the start-up as
// always; the service that was there before is let go after the lock.
template <typename T>
void Replace(std::shared_ptr<T> Services::*member, std::shared_ptr<T> service, const char* name) {
    // Both refusals come before Hub(), so a rejected call does not set off the start-up.
    if (!service) throw ArgumentNullException(name);
    if (!sw::main_queue::OnMainThread())
        throw std::logic_error(std::string("TarnvaleManager::") + name +
                               " is set on the main thread only");
    // The copy below dereferences g_services, which is empty until a first build.
    Hub();
    // Declared before the lock because locals are destroyed in reverse order: the lock is released
    // first, and a service destroyed with the old set may then read the hub without blocking on
    // g_servicesLock.
    std::shared_ptr<const Services> old;
    std::lock_guard lock(g_servicesLock);
    auto changed = std::make_shared<Services>(*g_services);
    (*changed).*member = std::move(service);
    old = std::exchange(g_services, std::move(changed));
}

}  // namespace

std::shared_ptr<Ads::Api::IAdvertisement> TarnvaleManager::Advertisement() {
    return Hub()->advertisement;
}

std::shared_ptr<LoadingScreen::Api::ILoadingScreenHandler> TarnvaleManager::LoadingScreenHandler() {
    return Hub()->loadingScreenHandler;
}

std::shared_ptr<Notifications::Api::INotificationHandler> TarnvaleManager::NotificationHandler() {
    return Hub()->notificationHandler;
}

std::shared_ptr<Analytics::Api::IAnalyticsHandler> TarnvaleManager::AnalyticsHandler() {
    return Hub()->analyticsHandler;
}

void TarnvaleManager::SetAdvertisement(std::shared_ptr<Ads::Api::IAdvertisement> service) {
    Replace(&Services::advertisement, std::move(service), "Advertisement");
}

void TarnvaleManager::SetLoadingScreenHandler(
    std::shared_ptr<LoadingScreen::Api::ILoadingScreenHandler> service) {
    Replace(&Services::loadingScreenHandler, std::move(service), "LoadingScreenHandler");
}

void TarnvaleManager::SetNotificationHandler(
    std::shared_ptr<Notifications::Api::INotificationHandler> service) {
    Replace(&Services::notificationHandler, std::move(service), "NotificationHandler");
}

// The loading-screen handler from the start-up was given the earlier analytics handler, and this
// call does not hand it the new one.
void TarnvaleManager::SetAnalyticsHandler(
    std::shared_ptr<Analytics::Api::IAnalyticsHandler> service) {
    Replace(&Services::analyticsHandler, std::move(service), "AnalyticsHandler");
}

void TarnvaleManager::ResetForTests(TestServices substitutes) {
    // Waits for a build in progress, so the substitutes do not change while Init() is reading
    // them.
    std::lock_guard lock(g_buildLock);
    std::shared_ptr<const Services> old;
    {
        std::lock_guard publish(g_servicesLock);
        old = std::exchange(g_services, nullptr);
    }
    // Replaces all the substitutes together, so a call without arguments also clears those of an
    // earlier test.
    g_substitutes = std::move(substitutes);
}

}  // namespace Tarnvale

/*
 * Builds the ad, notification, analytics and loading-screen services together on first use and
 * hands them out through static accessors. Each accessor goes through Hub, which returns the
 * published bundle without locking or, when there is none, runs Init under g_buildLock and
 * publishes the result. ResetForTests drops the bundle and stores substitutes for the next build
 * to use.
 */
#include "framework/common/tarnvale_manager.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/ads/ad_factories.h"
#include "framework/ads/advertisement.h"
#include "framework/analytics/analytics.h"
#include "framework/loading/loading.h"
#include "framework/notifications/notifications.h"

namespace Tarnvale {

namespace {

struct Services {
    std::shared_ptr<Ads::Api::IAdvertisement> advertisement;
    std::shared_ptr<LoadingScreen::Api::ILoadingScreenHandler> loadingScreenHandler;
    std::shared_ptr<Notifications::Api::INotificationHandler> notificationHandler;
    std::shared_ptr<Analytics::Api::IAnalyticsHandler> analyticsHandler;
};

std::mutex g_buildLock;
std::atomic<std::shared_ptr<const Services>> g_services;
TarnvaleManager::TestServices g_substitutes;
// Per thread, so only the building thread is refused; other threads wait on g_buildLock for the
// finished bundle.
thread_local bool t_building = false;

// A non-null substitute wins, and the factory is then not asked at all.
template <typename T, typename Factory>
std::shared_ptr<T> DefaultOr(const std::shared_ptr<T>& substitute, const Factory& factory) {
    return substitute ? substitute : factory.GetService(std::string(TarnvaleManager::Default), {});
}

// Runs with g_buildLock held, which also guards g_substitutes. Nothing called here may use the
// accessors.
Services Init() {
    using namespace Ads::Api;
    const std::string def(TarnvaleManager::Default);
    Services s;

    auto networkFactory = std::make_shared<AdNetworkFactory>();
    AdHandlerFactory handlerFactory;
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
    // Shares the ad handler with the advertisement service and needs the analytics handler, so
    // both are made first.
    auto handler = std::make_shared<LoadingScreen::Api::LoadingScreenHandler>(
        sceneLoader, adHandler, s.analyticsHandler);
    // Gives the handler a screen to forward to until a real one registers itself.
    handler->SetLoadingScreenInstance(nullScreen);
    s.loadingScreenHandler = handler;
    return s;
}

std::shared_ptr<const Services> Hub() {
    if (auto s = g_services.load()) return s;
    // Must come before the lock: the mutex is not recursive, so locking it again on this thread
    // would be undefined.
    if (t_building) throw std::logic_error("TarnvaleManager read during its own start-up");
    std::lock_guard lock(g_buildLock);
    // Another thread may have published while this one waited.
    if (auto s = g_services.load()) return s;
    t_building = true;
    // Clears the flag even if Init throws; nothing is published then, and the next call tries
    // again.
    struct Done {
        ~Done() { t_building = false; }
    } done;
    auto built = std::make_shared<const Services>(Init());
    g_services.store(built);
    return built;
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

// Callers still holding old services keep them alive. The substitutes stay in force for later
// builds until the next reset.
void TarnvaleManager::ResetForTests(TestServices substitutes) {
    std::lock_guard lock(g_buildLock);
    g_services.store(nullptr);
    g_substitutes = std::move(substitutes);
}

}  // namespace Tarnvale

/*
 * Passes each report straight to the service the handler holds, and ties the session's start and
 * stop to the life of a scene object. Building the handler creates that object, which later
 * fetches a handler from the manager and reports through it. The factory offers the null and the
 * Google service under lower-case identifiers.
 */
#include "framework/analytics/analytics.h"

#include <utility>

#include "framework/tarnvale_manager.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"

namespace Tarnvale::Analytics::Api {

// The service must not be null, since the forwarding methods use it unchecked.
AnalyticsHandler::AnalyticsHandler(std::shared_ptr<IAnalyticsService> analyticsService)
    : _analyticsService(std::move(analyticsService)) {
    sw::World::Get().CreateObject(SessionObjectName)->Add<AnalyticsBehaviourSession>();
}

void AnalyticsHandler::LogEvent(const std::string& eventCategory, const std::string& eventAction,
                                const std::optional<std::string>& eventLabel, std::int64_t value) {
    _analyticsService->LogEvent(eventCategory, eventAction, eventLabel, value);
}

void AnalyticsHandler::LogException(const std::string& exceptionDescription, bool isFatal) {
    _analyticsService->LogException(exceptionDescription, isFatal);
}

void AnalyticsHandler::LogScreen(const std::string& title) {
    _analyticsService->LogScreen(title);
}

void AnalyticsHandler::LogSocial(const std::string& socialNetwork, const std::string& socialAction,
                                 const std::string& socialTarget) {
    _analyticsService->LogSocial(socialNetwork, socialAction, socialTarget);
}

void AnalyticsHandler::StartSession() {
    _analyticsService->StartSession();
}
void AnalyticsHandler::StopSession() {
    _analyticsService->StopSession();
}

// GetService skips the null entry by exact match against lower-case keys, so the stored identifier
// must be lower-cased too. Left as "NullAnalyticsService" it would match no key, and "default"
// would pick the null service, registered first.
AnalyticsServiceFactory::AnalyticsServiceFactory()
    : DefaultFactoryBase(
          {Common::Impl::Register<IAnalyticsService, NullAnalyticsService>("NullAnalyticsService"),
           Common::Impl::Register<IAnalyticsService, Impl::GoogleAnalyticsService>(
               "GoogleAnalyticsService")}),
      _nullService(Common::Impl::ToLowerInvariant("NullAnalyticsService")) {}

void AnalyticsBehaviourBase::OnStart() {
    _analytics = TarnvaleManager::AnalyticsHandler();
}

void AnalyticsBehaviourSession::OnCreate() {
    sw::KeepAcrossScenes(&node());
}

void AnalyticsBehaviourSession::OnStart() {
    // Must run first, as it sets the handler used next.
    AnalyticsBehaviourBase::OnStart();
    _analytics->StartSession();
    sw::KeepAcrossScenes(&node());
}

void AnalyticsBehaviourSession::OnDestroy() {
    // Still null if the object is destroyed before OnStart; no session was started then.
    if (_analytics) _analytics->StopSession();
}

void AnalyticsBehaviourSession::RegisterType() {
    sw::Register<AnalyticsBehaviourSession>("AnalyticsBehaviourSession");
}

}  // namespace Tarnvale::Analytics::Api

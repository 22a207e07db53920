// Analytics: a handler every part of the framework reports to, in front of one exchangeable
// back end. Both back ends of the game accept every report and send nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/common/factory.h"
#include "platform/core/behaviour.h"

namespace Tarnvale::Analytics::Api {

// A report without a label passes std::nullopt, which is not the same as an empty label.
class IAnalyticsService {
  public:
    virtual ~IAnalyticsService() = default;
    virtual void LogEvent(const std::string& eventCategory, const std::string& eventAction,
                          const std::optional<std::string>& eventLabel, std::int64_t value) = 0;
    virtual void LogException(const std::string& exceptionDescription, bool isFatal) = 0;
    virtual void LogScreen(const std::string& title) = 0;
    virtual void LogSocial(const std::string& socialNetwork, const std::string& socialAction,
                           const std::string& socialTarget) = 0;
    virtual void StartSession() = 0;
    virtual void StopSession() = 0;
};

// What the rest of the program calls: the same six reports.
class IAnalyticsHandler : public IAnalyticsService {};

// Forwards every report unchanged. Building one creates the session keeper, the scene object
// "AnalyticsBehaviourSession".
class AnalyticsHandler : public IAnalyticsHandler {
  public:
    static constexpr const char* SessionObjectName = "AnalyticsBehaviourSession";

    explicit AnalyticsHandler(std::shared_ptr<IAnalyticsService> analyticsService);

    const std::shared_ptr<IAnalyticsService>& AnalyticsService() const { return _analyticsService; }

    void LogEvent(const std::string& eventCategory, const std::string& eventAction,
                  const std::optional<std::string>& eventLabel, std::int64_t value) override;
    void LogException(const std::string& exceptionDescription, bool isFatal) override;
    void LogScreen(const std::string& title) override;
    void LogSocial(const std::string& socialNetwork, const std::string& socialAction,
                   const std::string& socialTarget) override;
    void StartSession() override;
    void StopSession() override;

  private:
    std::shared_ptr<IAnalyticsService> _analyticsService;
};

class NullAnalyticsService : public IAnalyticsService {
  public:
    void LogEvent(const std::string&, const std::string&, const std::optional<std::string>&,
                  std::int64_t) override {}
    void LogException(const std::string&, bool) override {}
    void LogScreen(const std::string&) override {}
    void LogSocial(const std::string&, const std::string&, const std::string&) override {}
    void StartSession() override {}
    void StopSession() override {}
};

// Default: GoogleAnalyticsService; the null service is the fall-back.
class AnalyticsServiceFactory : public Common::Impl::DefaultFactoryBase<IAnalyticsService> {
  public:
    AnalyticsServiceFactory();
    std::string GetNullIdentifier() const override { return _nullService; }

  private:
    std::string _nullService;
};

// Behaviours that report take the hub's handler when their scene starts.
class AnalyticsBehaviourBase : public sw::Behaviour {
  protected:
    void OnStart() override;

    std::shared_ptr<IAnalyticsHandler> _analytics;
};

// Keeps the play session: starts it the frame after the hub was built, stops it when the game
// shuts down. It survives scene loads from the moment it is created, so a scene load asked for
// in the frame that built the hub does not take it down before its first frame.
class AnalyticsBehaviourSession : public AnalyticsBehaviourBase {
  public:
    static void RegisterType();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace Tarnvale::Analytics::Api

namespace Tarnvale::Analytics::Impl {

// The seam where a real back end would plug in; for now it sends nothing.
class GoogleAnalyticsService : public Api::NullAnalyticsService {};

}  // namespace Tarnvale::Analytics::Impl

/*
 * Checks that the analytics handler forwards reports to its service argument for argument and in
 * order, and that building a handler leaves exactly one session object, still there after a scene
 * load. The recording service appends text to the fixture's shared call log, which is compared as
 * a whole.
 */
#include "framework/analytics/analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "service_fakes.h"

namespace {

using namespace Tarnvale::Analytics::Api;
using fwtest::Calls;

class Analytics : public fwtest::FrameworkTest {};

TEST_F(Analytics, HandlerPassesEveryReportOnUnchanged) {
    auto service = std::make_shared<fwtest::RecordingAnalytics>(calls);
    AnalyticsHandler handler(service);
    EXPECT_EQ(handler.AnalyticsService(), service);
    handler.LogEvent("Cat", "Act", std::nullopt, 0);
    // An absent third argument and an empty string are logged differently, so the handler must
    // keep them apart. The value lies below the 32-bit range; narrowing it would change the logged
    // number.
    handler.LogEvent("Cat", "Act", std::string(), -9000000000LL);
    handler.LogException("boom", true);
    handler.LogScreen("");
    handler.LogSocial("net", "share", "Home");
    handler.StartSession();
    handler.StopSession();
    EXPECT_EQ(*calls, (Calls{"event:Cat|Act|<none>|0", "event:Cat|Act||-9000000000",
                             "exception:boom|fatal", "screen:", "social:net|share|Home",
                             "StartSession", "StopSession"}));
}

TEST_F(Analytics, EveryHandlerMakesOneSessionKeeperThatOutlivesSceneLoads) {
    AnalyticsHandler handler(std::make_shared<NullAnalyticsService>());
    EXPECT_EQ(CountNamed("AnalyticsBehaviourSession"), 1);
    // Before its first frame, so the hub (which makes its own keeper) is not built.
    ASSERT_EQ(sw::scenes::LoadNow("Home"), "");
    EXPECT_EQ(CountNamed("AnalyticsBehaviourSession"), 1);
}

}  // namespace

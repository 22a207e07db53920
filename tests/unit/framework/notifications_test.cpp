/*
 * Checks the notification handler's stored on/off choice, its forwarding to the local and remote
 * services, its event logging, and the components that connect notifications to the hub.
 * Constructing a handler already has effects: it reads the preference and passes the result to
 * both services. Tests therefore set preferences and install services first, and clear the log
 * when only later calls matter. The last test reads a notification setup from JSON.
 */
#include "framework/notifications/notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "framework/notifications/notification_bridge.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "service_fakes.h"

namespace {

using namespace Tarnvale::Notifications::Api;
using fwtest::Calls;

// Both services write to the same log, so the order of local and remote calls can be checked. No
// handler is made here, because building one already logs calls.
class Notifications : public fwtest::FrameworkTest {
  protected:
    std::shared_ptr<fwtest::RecordingLocal> local = std::make_shared<fwtest::RecordingLocal>(calls);
    std::shared_ptr<fwtest::RecordingRemote> remote =
        std::make_shared<fwtest::RecordingRemote>(calls);
};

// A row of stored preference and expected state. An absent value means the key was never written,
// which counts as enabled; of the stored numbers, 0 means off, while 1 and 7 both mean on.
struct StoredChoice {
    std::optional<int> stored;
    bool enabled;
};

class HandlerStart : public Notifications, public ::testing::WithParamInterface<StoredChoice> {};

TEST_P(HandlerStart, PassesTheStoredChoiceToLocalThenRemoteWithoutRewritingIt) {
    // The preference has to be in place before the handler is constructed, as that is when it is
    // read.
    if (GetParam().stored)
        sw::prefs::Global().SetInt("Notification_Manager_Enabled", *GetParam().stored);
    NotificationHandler handler(local, remote);
    const std::string on = GetParam().enabled ? "1" : "0";
    EXPECT_EQ(*calls, (Calls{"local:enabled=" + on, "remote:enabled=" + on}));
    EXPECT_EQ(handler.GetEnabledState(), GetParam().enabled);
    // Starting without a stored choice must not write the default, so the key exists afterwards
    // only if the test put it there.
    EXPECT_EQ(sw::prefs::Global().HasKey("Notification_Manager_Enabled"),
              GetParam().stored.has_value());
}

INSTANTIATE_TEST_SUITE_P(Choices, HandlerStart,
                         ::testing::Values(StoredChoice{std::nullopt, true}, StoredChoice{1, true},
                                           StoredChoice{0, false}, StoredChoice{7, true}));

TEST_F(Notifications, SwitchingOffIsStoredAndReachesTheNextStart) {
    {
        NotificationHandler handler(local, remote);
        calls->clear();
        handler.SetEnabledState(false);
        EXPECT_EQ(*calls, (Calls{"local:enabled=0", "remote:enabled=0"}));
        // The fallback of -1 separates a stored 0 from a key that is missing.
        EXPECT_EQ(sw::prefs::Global().GetInt("Notification_Manager_Enabled", -1), 0);
        // The null services answer false whatever; the handler answers the stored choice.
        EXPECT_FALSE(handler.GetEnabledState());
        handler.SetEnabledState(true);
        EXPECT_TRUE(handler.GetEnabledState());
        // Leaves the choice switched off when this handler ends, so the next one has a stored 0 to
        // pick up.
        handler.SetEnabledState(false);
    }
    calls->clear();
    NotificationHandler next(local, remote);
    EXPECT_EQ(*calls, (Calls{"local:enabled=0", "remote:enabled=0"}));
}

TEST_F(Notifications, SchedulingIsForwardedEvenWhileSwitchedOff) {
    NotificationHandler handler(local, remote);
    handler.SetEnabledState(false);
    calls->clear();
    auto n = handler.CreateNotification().SetTitle("T").SetText("X").Build();
    handler.PostLocalNotification(n);
    handler.ScheduleRepeatingNotification({}, NotificationRepeatInterval::DAY, n);
    handler.CancelAllNotifications();
    // The enabled state is not consulted for these calls. The interval is logged as its number, so
    // DAY appears as 3, followed by title and text; the remote service receives nothing.
    EXPECT_EQ(*calls, (Calls{"local:post:T", "local:repeat:3:T|X", "local:cancel-all"}));
}

TEST_F(Notifications, EveryEventWritesItsLineUntilTheHandlerIsGone) {
    const Notification n{"Hello", "there", std::nullopt};
    // Raises one registration event and four notification events, which gives the five log lines
    // expected below.
    auto raiseAll = [&] {
        remote->OnFinishedRegister().Raise("tok", "none");
        remote->OnNotificationClickedEvent().Raise(n);
        remote->OnNotificationReceivedEvent().Raise(n);
        local->OnNotificationClickedEvent().Raise(n);
        local->OnNotificationReceivedEvent().Raise(n);
    };
    // The four notification events all write this same text, with title and text joined by a
    // space.
    const std::string shown = "OnRemoteNotificationReceivedEvent - Notification : Hello there";
    // Marks the current end of the log, so that only lines written after this point are compared.
    auto first = sw::logcfg::Count();
    {
        NotificationHandler handler(local, remote);
        raiseAll();
    }
    EXPECT_EQ(sw::logcfg::Since(first),
              (std::vector<std::string>{
                  "OnRemoteNotificationReceivedEvent - devicetoken : tok || error : none", shown,
                  shown, shown, shown}));
    first = sw::logcfg::Count();
    // The services and their events outlive the handler, so its end must also end its
    // subscriptions; a callback left behind would run on a destroyed object.
    raiseAll();
    EXPECT_TRUE(sw::logcfg::Since(first).empty());
}

TEST_F(Notifications, BuilderChainsOnOneNotificationAndRefusesDuplicateKeys) {
    NotificationBuilder builder;
    // Build hands out the builder's own notification and not a snapshot, so the text set
    // afterwards also shows up in this earlier result.
    auto built = builder.SetTitle("A").Build();
    // The user data map does not exist until the first key is added.
    EXPECT_FALSE(built->UserData.has_value());
    builder.SetText("B").AddUserData("k", "1");
    EXPECT_EQ(builder.Build(), built);
    EXPECT_EQ(built->Text, "B");
    ASSERT_TRUE(built->UserData);
    EXPECT_THROW(builder.AddUserData("k", "2"), Tarnvale::ArgumentException);
    // A refused duplicate leaves the first value as it was.
    EXPECT_EQ(built->UserData->at("k"), "1");
}

// The bridge through the hub, with the local service recording.
class Bridge : public Notifications {
  protected:
    // The order matters: the services are installed first because the bridge's start reads the hub
    // and so builds it, and the frame is what lets the bridge start.
    void StartBridge() {
        Tarnvale::TarnvaleManager::ResetForTests({local, remote, nullptr});
        sw::CreateObject("Bridge")->Add<NotificationBridgeBase>();
        Frames(1);
    }
};

TEST_F(Bridge, FirstStartSchedulesTheWeeklyReminderThreeDaysAhead) {
    // The due time is computed from the clock somewhere inside StartBridge, so the test brackets
    // it: it must lie between three days after this reading and three days after the one taken
    // afterwards.
    const auto before = std::chrono::system_clock::now();
    StartBridge();
    const auto after = std::chrono::system_clock::now();
    EXPECT_EQ(*calls, (Calls{"local:enabled=1", "remote:enabled=1",
                             "local:repeat:4:Time to have some fun?|Play now!"}));
    EXPECT_GE(local->lastDue, before + std::chrono::days(3));
    EXPECT_LE(local->lastDue, after + std::chrono::days(3));
    // This stored value is what makes later starts skip the scheduling, and the next test sets it
    // beforehand.
    EXPECT_EQ(sw::prefs::Global().GetInt("FIRST_LAUNCHED_KEY"), 1);
    EXPECT_EQ(sw::Find("Bridge")->scene(), 0) << "the bridge survives scene loads";
}

TEST_F(Bridge, LaterStartsScheduleNothing) {
    sw::prefs::Global().SetInt("FIRST_LAUNCHED_KEY", 1);
    StartBridge();
    // The two entries come from the hub building its notification handler; the bridge itself adds
    // none.
    EXPECT_EQ(*calls, (Calls{"local:enabled=1", "remote:enabled=1"}));
}

TEST_F(Notifications, LaunchReportsGoToTheHubsAnalytics) {
    UseRecordingServices();
    auto* report = sw::CreateObject("Report")->Add<NotificationToAnalytics>();
    // Builds the hub now, so that its start-up calls are in the log before it is cleared and do
    // not mix with the reports.
    Tarnvale::TarnvaleManager::AnalyticsHandler();
    calls->clear();
    // The methods are called by name through reflection, so a renamed or unregistered method fails
    // here at run time and not when compiling.
    ASSERT_TRUE(sw::CallMethod(*report, "LaunchedWithRemote"));
    ASSERT_TRUE(sw::CallMethod(*report, "LaunchedWithLocal"));
    EXPECT_EQ(*calls, (Calls{"event:Launched With Notification|Remote|<none>|0",
                             "event:Launched With Notification|Local|<none>|0"}));
}

// Reads a setup the way a scene file hands it over.
struct NoReferences : sw::LoadContext {
    // Reading needs a load context, but the four parts of a setup are plain values, so there is no
    // object reference to resolve later.
    void DeferObject(const std::string&, std::function<std::string(sw::Node*)>) override {}
};

TEST(NotificationSetupField, ReadsItsFourPartsAndRejectsOthers) {
    NoReferences ctx;
    NotificationSetup s;
    using Codec = sw::FieldCodec<NotificationSetup>;
    // The interval is given as a number, and 3 maps to DAY.
    EXPECT_EQ(Codec::Read(nlohmann::json::parse(R"({"Title": "T", "Text": "X",
        "AndroidTickerText": "K", "Interval": 3})"),
                          s, ctx),
              "");
    EXPECT_EQ(s.Title, "T");
    EXPECT_EQ(s.Text, "X");
    EXPECT_EQ(s.AndroidTickerText, "K");
    EXPECT_EQ(s.Interval, NotificationRepeatInterval::DAY);
    // Each input is wrong in its own way: an interval number that is not accepted, an interval
    // given as text, a misspelt key and a value that is not an object. Rejecting unknown keys
    // keeps a typing error in a scene file from being dropped silently.
    for (const char* bad :
         {R"({"Interval": 7})", R"({"Interval": "WEEK"})", R"({"Titel": "T"})", R"("T")"})
        EXPECT_NE(Codec::Read(nlohmann::json::parse(bad), s, ctx), "") << bad;
}

}  // namespace

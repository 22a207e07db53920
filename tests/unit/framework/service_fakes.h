// Shared pieces of the framework service tests: a clean world and hub per test, and fakes that
// write what they are asked into one shared list, so tests can check order across services.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/analytics/analytics.h"
#include "framework/loading/loading.h"
#include "framework/notifications/notifications.h"
#include "framework/register.h"
#include "framework/tarnvale_manager.h"
#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"

namespace fwtest {

using Calls = std::vector<std::string>;

// A handler is also a service: the same recorder serves as either.
class RecordingAnalytics : public Tarnvale::Analytics::Api::IAnalyticsHandler {
  public:
    explicit RecordingAnalytics(std::shared_ptr<Calls> log) : calls(std::move(log)) {}
    void LogEvent(const std::string& c, const std::string& a, const std::optional<std::string>& l,
                  std::int64_t v) override {
        calls->push_back("event:" + c + "|" + a + "|" + (l ? *l : "<none>") + "|" +
                         std::to_string(v));
    }
    void LogException(const std::string& d, bool f) override {
        calls->push_back("exception:" + d + "|" + (f ? "fatal" : "not fatal"));
    }
    void LogScreen(const std::string& t) override { calls->push_back("screen:" + t); }
    void LogSocial(const std::string& n, const std::string& a, const std::string& t) override {
        calls->push_back("social:" + n + "|" + a + "|" + t);
    }
    void StartSession() override { calls->push_back("StartSession"); }
    void StopSession() override { calls->push_back("StopSession"); }
    std::shared_ptr<Calls> calls;
};

class RecordingLocal : public Tarnvale::Notifications::Api::NullLocalNotificationService {
  public:
    using DateTime = Tarnvale::Notifications::Api::DateTime;
    using Interval = Tarnvale::Notifications::Api::NotificationRepeatInterval;
    explicit RecordingLocal(std::shared_ptr<Calls> log) : calls(std::move(log)) {}
    void SetEnabledState(bool on) override {
        calls->push_back(std::string("local:enabled=") + (on ? "1" : "0"));
    }
    void ScheduleRepeatingNotification(DateTime when, Interval interval,
                                       Tarnvale::Notifications::Api::NotificationPtr n) override {
        calls->push_back("local:repeat:" + std::to_string(static_cast<int>(interval)) + ":" +
                         n->Title + "|" + n->Text);
        lastDue = when;
    }
    void PostLocalNotification(Tarnvale::Notifications::Api::NotificationPtr n) override {
        calls->push_back("local:post:" + n->Title);
    }
    void CancelAllNotifications() override { calls->push_back("local:cancel-all"); }
    std::shared_ptr<Calls> calls;
    DateTime lastDue{};
};

class RecordingRemote : public Tarnvale::Notifications::Api::NullRemoteNotificationService {
  public:
    explicit RecordingRemote(std::shared_ptr<Calls> log) : calls(std::move(log)) {}
    void SetEnabledState(bool on) override {
        calls->push_back(std::string("remote:enabled=") + (on ? "1" : "0"));
    }
    std::shared_ptr<Calls> calls;
};

// Each test starts from an empty world, an unbuilt hub, no stored preferences and the
// framework's fixture scenes (a start-up scene of framework parts only, and a home scene) under
// SW_TEST_DATA, set by ctest.
class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sw::World::Reset();
        Tarnvale::TarnvaleManager::ResetForTests();
        sw::prefs::Global().DeleteAll();
        Tarnvale::RegisterFrameworkTypes();
        const char* root = std::getenv("SW_TEST_DATA");
        ASSERT_NE(root, nullptr) << "run through ctest, which sets SW_TEST_DATA";
        sw::assets::SetRoot(std::string(root) + "/fixtures/framework");
        ASSERT_EQ(sw::scenes::LoadBuildList(), "");
    }
    void TearDown() override {
        sw::World::Reset();
        Tarnvale::TarnvaleManager::ResetForTests();
        sw::prefs::Global().DeleteAll();
    }
    // A hub whose analytics and notification services record into `calls`.
    void UseRecordingServices() {
        Tarnvale::TarnvaleManager::ResetForTests({std::make_shared<RecordingLocal>(calls),
                                                  std::make_shared<RecordingRemote>(calls),
                                                  std::make_shared<RecordingAnalytics>(calls)});
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) sw::World::Get().Step(1 / 60.);
    }
    static int CountNamed(const std::string& name) {
        int n = 0;
        sw::World::Get().ForEachObject([&](sw::Node* go) {
            if (go->name() == name && !go->destroyPending()) ++n;
        });
        return n;
    }

    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
};

}  // namespace fwtest

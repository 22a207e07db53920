/*
 * Drives the hub through its static accessors and checks when it builds its services, who shares
 * them and what it refuses. The first read of a member starts the build, so a test that needs its
 * own services installs them before that read and then compares the shared call log with an exact
 * list. Frames lets engine time pass, and resetting the world removes the engine objects that the
 * hub created.
 */
#include "framework/tarnvale_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "framework/ads/ad_interfaces.h"
#include "framework/common/errors.h"
#include "service_fakes.h"

namespace {

using namespace Tarnvale;
using fwtest::Calls;
using LoadingScreen::Api::LoadingScreenHandler;
using LoadingScreen::Api::NullLoadingScreen;

// One row of the parameterised suite. The member string becomes the test's name suffix, so it must
// be unique among the rows and hold only characters that gtest accepts in names.
struct FirstRead {
    const char* member;
    std::function<void()> read;
};

class HubFirstRead : public fwtest::FrameworkTest,
                     public ::testing::WithParamInterface<FirstRead> {};

TEST_P(HubFirstRead, BuildsAllFourServicesAndOneSessionObject) {
    // This has to be the first touch of the hub in the test. The four reads below then find
    // everything already built, and the count of one shows that five reads did not create a second
    // session object.
    GetParam().read();
    EXPECT_TRUE(TarnvaleManager::Advertisement());
    EXPECT_TRUE(TarnvaleManager::LoadingScreenHandler());
    EXPECT_TRUE(TarnvaleManager::NotificationHandler());
    EXPECT_TRUE(TarnvaleManager::AnalyticsHandler());
    EXPECT_EQ(CountNamed(Analytics::Api::AnalyticsHandler::SessionObjectName), 1);
}

INSTANTIATE_TEST_SUITE_P(
    AnyMember, HubFirstRead,
    ::testing::Values(
        FirstRead{"Advertisement", [] { TarnvaleManager::Advertisement(); }},
        FirstRead{"LoadingScreenHandler", [] { TarnvaleManager::LoadingScreenHandler(); }},
        FirstRead{"NotificationHandler", [] { TarnvaleManager::NotificationHandler(); }},
        FirstRead{"AnalyticsHandler", [] { TarnvaleManager::AnalyticsHandler(); }}),
    [](const auto& p) { return std::string(p.param.member); });

using Hub = fwtest::FrameworkTest;

TEST_F(Hub, BuildsOnceAndKeepsItsServices) {
    auto first = TarnvaleManager::LoadingScreenHandler();
    Frames(2);
    EXPECT_EQ(TarnvaleManager::LoadingScreenHandler(), first);
    EXPECT_EQ(CountNamed("AnalyticsBehaviourSession"), 1);
}

TEST_F(Hub, RegistersTheNullLoadingScreen) {
    auto screen = TarnvaleManager::LoadingScreenHandler()->LoadingScreen();
    // The cast gives null for an unrelated type, so this is a type check, though a subclass of the
    // null screen would pass too.
    EXPECT_NE(dynamic_cast<NullLoadingScreen*>(screen.get()), nullptr);
}

TEST_F(Hub, FacadeAndLoadingScreenHandlerShareOneAdHandler) {
    auto handler =
        std::dynamic_pointer_cast<LoadingScreenHandler>(TarnvaleManager::LoadingScreenHandler());
    // Asserted rather than expected, because the pointer is dereferenced below.
    ASSERT_TRUE(handler);
    auto shared = TarnvaleManager::Advertisement()->AdHandler();
    ASSERT_TRUE(shared);
    EXPECT_EQ(handler->AdHandler(), shared);
    EXPECT_EQ(shared->Identifier(), "Single");
}

TEST_F(Hub, SessionStartsOnceTheFrameAfterTheHubAndStopsWhenItsObjectGoes) {
    // Must come before the first read, since that read builds the hub with whatever services are
    // installed by then.
    UseRecordingServices();
    TarnvaleManager::AnalyticsHandler();
    EXPECT_EQ(*calls, (Calls{"local:enabled=1", "remote:enabled=1"}));
    calls->clear();
    Frames(1);
    EXPECT_EQ(*calls, Calls{"StartSession"});
    // The log is not cleared here, so the same one-entry list after three more frames proves that
    // the session did not start again.
    Frames(3);
    EXPECT_EQ(*calls, Calls{"StartSession"});
    sw::World::Reset();
    EXPECT_EQ(*calls, (Calls{"StartSession", "StopSession"}));
}

// A service that reads the hub while the hub is building it.
class ReentrantLocal : public fwtest::RecordingLocal {
  public:
    using RecordingLocal::RecordingLocal;
    // Runs after the base class has logged the call. Empty by default, hence the test before the
    // call: invoking an empty std::function throws.
    std::function<void()> onEnabled;
    void SetEnabledState(bool on) override {
        RecordingLocal::SetEnabledState(on);
        if (onEnabled) onEnabled();
    }
};

TEST_F(Hub, ReadDuringItsOwnStartUpOnTheSameThreadThrowsAndLeavesItBuildable) {
    auto local = std::make_shared<ReentrantLocal>(calls);
    // The chain is: the NotificationHandler read starts the build, the build calls
    // SetEnabledState, and this callback reads the hub again on the same thread. The resulting
    // logic_error travels back out through the outer read.
    local->onEnabled = [] { TarnvaleManager::Advertisement(); };
    TarnvaleManager::ResetForTests({local, nullptr, nullptr});
    EXPECT_THROW(TarnvaleManager::NotificationHandler(), std::logic_error);

    sw::World::Reset();
    // Takes the re-entrant service out again; with it still installed, the next read would run the
    // same callback and throw once more.
    TarnvaleManager::ResetForTests();
    EXPECT_TRUE(TarnvaleManager::NotificationHandler());
}

TEST_F(Hub, ReaderOnAnotherThreadDuringStartUpGetsTheSameServices) {
    auto local = std::make_shared<ReentrantLocal>(calls);
    std::shared_ptr<Ads::Api::IAdvertisement> seenThere;
    std::thread other;
    local->onEnabled = [&] {
        // Assigning to a thread that is still joinable terminates the program, so a second call
        // must not start another one. The thread is not joined here either: if its read waits for
        // the build to finish, a join inside the build would never return.
        if (!other.joinable())
            other = std::thread([&] { seenThere = TarnvaleManager::Advertisement(); });
    };
    TarnvaleManager::ResetForTests({local, nullptr, nullptr});
    auto seenHere = TarnvaleManager::Advertisement();
    // Joining first makes the other thread's write to seenThere visible before it is compared.
    other.join();
    EXPECT_EQ(seenThere, seenHere);
    EXPECT_EQ(CountNamed("AnalyticsBehaviourSession"), 1);
}

// A framework user's own service: set on the main thread, it is what every later read gets;
// the other members stay the start-up's.
TEST_F(Hub, ASetMemberReplacesOnlyThatService) {
    // These reads also build the hub, so the setter below replaces a member of a finished hub.
    auto ads = TarnvaleManager::Advertisement();
    auto loading = TarnvaleManager::LoadingScreenHandler();
    auto notifications = TarnvaleManager::NotificationHandler();
    auto mine = std::make_shared<fwtest::RecordingAnalytics>(calls);
    TarnvaleManager::SetAnalyticsHandler(mine);
    EXPECT_EQ(TarnvaleManager::AnalyticsHandler(), mine);
    EXPECT_EQ(TarnvaleManager::Advertisement(), ads);
    EXPECT_EQ(TarnvaleManager::LoadingScreenHandler(), loading);
    EXPECT_EQ(TarnvaleManager::NotificationHandler(), notifications);
    TarnvaleManager::AnalyticsHandler()->LogScreen("Menu");
    EXPECT_FALSE(calls->empty());
}

TEST_F(Hub, SettingBeforeAnyReadBuildsTheRestOnce) {
    auto mine = std::make_shared<fwtest::RecordingAnalytics>(calls);
    // Here the setter comes first, so the later build has to fill in the other three members and
    // leave this one alone.
    TarnvaleManager::SetAnalyticsHandler(mine);
    EXPECT_EQ(TarnvaleManager::AnalyticsHandler(), mine);
    EXPECT_TRUE(TarnvaleManager::Advertisement());
    EXPECT_TRUE(TarnvaleManager::LoadingScreenHandler());
    EXPECT_TRUE(TarnvaleManager::NotificationHandler());
    EXPECT_EQ(CountNamed("AnalyticsBehaviourSession"), 1);
}

TEST_F(Hub, RefusesAnEmptyServiceAndASetterOffTheMainThread) {
    auto ads = TarnvaleManager::Advertisement();
    // Caught by hand because the test needs the exception object to check which parameter it
    // names.
    try {
        TarnvaleManager::SetAdvertisement(nullptr);
        ADD_FAILURE() << "an empty service was taken";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "Advertisement");
    }
    bool refused = false;
    std::thread other([&] {
        // The exception must be caught inside the thread, since one that leaves a thread function
        // ends the process. The handler passed is not null, so the refusal comes from the thread
        // and not from an empty service.
        try {
            TarnvaleManager::SetLoadingScreenHandler(
                std::make_shared<LoadingScreenHandler>(nullptr, nullptr, nullptr));
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused);
    // Neither refused call may leave a trace: the earlier ad service and the null screen are still
    // in place.
    EXPECT_EQ(TarnvaleManager::Advertisement(), ads);
    EXPECT_NE(dynamic_cast<NullLoadingScreen*>(
                  TarnvaleManager::LoadingScreenHandler()->LoadingScreen().get()),
              nullptr);
}

}  // namespace

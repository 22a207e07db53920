// The factories of the loading, notification and analytics services.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/analytics/analytics.h"
#include "framework/loading/loading.h"
#include "framework/notifications/notifications.h"

namespace {

using namespace Tarnvale;

// Collects the keys in the order in which Types yields them. The order is part of what the tests
// check, so the keys are not sorted.
template <typename Factory>
std::vector<std::string> Ids() {
    const Factory factory;
    std::vector<std::string> ids;
    for (const auto& entry : factory.Types()) ids.push_back(entry.first);
    return ids;
}

// Returns the class of the object actually created, not the declared service type. For that,
// typeid needs a reference to the object itself, and service must stay alive while it is read.
template <typename Factory>
std::type_index Made(const std::string& description) {
    auto service = Factory().GetService(description, {});
    const auto& made = *service;
    return typeid(made);
}

// Holds the creation step as a function, so factories of unrelated types can share one
// parameterised test.
struct FactoryCase {
    const char* name;
    std::vector<std::string> ids;
    std::function<std::type_index(const std::string&)> make;
    std::type_index byDefault;
    std::type_index fallBack;
};

class ServiceFactories : public ::testing::TestWithParam<FactoryCase> {};

// The lower-case word default and an empty description select byDefault. The match is exact:
// Default with a capital is treated like an unknown name and ends at the fallback.
TEST_P(ServiceFactories, RegisterInOrderAndPickTheFirstRealOneByDefault) {
    const auto& c = GetParam();
    EXPECT_EQ(c.make("default"), c.byDefault);
    EXPECT_EQ(c.make(""), c.byDefault);
    EXPECT_EQ(c.make("Default"), c.fallBack);
    EXPECT_EQ(c.make("nosuchservice"), c.fallBack);
    // Asking for the first registered key gives the same class as an unknown name, which ties the
    // fallback to the first position in the table.
    EXPECT_EQ(c.make(c.ids.front()), c.fallBack);
}

using LoadingScreen::Api::NullSceneLoader;
using LoadingScreen::Api::SceneLoader;

// Analytics and SceneLoader have a real service after the null one, so their default and fallback
// differ. The two notification factories hold just a null service, so both columns name the same
// class.
INSTANTIATE_TEST_SUITE_P(
    All, ServiceFactories,
    ::testing::Values(FactoryCase{"Analytics", Ids<Analytics::Api::AnalyticsServiceFactory>(),
                                  Made<Analytics::Api::AnalyticsServiceFactory>,
                                  typeid(Analytics::Impl::GoogleAnalyticsService),
                                  typeid(Analytics::Api::NullAnalyticsService)},
                      FactoryCase{"SceneLoader", Ids<SceneLoaderFactory>(),
                                  Made<SceneLoaderFactory>, typeid(SceneLoader),
                                  typeid(NullSceneLoader)},
                      FactoryCase{"Local", Ids<Notifications::Api::LocalNotificationFactory>(),
                                  Made<Notifications::Api::LocalNotificationFactory>,
                                  typeid(Notifications::Api::NullLocalNotificationService),
                                  typeid(Notifications::Api::NullLocalNotificationService)},
                      FactoryCase{"Remote", Ids<Notifications::Api::RemoteNotificationFactory>(),
                                  Made<Notifications::Api::RemoteNotificationFactory>,
                                  typeid(Notifications::Api::NullRemoteNotificationService),
                                  typeid(Notifications::Api::NullRemoteNotificationService)}),
    [](const auto& p) { return std::string(p.param.name); });

// Spells out the expected keys by hand, since the cases above take theirs from the factory and
// would not notice a renamed or reordered entry. Moving the null service from the front would also
// change the fallback.
TEST(ServiceFactoryTables, HoldTheLowerCasedClassNamesInOrder) {
    EXPECT_EQ(Ids<Analytics::Api::AnalyticsServiceFactory>(),
              (std::vector<std::string>{"nullanalyticsservice", "googleanalyticsservice"}));
    EXPECT_EQ(Ids<SceneLoaderFactory>(),
              (std::vector<std::string>{"nullsceneloader", "sceneloader"}));
    EXPECT_EQ(Ids<LoadingScreenFactory>(),
              (std::vector<std::string>{"nullloadingscreen", "loadingscreen"}));
    EXPECT_EQ(Ids<Notifications::Api::LocalNotificationFactory>(),
              std::vector<std::string>{"nulllocalnotificationservice"});
    EXPECT_EQ(Ids<Notifications::Api::RemoteNotificationFactory>(),
              std::vector<std::string>{"nullremotenotificationservice"});
}

// Get ignores case but is strict about the name: an unknown one throws, whereas GetService quietly
// answers with the fallback. Code that must not continue with a null service can rely on that
// difference.
TEST(ServiceFactoryTables, GetTakesTheClassNameInAnyCase) {
    SceneLoaderFactory f;
    for (const char* name : {"SceneLoader", "sceneloader", "SCENELOADER"}) {
        auto loader = f.Get(std::string(name), {});
        const auto& made = *loader;
        EXPECT_EQ(std::type_index(typeid(made)), std::type_index(typeid(SceneLoader))) << name;
    }
    EXPECT_THROW(f.Get(std::string("Nope"), {}), KeyNotFoundException);
}

}  // namespace

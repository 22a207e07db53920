/*
 * Checks the life of a singleton behaviour: who becomes the instance, what happens to a second
 * copy, and how a request creates one when none exists. Destruction is deferred in this world, so
 * tests call FlushDestroys before they look at what is gone. The first group starts in an empty
 * scene without assets; the second adds the framework fixtures, where a prepared template can
 * supply the object. Both count calls of the Ini hook to show that it runs once per instance.
 */
#include "framework/common/singleton.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"

namespace {

// Makes WillBeDestroyed public for the tests and counts Ini calls, so a repeated initialisation
// shows as 2.
class Keeper : public Tarnvale::Common::Singleton<Keeper> {
  public:
    using Singleton::WillBeDestroyed;
    int inis = 0;

  protected:
    void Ini() override { ++inis; }
};

class SingletonTest : public ::testing::Test {
  protected:
    // The objects need an active scene to be born in. The survival checks compare with scene 0,
    // where the instance is expected to end up.
    void SetUp() override {
        sw::World::Reset();
        auto& w = sw::World::Get();
        w.SetActiveScene(w.NewScene("Test", -1));
    }
    void TearDown() override { sw::World::Reset(); }
};

// The later copy is marked at once but leaves only with the flush, and its whole object goes with
// it. The first keeps its single Ini call.
TEST_F(SingletonTest, ALaterCopyDestroysItselfAndTheFirstStays) {
    auto* first = sw::CreateObject("A")->Add<Keeper>();
    auto* second = sw::CreateObject("B")->Add<Keeper>();
    EXPECT_FALSE(first->WillBeDestroyed());
    EXPECT_TRUE(second->WillBeDestroyed());
    sw::World::Get().FlushDestroys();
    EXPECT_EQ(sw::Find("B"), nullptr);
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(first->inis, 1);
    EXPECT_EQ(sw::Find("A")->scene(), 0) << "the instance survives scene loads";
}

TEST_F(SingletonTest, InstanceCreatesAnObjectNamedAfterTheTypeOnce) {
    Keeper* made = Keeper::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->node().name(), "Keeper");
    EXPECT_EQ(made->inis, 1);
    EXPECT_EQ(Keeper::Instance(), made);
    EXPECT_EQ(made->inis, 1);
    EXPECT_EQ(sw::World::Get().ObjectCount(), 1u);
}

TEST_F(SingletonTest, UnSafeInstanceCreatesNothing) {
    EXPECT_EQ(Keeper::UnSafeInstance(), nullptr);
    EXPECT_EQ(sw::World::Get().ObjectCount(), 0u);
}

// After the flush the old pointer dangles, so only the new instance is examined. Its count of 1
// shows that the replacement was initialised afresh.
TEST_F(SingletonTest, AGoneInstanceIsReplacedOnTheNextRequest) {
    Keeper* made = Keeper::Instance();
    sw::Destroy(&made->node());
    sw::World::Get().FlushDestroys();
    EXPECT_EQ(Keeper::UnSafeInstance(), nullptr);
    Keeper* again = Keeper::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->inis, 1);
}

}  // namespace

namespace {

// A singleton with a prepared template under prefabs/Singleton/ of the framework fixtures.
class Jukebox : public Tarnvale::Common::Singleton<Jukebox> {
  public:
    int volume = 0;
    sw::Ref<sw::Node> speaker;
    int inis = 0;

  protected:
    void Ini() override { ++inis; }
};
// Its template holds no Lonely behaviour.
class Lonely : public Tarnvale::Common::Singleton<Lonely> {};

class SingletonTemplateTest : public SingletonTest {
  protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // Registered before any request, so that the template's type name and its two fields can
        // be matched when it is loaded.
        sw::Register<Jukebox>("Jukebox", [](auto& t) {
            t.Field("volume", &Jukebox::volume);
            t.Field("speaker", &Jukebox::speaker);
        });
        const char* root = std::getenv("SW_TEST_DATA");
        ASSERT_NE(root, nullptr) << "run through ctest, which sets SW_TEST_DATA";
        sw::assets::SetRoot(std::string(root) + "/fixtures/framework");
    }
};

TEST_F(SingletonTemplateTest, InstanceIsACopyOfTheTemplateWhenThereIsOne) {
    Jukebox* j = Jukebox::Instance();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->volume, 7) << "the template's values";
    EXPECT_EQ(j->speaker.get(), j->node().Find("Speaker"));
    EXPECT_EQ(j->inis, 1);
    EXPECT_EQ(j->node().scene(), 0) << "the instance survives scene loads";
    EXPECT_EQ(Jukebox::Instance(), j);
    EXPECT_EQ(j->inis, 1);
    // The instance and its Speaker child; a second request adds no further copy.
    EXPECT_EQ(sw::World::Get().ObjectCount(), 2u);
}

TEST_F(SingletonTemplateTest, ATemplateWithoutTheBehaviourIsReportedAndReplaced) {
    // Taken before the request, so that exactly one new line can be demanded below.
    std::size_t lines = sw::logcfg::Count();
    Lonely* l = Lonely::Instance();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->node().name(), "Lonely");
    // The rejected template copy is removed by deferred destruction and could still be found
    // before this flush.
    sw::World::Get().FlushDestroys();
    EXPECT_EQ(sw::World::Get().FindAny("LonelyTemplate"), nullptr);
    auto written = sw::logcfg::Since(lines);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("'Singleton/Lonely' has no Lonely"), std::string::npos) << written[0];
}

}  // namespace

#include "framework/common/singleton.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace {

class Keeper : public Tarnvale::Common::Singleton<Keeper> {
  public:
    using Singleton::WillBeDestroyed;
    int inis = 0;

  protected:
    void Ini() override { ++inis; }
};

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sw::World::Reset();
        auto& w = sw::World::Get();
        w.SetActiveScene(w.NewScene("Test", -1));
    }
    void TearDown() override { sw::World::Reset(); }
};

TEST_F(SingletonTest, ALaterCopyDestroysItselfAndTheFirstStays) {
    auto* first = sw::CreateObject("A")->AddComponent<Keeper>();
    auto* second = sw::CreateObject("B")->AddComponent<Keeper>();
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

#include "platform/render/lru_cache.h"

#include <string>

#include <gtest/gtest.h>

namespace sw::render {
namespace {

TEST(LruCache, EvictsLeastRecentlyUsedBeyondBudget) {
    LruCache<std::string, int> cache(10);
    cache.Insert("a", 1, 4);
    cache.Insert("b", 2, 4);
    ASSERT_NE(cache.Find("a"), nullptr);  // "b" is now the oldest
    // 4 + 4 + 4 = 12 exceeds 10, so one entry goes and 8 bytes stay.
    cache.Insert("c", 3, 4);
    EXPECT_EQ(cache.Find("b"), nullptr);
    ASSERT_NE(cache.Find("a"), nullptr);
    EXPECT_EQ(*cache.Find("a"), 1);
    EXPECT_EQ(*cache.Find("c"), 3);
    EXPECT_EQ(cache.Bytes(), 8u);
    EXPECT_EQ(cache.Size(), 2u);
}

TEST(LruCache, KeepsANewEntryLargerThanTheBudget) {
    LruCache<std::string, int> cache(10);
    cache.Insert("a", 1, 4);
    // Evicting "a" still leaves 50 against 10, so the newest entry must be spared.
    cache.Insert("huge", 2, 50);
    EXPECT_EQ(cache.Find("a"), nullptr);
    ASSERT_NE(cache.Find("huge"), nullptr);
    EXPECT_EQ(cache.Bytes(), 50u);
}

TEST(LruCache, ReplacingAKeyReplacesItsBytes) {
    LruCache<std::string, int> cache(100);
    cache.Insert("a", 1, 30);
    cache.Insert("a", 2, 10);
    EXPECT_EQ(*cache.Find("a"), 2);
    EXPECT_EQ(cache.Bytes(), 10u);
    EXPECT_EQ(cache.Size(), 1u);
    cache.Clear();
    EXPECT_EQ(cache.Find("a"), nullptr);
    EXPECT_EQ(cache.Bytes(), 0u);
}

// Entries in use are never evicted for the budget, however far past it; the others go oldest
// first, and a changed charge evicts as an insert does.
TEST(LruCache, SparesEntriesInUseAndChargesWhatIsHeld) {
    LruCache<std::string, int> cache(10);
    auto inUse = [](const int& v) { return v < 0; };  // negative values are "drawn now"
    cache.Insert("drawn1", -1, 6, inUse);
    cache.Insert("drawn2", -2, 6, inUse);
    cache.Insert("old", 3, 2, inUse);
    EXPECT_EQ(cache.Size(), 3u);  // over budget, nothing idle to evict but the newest
    EXPECT_EQ(cache.Bytes(), 14u);
    cache.Insert("new", 4, 1, inUse);
    EXPECT_EQ(cache.Find("old"), nullptr);
    EXPECT_NE(cache.Find("new"), nullptr);
    EXPECT_EQ(cache.Bytes(), 13u);
    // "drawn1" is no longer drawn and now holds less; charging "drawn2" more evicts the idle.
    *cache.Find("drawn1") = 1;
    cache.Charge("drawn1", 2, inUse);
    EXPECT_EQ(cache.Bytes(), 9u);
    cache.Charge("drawn2", 9, inUse);
    EXPECT_EQ(cache.Find("drawn1"), nullptr);
    EXPECT_EQ(cache.Find("new"), nullptr);
    EXPECT_EQ(cache.Bytes(), 9u);
    cache.Charge("absent", 100, inUse);  // nothing to charge
    EXPECT_EQ(cache.Bytes(), 9u);
}

}  // namespace
}  // namespace sw::render

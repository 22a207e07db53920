/*
 * Checks the byte accounting and eviction order of LruCache. The third Insert argument is the
 * entry's cost against the constructor's budget, and a successful Find also renews the entry, so
 * the lookups themselves change which entry goes next.
 */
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

}  // namespace
}  // namespace sw::render

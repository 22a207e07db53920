/*
 * Draws many random values to check ranges and seeding, and compares what the log keeps in memory
 * and in a file with what was written. The log is shared by the whole process, so its tests note
 * the line count first and read back from there. They also put back the settings they change,
 * since tests that run later see the same log.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"

using namespace sw;

TEST(Random, IntegerRangeExcludesItsUpperBound) {
    struct Case {
        int lo, hi;
    };
    for (auto [lo, hi] : std::vector<Case>{{0, 3}, {-2, 2}, {5, 6}}) {
        // One counter for each value, indexed by the distance from lo: for -2 to 2, a draw of -2
        // lands in slot 0 and 1 in slot 3.
        std::vector<int> seen(static_cast<std::size_t>(hi - lo), 0);
        for (int i = 0; i < 2000; ++i) {
            int v = random::Range(lo, hi);
            ASSERT_GE(v, lo);
            ASSERT_LT(v, hi) << "the upper bound is never drawn";
            ++seen[static_cast<std::size_t>(v - lo)];
        }
        for (int n : seen)
            EXPECT_GT(n, 0) << "every value of [" << lo << ", " << hi << ") comes up";
    }
    // An empty or reversed range gives its lower argument.
    EXPECT_EQ(random::Range(4, 4), 4);
    EXPECT_EQ(random::Range(4, 1), 4);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    // Both start beyond the opposite end, so the first draw replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 4000; ++i) {
        float v = random::Range(-1.f, 1.f);
        ASSERT_GE(v, -1.f);
        ASSERT_LE(v, 1.f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(random::Range(2.5f, 2.5f), 2.5f);
    float u = random::Value();
    EXPECT_TRUE(u >= 0.f && u <= 1.f);
}

TEST(Random, SameSeedSameSequence) {
    // Mixes float and integer draws, so both kinds must follow the seed.
    auto draw = [] {
        std::array<float, 8> out{};
        for (auto& v : out)
            v = random::Range(0.f, 100.f) + static_cast<float>(random::Range(0, 1000));
        return out;
    };
    random::Seed(42);
    auto a = draw();
    random::Seed(42);
    EXPECT_EQ(a, draw());
    random::Seed(43);
    EXPECT_NE(a, draw());
}

TEST(LogFile, EveryLineGoesToTheFileAndTheMemoryCopy) {
    auto path =
        std::filesystem::temp_directory_path() / ("sw-log-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    ASSERT_TRUE(logcfg::SetFile(path.string()));
    auto before = logcfg::Count();
    Log("first line");
    LogError("Type", "Op", "went wrong");
    // An empty path closes the file, so the next line reaches only the memory copy.
    ASSERT_TRUE(logcfg::SetFile(""));
    Log("after closing");

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"first line", "error: Type.Op: went wrong"}));
    EXPECT_EQ(
        logcfg::Since(before),
        (std::vector<std::string>{"first line", "error: Type.Op: went wrong", "after closing"}));
    std::filesystem::remove(path);

    EXPECT_FALSE(logcfg::SetFile("/nonexistent-folder/x/log.txt"));
}

TEST(LogMemory, KeepsTheLastLinesAndSaysHowManyWereDropped) {
    logcfg::SetEcho(false);
    logcfg::SetKept(3);
    const auto start = logcfg::Count();
    for (int i = 0; i < 5; ++i) Log("ring " + std::to_string(i));
    EXPECT_EQ(logcfg::Count(), start + 5) << "dropped lines still count";
    EXPECT_EQ(logcfg::Since(start),
              (std::vector<std::string>{
                  "(2 earlier log line(s) dropped: the log keeps the last 3 in memory)", "ring 2",
                  "ring 3", "ring 4"}));
    EXPECT_EQ(logcfg::Since(start + 3), (std::vector<std::string>{"ring 3", "ring 4"}));
    {
        logcfg::Capture capture;
        for (int i = 0; i < 10; ++i) Log("kept " + std::to_string(i));
        auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 10u) << "a capture keeps the whole of its run";
        EXPECT_EQ(lines.front(), "kept 0");
        EXPECT_EQ(lines.back(), "kept 9");
    }
    Log("after");
    // The last four lines start at kept 7, but only three are held, so one is reported as dropped.
    EXPECT_EQ(logcfg::Since(logcfg::Count() - 4),
              (std::vector<std::string>{
                  "(1 earlier log line(s) dropped: the log keeps the last 3 in memory)", "kept 8",
                  "kept 9", "after"}))
        << "a closed capture no longer holds lines";
    logcfg::SetKept(logcfg::kKeptLines);
    logcfg::SetEcho(true);
}

/*
 * Checks Signal, which keeps handlers in connect order, each under a token that removes it, and
 * calls them on Raise. The tests also cover handlers that change the list while it is being
 * raised, handlers that throw, and use from two threads at once.
 */
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/mobileads/signal.h"

namespace sw::mobileads {
namespace {

TEST(SignalTest, RaisesToEverySubscriberInConnectOrder) {
    Signal<int> s;
    std::vector<std::string> got;
    s.Connect([&](int v) { got.push_back("a" + std::to_string(v)); });
    s.Connect([&](int v) { got.push_back("b" + std::to_string(v)); });
    s.Raise(7);
    EXPECT_EQ(got, (std::vector<std::string>{"a7", "b7"}));
}

TEST(SignalTest, TokensRemoveTheMostRecentOfTheSameHandler) {
    Signal<> s;
    int calls = 0;
    auto handler = [&] { ++calls; };
    std::vector<Token> tokens{s.Connect(handler), s.Connect(handler)};
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_TRUE(s.Disconnect(tokens.back()));
    tokens.pop_back();
    // Asked while one handler is still connected, so the default token must not match a live one.
    EXPECT_FALSE(s.Disconnect(Token{}));
    s.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.Disconnect(tokens.back()));
    EXPECT_FALSE(s.Disconnect(tokens.back())) << "already gone";
    s.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.Count(), 0u);
}

TEST(SignalTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    Signal<> s;
    std::vector<std::string> got;
    // Declared ahead of the first handler, which captures it by reference and reads it only during
    // Raise, when the real token is in place.
    Token second = 0;
    s.Connect([&] {
        got.push_back("first");
        s.Disconnect(second);
        s.Connect([&] { got.push_back("late"); });
    });
    second = s.Connect([&] { got.push_back("second"); });
    // A raise works through the list as it stood at the start: "second" still runs though just
    // removed, and "late" waits for the next raise.
    s.Raise();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
    got.clear();
    s.Raise();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "late"}));
}

TEST(SignalTest, AThrowingHandlerIsReportedAndTheOthersStillRun) {
    logcfg::SetEcho(false);
    // Marks the log's present end, so that lines from earlier tests are left out.
    auto from = logcfg::Count();
    Signal<> s{"BannerView", "OnAdLoaded"};
    bool after = false;
    s.Connect([] { throw std::runtime_error("boom"); });
    s.Connect([&] { after = true; });
    s.Raise();
    EXPECT_TRUE(after);
    EXPECT_EQ(logcfg::Since(from), std::vector<std::string>{"error: BannerView.OnAdLoaded: boom"});
}

TEST(SignalTest, ConnectAndRaiseFromSeveralThreads) {
    Signal<> s;
    std::atomic<int> calls{0};
    constexpr int kEach = 200;
    auto connector = std::thread([&] {
        for (int i = 0; i < kEach; ++i) s.Disconnect(s.Connect([&] { ++calls; }));
    });
    auto raiser = std::thread([&] {
        for (int i = 0; i < kEach; ++i) s.Raise();
    });
    connector.join();
    raiser.join();
    EXPECT_EQ(s.Count(), 0u);
    s.Connect([&] { ++calls; });
    // How many of the 200 raises met a connected handler depends on timing, so only the growth by
    // one more raise is checked.
    int before = calls;
    s.Raise();
    EXPECT_EQ(calls, before + 1);
}

}  // namespace
}  // namespace sw::mobileads

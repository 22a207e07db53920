/*
 * Pins down how a text event treats its subscriber list: duplicates are kept, removal goes by
 * callback object, and a raise works on the list as it stood when that raise began. The tests
 * subscribe callbacks that append to the fixture's log, raise the event and compare the log, so
 * both order and repetition count.
 */
#include "framework/common/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tarnvale::MakeCallback;
using Tarnvale::TextCallback;
using Tarnvale::TextEvent;

class EventTest : public ::testing::Test {
  protected:
    // Builds a new callback object at each call, so a test that wants to unsubscribe must keep the
    // pointer it got. The callback writes through the fixture and must not be raised after the
    // fixture is gone.
    TextCallback Recorder(const std::string& name) {
        return MakeCallback<const std::string&>(
            [this, name](const std::string& t) { calls.push_back(name + ":" + t); });
    }

    TextEvent event;
    std::vector<std::string> calls;
};

TEST_F(EventTest, RaisesInSubscriptionOrderWithTheText) {
    event.Subscribe(Recorder("a"));
    event.Subscribe(Recorder("b"));
    event.Raise("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x", "b:x"}));
}

TEST_F(EventTest, RaiseWithoutSubscribersDoesNothing) {
    EXPECT_FALSE(event.HasSubscribers());
    event.Raise("x");
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventTest, SubscribedTwiceUnsubscribedOnceStaysOnce) {
    auto a = Recorder("a");
    event.Subscribe(a);
    event.Subscribe(a);
    event.Unsubscribe(a);
    event.Raise("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x"}));
}

TEST_F(EventTest, UnsubscribeRemovesTheMostRecentSubscriptionOfThatObject) {
    auto a = Recorder("a");
    event.Subscribe(a);
    event.Subscribe(Recorder("b"));
    event.Subscribe(a);
    // The list is a, b, a. Taking out the last a leaves a, b; taking out the first would leave b,
    // a and swap the two log entries.
    event.Unsubscribe(a);
    event.Raise("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x", "b:x"}));
}

TEST_F(EventTest, UnsubscribeGoesByIdentityNotBehaviour) {
    event.Subscribe(Recorder("a"));
    event.Unsubscribe(Recorder("a"));  // equal behaviour, another object
    event.Raise("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x"}));
}

TEST_F(EventTest, UnsubscribingAnotherDuringARaiseStillCallsItThisTime) {
    auto b = Recorder("b");
    event.Subscribe(MakeCallback<const std::string&>([&](const std::string&) {
        calls.push_back("a");
        // Raise "1" still reaches b because it walks the earlier list. On raise "2" b is already
        // off the list, and removing it again has to be harmless.
        event.Unsubscribe(b);
    }));
    event.Subscribe(b);
    event.Raise("1");
    event.Raise("2");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b:1", "a"}));
}

TEST_F(EventTest, SubscribingDuringARaiseAffectsOnlyLaterRaises) {
    auto late = Recorder("late");
    event.Subscribe(MakeCallback<const std::string&>([&](const std::string& t) {
        calls.push_back("a:" + t);
        event.Subscribe(late);
    }));
    event.Raise("1");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
    event.Raise("2");
    // Raise "2" adds a second subscription of the same object, yet late is logged once, since that
    // addition too waits for the next raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "a:2", "late:2"}));
}

TEST_F(EventTest, NestedRaiseUsesTheListOfItsMoment) {
    // The first callback removes itself only after raising again, so the nested raise still
    // reaches it once; the counter ends the nesting.
    int depth = 0;
    TextCallback self;
    self = MakeCallback<const std::string&>([&](const std::string& t) {
        calls.push_back("self:" + t);
        // The counter is read as 0, 1 and 2, so the outer and first nested calls raise again and
        // the third does not. Innermost raises finish first, which is why b logs nested2, nested1,
        // outer. The two later removals find the callback already gone.
        if (depth++ < 2) event.Raise("nested" + std::to_string(depth));
        event.Unsubscribe(self);
    });
    event.Subscribe(self);
    event.Subscribe(Recorder("b"));
    event.Raise("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"self:outer", "self:nested1", "self:nested2",
                                               "b:nested2", "b:nested1", "b:outer"}));
    EXPECT_TRUE(event.HasSubscribers());  // b is still there
    self.reset();
}

TEST_F(EventTest, ClearRemovesEveryone) {
    event.Subscribe(Recorder("a"));
    event.Clear();
    event.Raise("x");
    EXPECT_TRUE(calls.empty());
}

}  // namespace

/*
 * Checks methods called by name on components, either at once through CallMethod and CallByName or
 * scheduled through CallLater and CallEvery to run as the world steps. The fixture registers
 * Caller's methods under their names, because a name that is not registered cannot be called.
 * Caller writes each call into a list, and the tests step frames of 1/60 s and compare that list.
 * Waiting calls go away when cancelled by name or when their object is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

using namespace sw;

namespace {

struct Caller : Behaviour {
    std::vector<std::string> got;
    // Records the frame number as well, so a test can tell in which frame the call ran.
    void Ping() { got.push_back("Ping@" + std::to_string(time::FrameCount())); }
    void Tick() { got.push_back("Tick"); }
    void TakeInt(int n) { got.push_back("int " + std::to_string(n)); }
    // Ten times the value, cut to a whole number, keeps the text simple: 2.5 gives 25.
    void TakeFloat(float f) { got.push_back("float " + std::to_string(static_cast<int>(f * 10))); }
    void TakeText(std::string s) { got.push_back("text " + s); }
    void TakeObject(Node* g) { got.push_back("object " + (g ? g->name() : "none")); }
    void Chain() {
        got.push_back("Chain");
        CallLater("Ping", 0);  // scheduled during the pass: runs in the next frame
    }
    void CancelOther() {
        got.push_back("CancelOther");
        CancelCalls("Tick");
    }
};

class Calls : public ::testing::Test {
  protected:
    void SetUp() override {
        // The expected Ping@0 and Ping@2 rely on the frame count starting from 0 in each test.
        World::Reset();
        Register<Caller>("Caller", [](auto& t) {
            t.Method("Ping", &Caller::Ping);
            t.Method("Tick", &Caller::Tick);
            t.Method("TakeInt", &Caller::TakeInt);
            t.Method("TakeFloat", &Caller::TakeFloat);
            t.Method("TakeText", &Caller::TakeText);
            t.Method("TakeObject", &Caller::TakeObject);
            t.Method("Chain", &Caller::Chain);
            t.Method("CancelOther", &Caller::CancelOther);
        });
        c = World::Get().CreateObject("caller")->Add<Caller>();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(1.0 / 60);
    }
    Caller* c = nullptr;
};

}  // namespace

TEST_F(Calls, DelayedCallRunsOnceWhenDue) {
    c->CallLater("Ping", 0.5f);
    EXPECT_TRUE(c->HasCall("Ping"));
    // 0.5 s is 30 frames; after 29 the time is about 0.483 s, so nothing may have run yet.
    Frames(29);
    EXPECT_TRUE(c->got.empty());
    Frames(1);  // t = 0.5
    ASSERT_EQ(c->got.size(), 1u);
    EXPECT_FALSE(c->HasCall("Ping"));
    Frames(60);
    EXPECT_EQ(c->got.size(), 1u);
}

// The interval does not divide the 1/60 s step, so each call runs a little after it is due:
// counted from the due time, calls 1 to 10 fall by 1.1 s; counted from when each ran, every
// call slips to the next frame and the tenth misses 1.1 s.
TEST_F(Calls, RepeatingCallKeepsItsPhaseUntilCancelledByName) {
    // 0.11 s is 6.6 frames. Counted from due times, the tenth call falls due at frame 66; counted
    // from when each ran, a call would take 7 whole frames and the tenth would come at frame 70.
    c->CallEvery("Tick", 0.11f, 0.11f);
    Frames(66);  // t = 1.1: due at 0.11, 0.22, ..., 1.10
    EXPECT_EQ(c->got.size(), 10u);
    c->CancelCalls("Tick");
    EXPECT_FALSE(c->HasCall("Tick"));
    Frames(120);
    EXPECT_EQ(c->got.size(), 10u);
}

TEST_F(Calls, CallScheduledDuringThePassWaitsForTheNextFrame) {
    // Chain runs in frame 1, and the Ping it schedules with no delay waits for frame 2 instead of
    // joining the same pass.
    c->CallLater("Chain", 0);
    Frames(1);
    ASSERT_EQ(c->got, (std::vector<std::string>{"Chain"}));
    Frames(1);
    ASSERT_EQ(c->got.size(), 2u);
    EXPECT_EQ(c->got[1], "Ping@2");
}

TEST_F(Calls, CancelDuringThePassStopsALaterDueCall) {
    c->CallLater("CancelOther", 0.1f);
    // Due about six frames after CancelOther, so it is still waiting when that call cancels it by
    // name.
    c->CallLater("Tick", 0.2f);
    Frames(30);
    EXPECT_EQ(c->got, (std::vector<std::string>{"CancelOther"}));
}

TEST_F(Calls, ArgumentsByKindAndConversions) {
    struct Case {
        const char* method;
        Arg arg;
        const char* want;
    };
    Node* other = World::Get().CreateObject("other");
    std::vector<Case> cases = {
        {"TakeInt", 7, "int 7"},
        {"TakeFloat", 2.5f, "float 25"},
        {"TakeFloat", 3, "float 30"},  // an integer where a number is wanted
        {"TakeText", std::string("hi"), "text hi"},
        {"TakeObject", Ref<Node>(other), "object other"},
        {"Ping", 5, "Ping@0"},  // an operation without argument ignores one
    };
    for (auto& k : cases) {
        c->got.clear();
        // No frame is stepped in this test, so the method has to run inside CallMethod itself.
        EXPECT_TRUE(CallMethod(*c, k.method, k.arg)) << k.method;
        ASSERT_EQ(c->got.size(), 1u) << k.method;
        EXPECT_EQ(c->got[0], k.want);
    }
}

TEST_F(Calls, UnknownOperationOrWrongArgumentWritesAnErrorLine) {
    auto before = logcfg::Count();
    EXPECT_FALSE(CallMethod(*c, "Nope"));
    EXPECT_FALSE(CallMethod(*c, "TakeInt", std::string("x")));
    c->CallLater("Nope", 0);
    Frames(1);
    auto lines = logcfg::Since(before);
    // One line for each failed call, the scheduled one included, in the order they were made.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("unknown operation"), std::string::npos);
    EXPECT_NE(lines[1].find("does not take text"), std::string::npos);
    EXPECT_NE(lines[2].find("Nope"), std::string::npos);
}

TEST_F(Calls, PendingCallsDieWithTheirObject) {
    c->CallLater("Ping", 0.1f);
    c->CallEvery("Tick", 0.1f, 0.1f);
    // Once a frame has run, c points at a destroyed component, so the check goes through a
    // reference that turns empty instead.
    Ref<Caller> ref(c);
    World::Get().Destroy(&c->node());
    auto before = logcfg::Count();
    Frames(30);
    EXPECT_FALSE(ref);
    EXPECT_EQ(logcfg::Count(), before) << "calls to a destroyed object are dropped quietly";
    EXPECT_EQ(World::Get().PendingCallCount(), 0u);
}

TEST_F(Calls, SendMessageReachesEveryComponentWithTheOperation) {
    auto* second = c->node().Add<Caller>();
    EXPECT_TRUE(CallByName(c->node(), "TakeInt", 3));
    EXPECT_EQ(c->got, (std::vector<std::string>{"int 3"}));
    EXPECT_EQ(second->got, (std::vector<std::string>{"int 3"}));
}

// The grown-ups' gate made from its prefab and played through the pointer path: its questions,
// what a child's fingers do to it (smear, hold, a sweep over every answer, the early tap, a
// wrong answer) and what a grown-up does (the right answer, the close button), the named state
// that fixes the answer, and the gate switched off or missing.
#include "game/core/parent_gate.h"
#include "platform/ui/texts.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "gate_fixture.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/mobileads/mobileads.h"
#include "platform/scene/prefabs.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui.h"

namespace {

namespace ads = sw::mobileads;

// Plays a ParentGate made from its prefab with pointer events and counts in passed and refused
// which of the two callbacks given to Ask has run. Open asks a question, Place, RightPlace and
// WrongPlace turn the gate's row of numbers into spots to touch, and Finger or Tap does the
// touching. Most tests seed the random numbers first, so a failing question can be had again. Both
// counters keep growing until a test sets them back to 0.
class ParentGateTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The gate's switch is part of the ads settings, which outlive a test. They are reset here
        // and in TearDown, so no test inherits the switch from another.
        ads::ResetForTests();
        ads::AdsConfig c;
        c.parentGate = true;
        ads::Configure(c);
        sw::ui::InstallUi();
        auto* cam = Make("Main Camera");
        cam->place().setPosition({0, 0, -100});
        cam->Add<sw::Camera>();
        std::string error;
        sw::Node* n = sw::prefabs::Create("ParentGate", nullptr, &error);
        ASSERT_NE(n, nullptr) << error;
        gate = n->Get<ParentGate>();
        Frames(1);
    }
    void TearDown() override {
        ads::ResetForTests();
        GameTest::TearDown();
    }

    // Asks, and lets the gate settle as a grown-up's hand would.
    void Open(bool settle = true) {
        // The gate ignores an answer tapped the moment it opens. Half a second is enough for taps
        // to count, so pass false only to try an early tap or to read the question without
        // touching it.
        ParentGate::Ask([this] { ++passed; }, [this] { ++refused; });
        ASSERT_TRUE(gate->isOpen());
        if (settle) Seconds(0.5);
    }
    // An empty path means the card itself. A missing node is reported and gives the point (0, 0),
    // so the test fails without following a null pointer.
    sw::Vec2 At(const std::string& path) const {
        sw::Node* n = gate->node().Find(path.empty() ? "Panel/Card" : "Panel/Card/" + path);
        EXPECT_NE(n, nullptr) << path;
        return n ? sw::ui::ScreenPointOf(*n) : sw::Vec2{};
    }
    sw::Vec2 Place(int p) const { return At("Places/Place-" + std::to_string(p)); }
    // The row returned by shown has one entry per place, so an index into it is also a place
    // number: with 7 expected and a row starting 3, 0, 7 the result is 2.
    int RightPlace() const {
        const auto& s = gate->shown();
        return static_cast<int>(std::find(s.begin(), s.end(), gate->expected()) - s.begin());
    }
    // A 0 in the row is a place without a button, where a tap would answer nothing, so it is
    // skipped. -1 would mean that no wrong number is on show.
    int WrongPlace() const {
        const auto& s = gate->shown();
        for (std::size_t p = 0; p < s.size(); ++p)
            if (s[p] != 0 && s[p] != gate->expected()) return static_cast<int>(p);
        return -1;
    }
    // A finger down at the first point, through the others a frame apart, up at the last.
    static void Finger(const std::vector<sw::Vec2>& path, double holdSeconds = 0) {
        // The path must hold at least one point, as front on an empty vector is undefined.
        sw::input::PointerDown(path.front());
        Frames(1);
        for (std::size_t i = 1; i < path.size(); ++i) {
            sw::input::PointerMove(path[i]);
            Frames(1);
        }
        Seconds(holdSeconds);
        sw::input::PointerUp();
        Frames(1);
    }
    // The short hold lets some frames pass between down and up, so the gate sees a real press.
    static void Tap(sw::Vec2 at) { Finger({at}, 0.1); }

    ParentGate* gate = nullptr;
    int passed = 0;
    int refused = 0;
};

// The number an English question asks for, read back from its words ("Tap four plus three").
int Asked(const std::string& text) {
    // A question with one number has only two words, so plus and second stay empty. Text that
    // can't be read gives -100, and a sum with one bad word stays far below zero too, such as -100
    // + 3 = -97, so it never equals a real answer.
    std::istringstream in(text);
    std::string tap, word, plus, second;
    in >> tap >> word >> plus >> second;
    // Goes through the game's own text table, so the words compared are those the game uses for
    // its numbers.
    auto value = [](const std::string& w) {
        for (int n = 0; n <= ParentGate::kMaxAnswer; ++n)
            if (sw::texts::Get("gate.number." + std::to_string(n)) == w) return n;
        return -100;
    };
    if (tap != "Tap") return -100;
    if (plus.empty()) return value(word);
    return plus == "plus" ? value(word) + value(second) : -100;
}

TEST_F(ParentGateTest, EveryQuestionShowsItsAnswerOnceAmongFourToSixNumbersInShuffledPlaces) {
    std::set<int> rightPlaces, counts;
    int sums = 0;
    // Many seeds are needed because the checks after the loop are about the spread: each place and
    // each count of buttons has to turn up at least once.
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        sw::random::Seed(seed);
        Open(false);
        const int want = gate->expected();
        EXPECT_EQ(Asked(gate->questionText()), want) << gate->questionText();
        sums += gate->questionText().find(" plus ") != std::string::npos;
        std::vector<int> on;
        for (int n : gate->shown())
            if (n) on.push_back(n);
        counts.insert(static_cast<int>(on.size()));
        EXPECT_GE(on.size(), 4u);
        EXPECT_LE(on.size(), 6u);
        EXPECT_EQ(std::set<int>(on.begin(), on.end()).size(), on.size()) << "numbers repeat";
        EXPECT_EQ(std::count(on.begin(), on.end(), want), 1);
        for (int n : on) EXPECT_TRUE(n >= 1 && n <= ParentGate::kMaxAnswer) << n;
        rightPlaces.insert(RightPlace());
        // What a player sees: a button for every number on show, named after it.
        for (std::size_t p = 0; p < gate->shown().size(); ++p) {
            const int n = gate->shown()[p];
            sw::Node& btn = *gate->answers[p];
            EXPECT_EQ(btn.on(), n != 0);
            if (!n) continue;
            EXPECT_EQ(btn.name(), "GateAnswer-" + std::to_string(n));
            EXPECT_EQ(btn.Find("Label")->Get<sw::ui::Text>()->text, std::to_string(n));
        }
        // Closes the gate before the next seed. A question left open would be refused by the next
        // Ask instead.
        gate->Cancel();
    }
    EXPECT_EQ(rightPlaces.size(), 6u) << "the answer keeps to some places";
    EXPECT_EQ(counts, (std::set<int>{4, 5, 6}));
    // Wide bounds, a fifth and four fifths of the 300 questions. They ask only that sums and plain
    // numbers both come up often, not for an exact share.
    EXPECT_GT(sums, 60);
    EXPECT_LT(sums, 240);
}

TEST_F(ParentGateTest, NoSmearHoldOrEarlyTapPassesAndTheyLeaveTheQuestionStanding) {
    struct Case {
        const char* what;
        std::function<void()> fingers;
    };
    // The fingers are functions because the points depend on the question. They are worked out
    // when the case runs, after Open, and not when this table is built.
    const Case cases[] = {
        {"a smear from the title over every answer for 3.5 s",
         [&] {
             std::vector<sw::Vec2> path{At("Title")};
             // Four rounds over six places with nine frames on each make 216 points after the
             // title, all in one press.
             for (int round = 0; round < 4; ++round)
                 for (int p = 0; p < 6; ++p)
                     for (int step = 0; step < 9; ++step) path.push_back(Place(p));
             Finger(path);
         }},
        {"a smear that starts and ends on the right answer",
         [&] {
             std::vector<sw::Vec2> path;
             for (int p = 0; p < 6; ++p)
                 for (int step = 0; step < 40; ++step) path.push_back(Place(p));
             // The right place is added at both ends of the 240 points between, so down and up
             // happen on the same button although the finger has left it.
             path.push_back(Place(RightPlace()));
             path.insert(path.begin(), Place(RightPlace()));
             Finger(path);
         }},
        {"a finger held on the middle of the card for 3 s", [&] { Finger({At("")}, 3); }},
        {"a finger held on the right answer for 3 s", [&] { Finger({Place(RightPlace())}, 3); }},
        {"the right answer tapped as the gate opens",
         [&] {
             // The loop has already opened the gate and let it settle, so it is closed and asked
             // again without the wait. Cancel counts as a refusal, which is cleared here so that
             // the check below sees only what the tap did.
             gate->Cancel();
             refused = 0;
             Open(false);
             Tap(Place(RightPlace()));
         }},
    };
    for (const auto& c : cases) {
        // The same seed before each case makes Open ask the same question, so the cases differ
        // only in what the fingers do.
        sw::random::Seed(7);
        passed = refused = 0;
        Open();
        c.fingers();
        EXPECT_EQ(passed, 0) << c.what;
        EXPECT_EQ(refused, 0) << c.what;
        EXPECT_TRUE(gate->isOpen()) << c.what;
        // The question still stands and a grown-up's tap answers it.
        Seconds(0.5);
        // The half second before this tap matters for the last case, where the gate was opened
        // only just before. One pass shows that the ignored fingers neither used up nor changed
        // the question.
        Tap(Place(RightPlace()));
        EXPECT_EQ(passed, 1) << c.what;
        EXPECT_FALSE(gate->isOpen()) << c.what;
    }
}

TEST_F(ParentGateTest, AWrongAnswerClosesTheGateSoASweepOverEveryPlacePassesOnlyByAFirstLuckyTap) {
    int lucky = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        sw::random::Seed(seed);
        passed = refused = 0;
        Open();
        // A copy of the row, taken before the taps close the gate.
        const auto shown = gate->shown();
        // The first place that holds a number decides the round, as taps on empty places answer
        // nothing. If the row starts 0, 5, the sweep answers 5.
        const int first = *std::find_if(shown.begin(), shown.end(), [](int n) { return n; });
        // Goes on after the gate has closed. The later taps must add neither a pass nor a refusal.
        for (int p = 0; p < 6; ++p) Tap(Place(p));
        const bool firstRight = first == gate->expected();
        lucky += firstRight;
        EXPECT_EQ(passed, firstRight ? 1 : 0) << "seed " << seed;
        EXPECT_EQ(refused, firstRight ? 0 : 1) << "seed " << seed;
        EXPECT_FALSE(gate->isOpen());
    }
    // With four to six numbers on show, a first tap is right about once in five, or some 8 times
    // in 40. Reaching 20 would mean that the answer favours the early places.
    EXPECT_LT(lucky, 20);

    // A wrong answer, then the right one at once: closed, nothing more happens.
    passed = refused = 0;
    // Moves the start of the log past the rounds above, whose wrong answers would otherwise be
    // counted below.
    logStart = sw::logcfg::Count();
    Open();
    // Worked out while the gate is open, so the second tap lands exactly where the right answer
    // was.
    const sw::Vec2 right = Place(RightPlace());
    Tap(Place(WrongPlace()));
    Tap(right);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(gate->node().Find("Panel")->on());
    const auto lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Grown-ups' gate closed: wrong answer"), 1);
}

TEST_F(ParentGateTest, TheRightAnswerPassesOnceAndTheCloseButtonRefuses) {
    Open();
    EXPECT_TRUE(sw::time::Paused()) << "the game holds still while the gate asks";
    Tap(Place(RightPlace()));
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(gate->isOpen());
    EXPECT_FALSE(sw::time::Paused());
    Tap(Place(RightPlace()));  // on what is under the closed gate
    EXPECT_EQ(passed, 1);

    Open();
    Tap(At("GateClose"));
    EXPECT_EQ(refused, 1);
    // The count still stands at 1 from the first half of the test, so closing added no pass.
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(gate->isOpen());
    EXPECT_FALSE(sw::time::Paused());
}

TEST_F(ParentGateTest, ANewAskRefusesTheOneWaiting) {
    int first = 0, second = 0;
    ParentGate::Ask([] {}, [&] { ++first; });
    ParentGate::Ask([&] { ++second; }, [] {});
    // Checked without running a frame: the waiting question is refused inside the second call to
    // Ask.
    EXPECT_EQ(first, 1);
    Seconds(0.5);
    gatetest::AnswerRight(*gate);
    EXPECT_EQ(second, 1);
}

TEST_F(ParentGateTest, GateAnswerFixesTheNextQuestion) {
    EXPECT_EQ(sw::state::Get("gate.answer"), "");
    // Just outside the range at both ends, a word, a number with a letter after it, and nothing.
    // An empty text is what Get returns when no answer is set, yet Set does not accept it as a way
    // to clear one.
    for (const char* bad : {"0", "21", "seven", "7x", ""})
        EXPECT_NE(sw::state::Set("gate.answer", bad), "") << bad;
    for (int want : {1, 4, 7, 20}) {
        ASSERT_EQ(sw::state::Set("gate.answer", std::to_string(want)), "");
        EXPECT_EQ(sw::state::Get("gate.answer"), std::to_string(want));
        Open(false);
        EXPECT_EQ(gate->expected(), want);
        EXPECT_EQ(Asked(gate->questionText()), want) << gate->questionText();
        // The same question each time, whatever the game's random did in between.
        const std::string text = gate->questionText();
        const std::vector<int> shown = gate->shown();
        gate->Cancel();
        sw::random::Range(0, 1000);
        // Cancel has dropped the fixed answer along with the question, so it must be set again
        // before the next Ask.
        sw::state::Set("gate.answer", std::to_string(want));
        Open(false);
        EXPECT_EQ(gate->questionText(), text);
        EXPECT_EQ(gate->shown(), shown);
        EXPECT_EQ(sw::state::Get("gate.answer"), std::to_string(want));
        // The answer can't be changed under an open question, and any other accepted moment would
        // take a 5.
        EXPECT_NE(sw::state::Set("gate.answer", "5"), "") << "set while the question is asked";
        gate->Cancel();
        EXPECT_EQ(sw::state::Get("gate.answer"), "");
    }
}

TEST_F(ParentGateTest, OffItLetsEverythingThroughAndMissingItLetsNothingThrough) {
    ads::AdsConfig c;
    c.parentGate = false;
    ads::Configure(c);
    // With the switch off the pass callback runs at once and the panel never opens.
    ParentGate::Ask([this] { ++passed; }, [this] { ++refused; });
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(gate->isOpen());

    c.parentGate = true;
    ads::Configure(c);
    // The frame after this lets the removal take effect. Until Current is null, Ask could still
    // find a gate to open.
    sw::World::Get().Destroy(&gate->node());
    Frames(1);
    ASSERT_EQ(ParentGate::Current(), nullptr);
    ParentGate::Ask([this] { ++passed; }, [this] { ++refused; });
    // Still the one pass from the first half. With the switch on and no gate to ask, the refusal
    // comes at once.
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(refused, 1);
}

TEST_F(ParentGateTest, OneGateLivesForTheRun) {
    // Held by a Ref, which turns empty when its node is destroyed. A plain pointer to the second
    // gate would dangle after the frame.
    sw::Ref<sw::Node> second(sw::prefabs::Create("ParentGate"));
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(ParentGate::Current(), gate);
    EXPECT_EQ(sw::World::Get().FindAny("ParentGate"), &gate->node());
}

}  // namespace

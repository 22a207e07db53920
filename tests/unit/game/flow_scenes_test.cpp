// The scene controllers in the game's real scenes: menu locks, operation room ticks, the
// introduction's typing, success and death.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "game/flow/scene_controllers.h"
#include "game/surgery/heart_monitor.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/texts.h"

namespace {

using flowtest::FlowTest;
using flowtest::Named;

// An object without a Group has nothing to block it and counts as taking presses. With a Group,
// both of its flags must be set.
bool TakesPresses(const std::string& name) {
    auto* g = Named(name).Get<sw::ui::Group>();
    return !g || (g->interactable && g->takesPointer);
}

// Presses through the component, without a pointer event or a frame, so checks placed right after
// it see what happened inside the press itself. The named object must have a Button.
void Press(const std::string& name) {
    Named(name).Get<sw::ui::Button>()->Press();
}

// The menu's locks once its buttons have popped in (0.7 s + 4 x 0.4 s + 0.75 s).
struct LockCase {
    const char* name;
    // One entry per lock, 1 when finished. The last entry is 1 from the first visit on, which is
    // why lock 3 is open in each case.
    std::vector<int> finishedLevels;
    std::array<bool, 4> lockShown;
    // Button b follows entry b - 1: with {1, 0, 0, 1} patient 0 is done, so button 1 takes presses
    // while 2 and 3 do not.
    std::array<bool, 3> buttonTakesPresses;  // buttons 1 to 3
};
class MenuLocks : public FlowTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(MenuLocks, FollowTheFinishedPatients) {
    const auto& c = GetParam();
    CommonManager::finishedLevels = c.finishedLevels;
    ASSERT_EQ(sw::scenes::LoadNow("Menu"), "");
    // The pop-in adds up to 3.05 s, so this looks 0.15 s after the last button has arrived.
    Seconds(3.2);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(Named("Lock-" + std::to_string(j)).on(), c.lockShown[j]) << "lock " << j;
    for (int b = 1; b <= 3; ++b)
        EXPECT_EQ(TakesPresses("Patient-" + std::to_string(b)), c.buttonTakesPresses[b - 1])
            << "button " << b;
    // Buttons 0 and 4 are open in each case: the first patient waits for nobody, and the fifth
    // follows entry 3, which is 1 throughout.
    EXPECT_TRUE(TakesPresses("Patient-0"));
    EXPECT_TRUE(TakesPresses("Patient-4"));
    for (int b = 0; b < 5; ++b) {
        auto& button = Named("Patient-" + std::to_string(b));
        EXPECT_TRUE(button.Get<sw::anim::Animator>()->enabled()) << "button " << b;
        EXPECT_GT(button.place().ownScale().x, 0.9f) << "button " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Visits, MenuLocks,
    ::testing::Values(
        LockCase{"FirstVisit", {0, 0, 0, 1}, {true, true, true, false}, {false, false, false}},
        LockCase{"AfterPatient0", {1, 0, 0, 1}, {false, true, true, false}, {true, false, false}},
        LockCase{"AllDone", {1, 1, 1, 1}, {false, false, false, false}, {true, true, true}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuLocks, EnteringTheMenuResetsTheMonitor) {
    // The fixture already starts with the values of a new run, so they are spoiled first;
    // otherwise the checks would pass without any reset.
    CommonManager::min = 1;
    CommonManager::bpRate = 12;
    CommonManager::isFreezed = true;
    ASSERT_EQ(sw::scenes::LoadNow("Menu"), "");
    Frames(1);
    EXPECT_EQ(CommonManager::min, 4);
    EXPECT_EQ(CommonManager::sec, 59);
    EXPECT_EQ(CommonManager::bpRate, 180);
    EXPECT_FALSE(CommonManager::isFreezed);
}

TEST_F(MenuLocks, ChoosingAPatientSetsTheStateAndLoadsItsIntroductionBehindTheDoor) {
    // All processes are marked done so that the zeros found after LoadLevel show that it clears
    // what the previous patient left behind.
    std::fill(CommonManager::processFinished.begin(), CommonManager::processFinished.end(), 1);
    ASSERT_EQ(sw::scenes::LoadNow("Menu"), "");
    Frames(1);
    // Calls the method directly, since button 3 is locked with the fixture's finished levels,
    // where entry 2 is 0.
    Named("MenuManager").Get<MenuManager>()->LoadLevel(3);
    EXPECT_EQ(CommonManager::curCharId, 3);
    EXPECT_EQ(CommonManager::min, 11);
    EXPECT_EQ(CommonManager::processFinished, std::vector<int>(13, 0));
    EXPECT_EQ(Named("Door").Get<sw::anim::Animator>()->CurrentState(), "DoorClose");
    // The scene changes between 0.8 s and 0.9 s after the choice, so the old scene stays up while
    // the door closes over it.
    Seconds(0.8);
    EXPECT_EQ(sw::scenes::ActiveName(), "Menu");
    Seconds(0.1);
    EXPECT_EQ(sw::scenes::ActiveName(), "Intro");
}

// The operation room for one patient with some of its processes finished.
struct RoomCase {
    const char* name;
    int patient;
    // Slots of processFinished, numbered across all patients: patient 2 has 4 to 7 and patient 4
    // has 12.
    std::vector<int> finished;
    // Ticks count finished slots of any patient, whereas Continue depends on the current patient's
    // own. Patient 1 with slots 0, 1 and 4 done therefore sees three ticks and no Continue.
    int ticks;
    bool continueShown;
};
class OperationRoom : public FlowTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(OperationRoom, ShowsTicksLocksDoneProcessesAndOffersContinueWhenAllAreDone) {
    const auto& c = GetParam();
    CommonManager::curCharId = c.patient;
    // The finished slots are set before the scene loads, so that the room finds them when it
    // starts.
    for (int s : c.finished) CommonManager::processFinished[s] = 1;
    ASSERT_EQ(sw::scenes::LoadNow("OperationRoom"), "");
    Frames(1);
    int ticks = 0;
    for (int s = 0; s < 13; ++s) {
        const std::string slot = std::to_string(s);
        const bool done = CommonManager::processFinished[s] == 1;
        ticks += Named("Tick-" + slot).on();
        // A finished process refuses presses and loses its highlight, so a patient cannot be given
        // the same operation twice.
        EXPECT_EQ(TakesPresses("Process-" + slot), !done) << "slot " << s;
        EXPECT_EQ(Named("Highlight-" + slot).on(), !done) << "slot " << s;
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(Named("ContinueBtn").on(), c.continueShown);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(Named("Cuts-" + std::to_string(p)).on(), p == c.patient)
            << "patient " << p;
}

INSTANTIATE_TEST_SUITE_P(
    Patients, OperationRoom,
    ::testing::Values(RoomCase{"NothingDone", 0, {}, 0, false},
                      RoomCase{"Patient2TwoOfFour", 2, {4, 6}, 2, false},
                      RoomCase{"Patient2AllFour", 2, {4, 5, 6, 7}, 4, true},
                      RoomCase{"Patient4Single", 4, {12}, 1, true},
                      RoomCase{"OtherPatientsSlotsDoNotCount", 1, {0, 1, 4}, 3, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OperationRoom, AProcessButtonHandsTheMonitorOnAndLoadsTheLevel) {
    CommonManager::curCharId = 1;
    CommonManager::min = 7;
    CommonManager::sec = 30;
    ASSERT_EQ(sw::scenes::LoadNow("OperationRoom"), "");
    // Two whole seconds tick off the monitor, 7:30 to 7:28 and 180 to 178. The extra 0.05 s keeps
    // the check clear of the second tick's own frame.
    Seconds(2.05);
    // Taken right before the press, so the lines of the scene load and the monitor stay out of the
    // comparison.
    const auto firstLine = sw::logcfg::Count();
    Press("Process-3");
    EXPECT_EQ(sw::logcfg::Since(firstLine), std::vector<std::string>{"Clicking"});
    // The slot number runs across all patients, while processNo counts within one: slot 3 is
    // patient 1's second process, hence 1.
    EXPECT_EQ(CommonManager::processNo, 1);
    EXPECT_EQ(CommonManager::min, 7);
    EXPECT_EQ(CommonManager::sec, 28);
    EXPECT_EQ(CommonManager::bpRate, 178);
    Seconds(0.4);
    EXPECT_EQ(sw::scenes::ActiveName(), "Level2");
}

// Typing with the default two words a second.
struct TypingStep {
    double seconds;  // since the introduction scene started
    const char* shown;
    bool continueShown;
};
struct TypingCase {
    const char* name;
    const char* text;
    std::vector<TypingStep> steps;
};
class Typing : public FlowTest, public ::testing::WithParamInterface<TypingCase> {};

// Typing starts 0.833 s after the scene does.
TEST_P(Typing, AddsAWordEveryHalfSecondAndShowsContinueWithTheLast) {
    CommonManager::curCharId = 1;
    ASSERT_EQ(sw::scenes::LoadNow("Intro"), "");
    // Patients have two texts each, so patient 1's first is at index 2. It is replaced after the
    // load but before the first frame, ahead of the typing.
    Named("InfoLevel").Get<InfoLevel>()->charInfo.at(2) = GetParam().text;
    double at = 0;
    for (const auto& step : GetParam().steps) {
        // The steps hold times since the scene started, so each one advances by the difference
        // from the step before. They must be in rising order.
        Seconds(step.seconds - at);
        at = step.seconds;
        // With typing starting at 0.833 s, words are due at 1.333, 1.833 and 2.333 s. The steps
        // look at 1.25 s, before the first, and then at 1.4, 1.9 and 2.4 s, shortly after each.
        EXPECT_EQ(Named("InfoTxt").Get<sw::ui::Text>()->text, step.shown) << "at " << at;
        EXPECT_EQ(Named("Continue-0").on(), step.continueShown) << "at " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Typing,
    ::testing::Values(TypingCase{"OneWord", "Hello", {{1.25, "", false}, {1.4, "Hello", true}}},
                      TypingCase{"ThreeWords",
                                 "One two three",
                                 {{1.25, "", false},
                                  {1.4, "One", false},
                                  {1.9, "One two", false},
                                  {2.4, "One two three", true}}}),
    [](const auto& p) { return std::string(p.param.name); });

struct WordsCase {
    const char* text;
    int words;
    const char* shown;
    // True while text remains beyond the cut, which is how a caller can tell that typing has to go
    // on.
    bool more;
};
class FirstWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(FirstWords, CutsBeforeTheSpaceThatEndsTheLastWord) {
    // Starts with other content so that the cases expecting an empty result show that out is
    // overwritten, not left alone or appended to.
    std::string out = "stale";
    EXPECT_EQ(InfoLevel::FirstWords(GetParam().text, GetParam().words, out), GetParam().more);
    EXPECT_EQ(out, GetParam().shown);
}

// Zero and negative counts give an empty text with more to come. Asking for exactly the three
// words there are, or for nine, gives the whole text and false, and so does an empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstWords,
    ::testing::Values(WordsCase{"a bc d", 0, "", true}, WordsCase{"a bc d", -1, "", true},
                      WordsCase{"a bc d", 1, "a", true}, WordsCase{"a bc d", 2, "a bc", true},
                      WordsCase{"a bc d", 3, "a bc d", false},
                      WordsCase{"a bc d", 9, "a bc d", false}, WordsCase{"", 1, "", false}));

// A language without spaces is typed a character at a time, never cut inside a character.
TEST(FirstCharacters, CountsWholeCharacters) {
    std::string out = "stale";
    EXPECT_TRUE(InfoLevel::FirstCharacters("こんにちは!", 0, out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(InfoLevel::FirstCharacters("こんにちは!", 2, out));
    EXPECT_EQ(out, "こん");
    // The characters take 1, 2, 3 and 1 bytes in UTF-8, so three of them are six bytes; counting
    // bytes instead would stop after the second.
    EXPECT_TRUE(InfoLevel::FirstCharacters("aé日b", 3, out));
    EXPECT_EQ(out, "aé日");
    EXPECT_FALSE(InfoLevel::FirstCharacters("こんにちは!", 6, out));
    EXPECT_EQ(out, "こんにちは!");
    EXPECT_FALSE(InfoLevel::FirstCharacters("", 1, out));
    EXPECT_EQ(out, "");
}

TEST_F(Typing, BothTextsLeadToTheOperationRoom) {
    CommonManager::curCharId = 0;
    ASSERT_EQ(sw::scenes::LoadNow("Intro"), "");
    EXPECT_FALSE(Named("Eyes-1").on());
    Frames(1);
    EXPECT_TRUE(Named("Eyes-0").on());
    // At two words a second from 0.833 s on, 30 s are enough for 58 words, so a longer
    // introduction would need a longer wait here.
    Seconds(30);
    ASSERT_TRUE(Named("Continue-0").on());
    Press("Continue-0");
    // One second after the press the first text and its button are gone, and the second text has
    // not typed a word yet.
    Seconds(1);
    EXPECT_FALSE(Named("Continue-0").on());
    EXPECT_EQ(Named("InfoTxt").Get<sw::ui::Text>()->text, "");
    Seconds(30);
    ASSERT_TRUE(Named("Continue-1").on());
    // charInfo entries go through sw::texts::Get before they are shown, so the expected text has
    // to take the same way. Index 1 is patient 0's second text.
    EXPECT_EQ(Named("InfoTxt").Get<sw::ui::Text>()->text,
              sw::texts::Get(Named("InfoLevel").Get<InfoLevel>()->charInfo.at(1)));
    Press("Continue-1");
    Seconds(1);
    EXPECT_EQ(sw::scenes::ActiveName(), "OperationRoom");
}

TEST_F(Typing, ShowingTheWholeTextAtOnceStopsTheTypingSound) {
    CommonManager::curCharId = 0;
    ASSERT_EQ(sw::scenes::LoadNow("Intro"), "");
    auto* info = Named("InfoLevel").Get<InfoLevel>();
    Seconds(1.5);
    // The repeating sound must be pending at this point, or its absence after showWholeText would
    // prove nothing.
    ASSERT_TRUE(info->HasCall("typeSound"));
    info->showWholeText();
    EXPECT_FALSE(info->HasCall("typeSound"));
    EXPECT_EQ(Named("InfoTxt").Get<sw::ui::Text>()->text, sw::texts::Get(info->charInfo.at(0)));
    EXPECT_TRUE(Named("Continue-0").on());
    info->showWholeText();  // not typing any more: nothing changes
    EXPECT_FALSE(Named("Continue-1").on());
}

struct SuccessCase {
    int patient;
    std::vector<int> after;
};
class Success : public FlowTest, public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(Success, UnlocksTheNextPatientExceptAfterTheLast) {
    CommonManager::curCharId = GetParam().patient;
    ASSERT_EQ(sw::scenes::LoadNow("Success"), "");
    Frames(1);
    // Starting from {0, 0, 0, 1}, success sets the entry with the patient's number. Patient 4 has
    // no entry in a vector of four, so the list must stay as it was.
    EXPECT_EQ(CommonManager::finishedLevels, GetParam().after);
    EXPECT_TRUE(Named("Eyes-" + std::to_string(GetParam().patient)).on());
}

INSTANTIATE_TEST_SUITE_P(Patients, Success,
                         ::testing::Values(SuccessCase{0, {1, 0, 0, 1}},
                                           SuccessCase{2, {0, 0, 1, 1}},
                                           SuccessCase{4, {0, 0, 0, 1}}));

struct BackToMenu {
    const char* scene;
    const char* doorAtStart;
};
class ResultScenes : public FlowTest, public ::testing::WithParamInterface<BackToMenu> {};

TEST_P(ResultScenes, TheMenuButtonClosesTheDoorAndLoadsTheMenu) {
    ASSERT_EQ(sw::scenes::LoadNow(GetParam().scene), "");
    Frames(1);
    auto* door = Named("Door").Get<sw::anim::Animator>();
    EXPECT_EQ(door->CurrentState(), GetParam().doorAtStart);
    Press("MenuBtn");
    // The door starts closing inside the press; the menu follows between 0.8 s and 0.9 s later,
    // the same delay as when a patient is chosen.
    EXPECT_EQ(door->CurrentState(), "DoorClose");
    Seconds(0.8);
    EXPECT_EQ(sw::scenes::ActiveName(), GetParam().scene);
    Seconds(0.1);
    EXPECT_EQ(sw::scenes::ActiveName(), "Menu");
}

INSTANTIATE_TEST_SUITE_P(Scenes, ResultScenes,
                         ::testing::Values(BackToMenu{"Success", "DoorOpen"},
                                           BackToMenu{"Dead", ""}),
                         [](const auto& p) { return std::string(p.param.scene); });

}  // namespace

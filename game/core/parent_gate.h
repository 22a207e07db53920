// The grown-ups' gate, before every rewarded video and before anything that leaves the game:
// a question a child cannot answer by tapping about ("Tap fourteen", "Tap four plus three"),
// drawn from the game's seeded random, with four to six numbered answers in shuffled
// places. The right answer lets the request through; a wrong one, the close button or the back
// key closes the gate and drops the request, so a second guess means asking again. Only a tap
// counts as an answer: a press held or dragged about for longer is not taken, nor is one in the
// first moment after the gate opens (a finger still on its way from the button that asked).
//
// While it asks, the game holds still. One gate lives for the whole run (in the resident scene,
// on the "Dialog" layer). Its answer
// buttons are named GateAnswer-<n> after the number they show; the named state "gate.answer"
// reads the expected answer and, set before the gate opens, fixes the next question (the same
// question for the same answer, on every build).
// With "parentGate": false in the ads settings everything passes at once (tests).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"

namespace sw::ui {
class Text;
}

// The gate's words come from the text table: "gate.ask.one" ("Tap {}") and "gate.ask.sum"
// ("Tap {} plus {}") are whole sentences with a place for each number, so every language puts
// them in its own order, and "gate.number.<n>" are the number words from 0 to kMaxAnswer.
class ParentGate : public sw::Behaviour {
  public:
    static void RegisterType();

    // Answers lie in 1..kMaxAnswer; a sum's two parts are at least 2 each.
    static constexpr int kMaxAnswer = 20;
    static constexpr int kMinChoices = 4;
    static constexpr int kMaxChoices = 6;
    // Real seconds after opening during which a tap on an answer is not taken.
    static constexpr double kSettleSeconds = 0.25;
    // Real seconds a press on an answer may last and still be a tap.
    static constexpr double kLongestTap = 1.0;

    // Runs `pass` once a grown-up has answered (at once when the gate is off), or `refused`
    // when the gate closes otherwise. A new ask while one is open refuses the earlier one. With
    // the gate on and no gate in the run nothing passes: an error line says so.
    static void Ask(std::function<void()> pass, std::function<void()> refused = {});
    static bool Enabled();
    // The run's gate, or null.
    static ParentGate* Current();
    static bool IsOpen();

    void Touch(int place);  // a finger down on the answer button at that place
    void Pick(int place);   // ... and up on it again
    void Cancel();          // GateClose, the back key

    ObjectRef panel;
    sw::Ref<sw::ui::Text> question;
    // Six answer buttons, one per place; each has a Text child "Label".
    ObjectRefs answers;

    bool isOpen() const { return open_; }
    int expected() const { return expected_; }
    const std::string& questionText() const { return questionText_; }
    // The numbers on show, by place; 0 where a place is empty.
    const std::vector<int>& shown() const { return shown_; }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void open(int answer);
    void close();
    void refuse();

    std::function<void()> pass_;
    std::function<void()> refused_;
    bool open_ = false;
    int expected_ = 0;
    double openedAt_ = 0;
    int touched_ = -1;
    double touchedAt_ = 0;
    std::string questionText_;
    std::vector<int> shown_;
};

// Makes "gate.answer" readable and settable by name for scenarios.
void RegisterGateState();

/*
 * Asks a number question before letting a request through, and keeps the game held while the
 * question is up. Ask stores the two callbacks and open() draws the question, the choices and
 * their places. A finger on an answer arrives as Touch and then Pick, which judges the timing
 * before the number. Every ending goes through close(), which clears the callbacks and lifts the
 * hold, and only then does the matching callback run. A preset answer in g_preset, set through the
 * "gate.answer" state, fixes one question.
 */
#include "game/core/parent_gate.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <random>

#include <fmt/format.h>

#include "game/core/settings_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/mobileads/mobileads.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"
#include "platform/ui/graphics.h"
#include "platform/ui/texts.h"

namespace {

sw::Ref<ParentGate> g_gate;
constexpr const char* kHolder = "grown-ups' gate";
// The answer a scenario asked for, taken by the next question.
std::optional<int> g_preset;

void ClickSound() {
    if (sw::Node* sp = sw::World::Get().Find("SettingPanel"))
        if (auto* s = sp->Get<SettingsManager>()) s->BtnClickSnd();
}

std::string NumberWord(int n) {
    return sw::texts::Get("gate.number." + std::to_string(n));
}

// The sentence with each "{}" replaced by the next word, in order; a sentence with too few
// places shows what it has (a translation's slip must not stop the gate).
std::string Fill(std::string_view sentence, std::initializer_list<std::string> words) {
    std::string out;
    auto word = words.begin();
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        // Once the words run out, a further "{}" is copied as it stands. With the words four and
        // three, "Tap {} plus {}" becomes "Tap four plus three".
        if (sentence[i] == '{' && i + 1 < sentence.size() && sentence[i + 1] == '}' &&
            word != words.end()) {
            out += *word++;
            ++i;
        } else {
            out += sentence[i];
        }
    }
    return out;
}

}  // namespace

bool ParentGate::Enabled() {
    return sw::mobileads::Config().parentGate;
}

ParentGate* ParentGate::Current() {
    return g_gate.get();
}

bool ParentGate::IsOpen() {
    return g_gate && g_gate->open_;
}

void ParentGate::Ask(std::function<void()> pass, std::function<void()> refused) {
    if (!Enabled()) {
        if (pass) pass();
        return;
    }
    ParentGate* gate = Current();
    if (!gate) {
        sw::LogError("ParentGate", "Ask", "no grown-ups' gate in this run; nothing passes");
        if (refused) refused();
        return;
    }
    // The earlier request is refused before its callbacks are overwritten, otherwise its caller
    // would never hear how it ended.
    if (gate->open_) gate->refuse();
    gate->pass_ = std::move(pass);
    gate->refused_ = std::move(refused);
    // Zero means no preset, which is free to use because real answers start at 1. Taking the
    // preset empties it, so the question after this one is random again.
    int answer = 0;
    if (g_preset) {
        answer = *g_preset;
        g_preset.reset();
    }
    gate->open(answer);
}

// A sum of two parts of at least 2, or a number word; then distinct neighbours of the answer
// fill the other choices, and the places are shuffled. A fixed answer fixes the whole question:
// drawn from that number alone, with plain arithmetic on the standard engine's output, it is
// the same on every build (the library's distributions differ between standard libraries).
void ParentGate::open(int answer) {
    std::mt19937 fixed(static_cast<std::mt19937::result_type>(answer));
    const bool preset = answer != 0;
    // Draws from lo up to but not including hiExclusive. Each preset draw uses up one engine
    // output, so adding, removing or reordering calls changes the question that a given preset
    // produces.
    auto Range = [&](int lo, int hiExclusive) {
        if (!preset) return sw::random::Range(lo, hiExclusive);
        if (hiExclusive <= lo) return lo;
        return lo + static_cast<int>(fixed() % static_cast<std::uint32_t>(hiExclusive - lo));
    };
    // A preset below 4 cannot be split into two parts of at least 2, so it becomes a single number
    // word.
    const bool sum = answer == 0 ? Range(0, 2) == 0 : answer >= 4 && Range(0, 2) == 0;
    if (sum) {
        int a = 0, b = 0;
        if (answer == 0) {
            // Each part is 2 to 9, so the sum is 4 to 18 and stays within kMaxAnswer.
            a = Range(2, 10);
            b = Range(2, 10);
            answer = a + b;
        } else {
            // For a preset of 7, a is 2 to 5 and b takes the rest, 5 down to 2. For 4 the only
            // split is 2 and 2.
            a = Range(2, answer - 1);
            b = answer - a;
        }
        questionText_ = Fill(sw::texts::Get("gate.ask.sum"), {NumberWord(a), NumberWord(b)});
    } else {
        if (answer == 0) answer = Range(11, kMaxAnswer + 1);
        questionText_ = Fill(sw::texts::Get("gate.ask.one"), {NumberWord(answer)});
    }
    expected_ = answer;

    const int places = static_cast<int>(answers.size());
    const int choices = std::min(places, Range(kMinChoices, kMaxChoices + 1));
    std::vector<int> values{answer};
    std::vector<int> near;
    // Candidates lie within 6 of the answer, cut to 1..kMaxAnswer. For 14 they are 8 to 20 without
    // 14; for 20 they are 14 to 19. Even at the ends six remain, enough for the five wrong choices
    // a full question needs.
    for (int n = std::max(1, answer - 6); n <= std::min(kMaxAnswer, answer + 6); ++n)
        if (n != answer) near.push_back(n);
    while (static_cast<int>(values.size()) < choices && !near.empty()) {
        const int r = Range(0, static_cast<int>(near.size()));
        values.push_back(near[static_cast<std::size_t>(r)]);
        // Removing the drawn number keeps the choices distinct.
        near.erase(near.begin() + r);
    }
    std::vector<int> order(static_cast<std::size_t>(places));
    for (int i = 0; i < places; ++i) order[static_cast<std::size_t>(i)] = i;
    // Shuffles from the last place down, swapping each with a place at or before it, so order
    // stays a permutation of the places.
    for (int i = places - 1; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)],
                  order[static_cast<std::size_t>(Range(0, i + 1))]);
    shown_.assign(static_cast<std::size_t>(places), 0);
    // Choice i goes to place order[i], and the rest keep 0. With four choices on six buttons, two
    // places stay 0 and their buttons are turned off below.
    for (std::size_t i = 0; i < values.size() && i < order.size(); ++i)
        shown_[static_cast<std::size_t>(order[i])] = values[i];

    for (int p = 0; p < places; ++p) {
        sw::Node& btn = Need(answers[static_cast<std::size_t>(p)].get());
        const int n = shown_[static_cast<std::size_t>(p)];
        btn.setName(n ? "GateAnswer-" + std::to_string(n) : "GateAnswer");
        btn.SetOn(n != 0);
        if (sw::Node* label = btn.Find("Label"))
            if (auto* t = label->Get<sw::ui::Text>()) t->text = std::to_string(n);
    }
    if (question) question->text = questionText_;
    open_ = true;
    sw::time::Hold(kHolder, true);
    openedAt_ = sw::time::UnscaledTime();
    touched_ = -1;
    Need(panel.get()).SetOn(true);
}

void ParentGate::Touch(int place) {
    touched_ = place;
    touchedAt_ = sw::time::UnscaledTime();
}

// Takes an answer only if the same place was touched and let go in time. With the gate opened at
// 10.0, a press at 10.1 is too early (0.1 is under 0.25), and one from 10.4 to 11.6 is too long
// (1.2 is over 1.0). An attempt that fails these checks leaves the gate open.
void ParentGate::Pick(int place) {
    if (!open_) return;
    const double now = sw::time::UnscaledTime();
    const bool tap = touched_ == place && now - touchedAt_ <= kLongestTap;
    // The touch is used up whatever the outcome, so another Pick needs a new Touch.
    touched_ = -1;
    if (!tap || touchedAt_ - openedAt_ < kSettleSeconds) return;
    const int n = place >= 0 && place < static_cast<int>(shown_.size())
                      ? shown_[static_cast<std::size_t>(place)]
                      : 0;
    if (n == 0) return;
    ClickSound();
    if (n != expected_) {
        sw::Log("Grown-ups' gate closed: wrong answer");
        refuse();
        return;
    }
    sw::Log("Grown-ups' gate passed");
    // close() empties pass_, so the callback is moved out first. It runs with the gate already
    // closed and the hold lifted, which lets it open the gate again.
    auto pass = std::move(pass_);
    close();
    if (pass) pass();
}

void ParentGate::Cancel() {
    if (!open_) return;
    ClickSound();
    sw::Log("Grown-ups' gate closed");
    refuse();
}

void ParentGate::refuse() {
    auto refused = std::move(refused_);
    close();
    if (refused) refused();
}

void ParentGate::close() {
    pass_ = nullptr;
    refused_ = nullptr;
    open_ = false;
    sw::time::Hold(kHolder, false);
    if (panel) panel->SetOn(false);
}

// Entering the resident scene again brings a second gate; the first one stays.
void ParentGate::OnCreate() {
    if (g_gate && g_gate.get() != this) {
        sw::Destroy(&node());
        return;
    }
    g_gate = sw::Ref<ParentGate>(this);
    sw::KeepAcrossScenes(&node());
    if (panel) panel->SetOn(false);
}

// The callbacks are dropped without being run, so a request still waiting here hears neither pass
// nor refusal.
void ParentGate::OnDestroy() {
    pass_ = nullptr;
    refused_ = nullptr;
    if (open_) sw::time::Hold(kHolder, false);
    open_ = false;
}

void ParentGate::RegisterType() {
    using G = ParentGate;
    sw::Register<G>("ParentGate", [](auto& t) {
        t.Field("panel", &G::panel);
        t.Field("question", &G::question);
        t.Field("answers", &G::answers);
        t.Method("Touch", &G::Touch);
        t.Method("Pick", &G::Pick);
        t.Method("Cancel", &G::Cancel);
    });
}

void RegisterGateState() {
    sw::state::Register(
        "gate.answer",
        []() -> std::string {
            // Reads the expected answer while the gate is open, otherwise the preset still
            // waiting, or an empty text when there is none.
            if (ParentGate::IsOpen()) return std::to_string(ParentGate::Current()->expected());
            return g_preset ? std::to_string(*g_preset) : std::string();
        },
        [](const std::string& v) -> std::string {
            int n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole text must be a number: "12a" parses as 12 but stops before the end, so it
            // is refused.
            if (ec != std::errc() || p != v.data() + v.size() || n < 1 ||
                n > ParentGate::kMaxAnswer)
                return fmt::format("'{}' is not an answer of the gate (1 to {})", v,
                                   ParentGate::kMaxAnswer);
            if (ParentGate::IsOpen()) return "the gate is open: set gate.answer before it opens";
            g_preset = n;
            return {};
        });
}

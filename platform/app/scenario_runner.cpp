/*
 * Plays a scenario script against the headless game and reports the first command that fails.
 * RunFile parses the file and hands its commands one by one to a Runner, where Run picks the Do
 * overload made for the command's type. Commands reach the game through the hooks in
 * app::ScenarioInput, the game state and the preferences, and time moves on by stepping fixed
 * frames. A check that does not hold, or an action that cannot be done, throws a Failure, which
 * RunFile turns into an Outcome. Log and sound checks measure from the moment the Runner is made,
 * so it must exist before the first command plays.
 */
#include "platform/app/scenario_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/app/app.h"
#include "platform/app/scenario_script.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/ui/texts.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"

namespace sw::scenario {

namespace {

// Thrown from any depth of a command and caught in RunFile, so it ends the whole scenario. A
// failure inside a repeat or a condition is therefore reported with the line of the outer command.
struct Failure {
    std::string reason;
};

// Rounds to the nearest whole frame of 1/60 s: 0.5 s gives 30 frames and 0.01 s gives 1, while
// 0.005 s (0.3 of a frame) gives none.
int FramesFor(double seconds) {
    return static_cast<int>(std::llround(seconds / app::kFixedStep));
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Holds the baselines of one run and a Do overload for each kind of command. A new command type in
// the script's variant needs its own overload here, or the visit in Run does not compile.
class Runner {
  public:
    explicit Runner(std::size_t logStart) : logStart_(logStart), heardAtStart_(SoundsHeardAll()) {}

    // Counted before a check is judged, so the total includes the one that failed. A check in a
    // repeated body counts once for each pass.
    int checks = 0;

    void Run(const Command& c) {
        std::visit([&](auto& a) { Do(a); }, c.action);
    }

  private:
    static void Frame() { app::StepHeadless(); }

    // Everything logged since the run began, not since the last command, so a check still finds a
    // line written many steps earlier.
    std::vector<std::string> Lines() const { return logcfg::Since(logStart_); }

    static Node* Object(const std::string& name) {
        Node* g = World::Get().FindAny(name);
        if (!g) throw Failure{"no object named '" + name + "'"};
        return g;
    }

    // Tests just two hooks as a sign that the pointer is wired, since modules::Install sets the
    // pointer hooks together. A command that needs a further hook tests that one itself. `what` is
    // the command's name for the message.
    static app::Input& In(const char* what) {
        auto& in = app::ScenarioInput();
        if (!in.pointerDown || !in.objectOnScreen)
            throw Failure{std::string("'") + what +
                          "' is not available: this build has no pointer input"};
        return in;
    }

    static Vec2 OnScreen(const Node& g) {
        auto p = In("pointer").objectOnScreen(g);
        if (!p) throw Failure{"object '" + g.path() + "' is not on screen (no camera?)"};
        return *p;
    }

    // The press must reach the object named, as a finger's would.
    static Vec2 PressPoint(const char* what, const std::string& name) {
        auto& in = In(what);
        Node& g = *Object(name);
        Vec2 p = OnScreen(g);
        if (in.pressTaker) {
            // Asked before the pointer goes down, so a refused press leaves the game untouched. An
            // empty answer means the press reaches the object or a child of it.
            std::string other = in.pressTaker(p, g);
            if (!other.empty())
                throw Failure{std::string("'") + what + " " + name + "' would press " + other +
                              ", not '" + g.path() + "'"};
        }
        return p;
    }

    // Works out the place afresh on each call, either a named object or a point in world units, so
    // a caller that asks every frame follows a moving target.
    Vec2 TargetOnScreen(const Target& t) {
        if (auto* name = std::get_if<std::string>(&t)) return OnScreen(*Object(*name));
        auto& pt = std::get<Point>(t);
        auto& in = In("drag");
        if (!in.worldOnScreen) throw Failure{"'drag' to a point is not available"};
        return in.worldOnScreen({pt.x, pt.y});
    }

    void Do(const Wait& w) {
        for (int i = FramesFor(w.seconds); i > 0; --i) Frame();
    }
    void Do(const Frames& f) {
        for (int i = 0; i < f.count; ++i) Frame();
    }
    // Waits frame by frame for a condition, up to a limit in game time. The whole wait is a single
    // check.
    void Do(const Until& u) {
        ++checks;
        // Marks the log's end as the wait starts: a line written earlier does not satisfy `until`,
        // unlike the log expectations, which look at the whole run.
        std::size_t from = logcfg::Count();
        auto holds = [&] {
            switch (u.kind) {
                case Until::Kind::Scene:
                    return scenes::ActiveName() == u.subject;
                case Until::Kind::Active: {
                    Node* g = World::Get().FindAny(u.subject);
                    return g && g->onInTree();
                }
                case Until::Kind::Log: {
                    auto lines = logcfg::Since(from);
                    return std::find(lines.begin(), lines.end(), u.subject) != lines.end();
                }
                case Until::Kind::Near:
                    return Near(u.subject, u.other);
            }
            return false;
        };
        // A condition that already holds costs no frame. The log is left out because no line can
        // have been written since the mark was taken.
        if (u.kind != Until::Kind::Log && holds()) return;
        // With a limit of 2 s this is up to 120 frames, tested after each; a limit of 0 leaves
        // only the test above.
        for (int i = FramesFor(u.within); i > 0; --i) {
            Frame();
            if (holds()) return;
        }
        const char* what = u.kind == Until::Kind::Scene  ? "scene "
                           : u.kind == Until::Kind::Log  ? "log "
                           : u.kind == Until::Kind::Near ? "near "
                                                         : "active ";
        std::string subject = u.kind == Until::Kind::Log    ? Quote(u.subject)
                              : u.kind == Until::Kind::Near ? u.subject + " " + u.other
                                                            : u.subject;
        if (u.kind == Until::Kind::Near) subject += " (" + Apart(u.subject, u.other) + ")";
        std::string now =
            u.kind == Until::Kind::Scene ? " (the scene is " + scenes::ActiveName() + ")" : "";
        throw Failure{std::string("timed out after ") + Seconds(u.within) + " s waiting for " +
                      what + subject + now};
    }
    // Both objects' middles closer than kNearDistance; a missing object fails at once.
    static bool Near(const std::string& a, const std::string& b) {
        return Distance(*Object(a), *Object(b)) < kNearDistance;
    }
    // Depth counts too: two objects drawn over each other can still be far apart in z.
    static float Distance(const Node& a, const Node& b) {
        return Vec3::Distance(a.place().position(), b.place().position());
    }
    static std::string Apart(const std::string& a, const std::string& b) {
        return Seconds(Distance(*Object(a), *Object(b))) + " apart";
    }
    // Stream formatting keeps messages short: 2.0 reads as 2 and 0.5 as 0.5, where std::to_string
    // would pad them with zeros.
    static std::string Seconds(double s) {
        std::ostringstream o;
        o << s;
        return o.str();
    }
    void Do(const Tap& t) {
        auto& in = In("tap");
        // `anyTaker` skips the test of who takes the press, for a tap meant to land on whatever
        // covers the object.
        Vec2 p = t.anyTaker ? OnScreen(*Object(t.object)) : PressPoint("tap", t.object);
        in.pointerDown(p);
        // The press and the release fall in separate frames, so the game runs a frame with the
        // pointer down; the last frame lets it act on the release.
        Frame();
        in.pointerUp();
        Frame();
    }
    // Leaves the pointer down for the commands that follow, until a release.
    void Do(const Press& p) {
        auto& in = In("press");
        in.pointerDown(PressPoint("press", p.object));
        Frame();
    }
    void Do(const Release&) {
        In("release").pointerUp();
        Frame();
    }
    // Presses on the object, visits the targets in order with `steps` moves for each, one frame
    // per move, and releases at the last one.
    void Do(const Drag& d) {
        auto& in = In("drag");
        Vec2 start = d.anyTaker ? OnScreen(*Object(d.object)) : PressPoint("drag", d.object);
        in.pointerDown(start);
        Frame();
        Vec2 from = start;
        for (auto& t : d.targets) {
            for (int i = 1; i <= d.steps; ++i) {
                Vec2 to = TargetOnScreen(t);  // followed: the target may be moving
                float k = static_cast<float>(i) / static_cast<float>(d.steps);
                // The share of the leg covered so far. From x 100 to x 200 in 4 steps the plain
                // points are 125, 150, 175 and 200; the sideways shift below makes the first three
                // 126.5, 148.5 and 176.5, and the last step has none, so it lands on the target.
                Vec2 p = from + (to - from) * k;
                // A leg that starts and ends at one place still moves the pointer.
                if (i < d.steps) p = p + Vec2{(i % 2) ? 1.5f : -1.5f, 0};
                in.pointerMove(p);
                Frame();
            }
            // The next leg starts from where the target stands after the last frame, which may
            // differ from the pointer's last place if the target moves.
            from = TargetOnScreen(t);
        }
        in.pointerUp();
        Frame();
    }
    void Do(const KeyBack&) {
        auto& in = app::ScenarioInput();
        if (!in.backKey) throw Failure{"'key back' is not available: this build has no key input"};
        in.backKey();
        Frame();
    }
    void Do(const ExpectLog& e) {
        ++checks;
        auto lines = Lines();
        // Compares whole lines, so a text that is only part of a line does not count.
        long n = std::count(lines.begin(), lines.end(), e.text);
        switch (e.kind) {
            case ExpectLog::Kind::Written:
                if (n == 0) throw Failure{"no log line " + Quote(e.text) + " was written"};
                break;
            case ExpectLog::Kind::NotWritten:
                if (n != 0)
                    throw Failure{"the log line " + Quote(e.text) + " was written " +
                                  std::to_string(n) + " times"};
                break;
            case ExpectLog::Kind::Count:
                if (n != e.count)
                    throw Failure{"the log line " + Quote(e.text) + " was written " +
                                  std::to_string(n) + " times, expected " +
                                  std::to_string(e.count)};
                break;
        }
    }
    void Do(const ExpectScene& e) {
        ++checks;
        if (scenes::ActiveName() != e.name)
            throw Failure{"the active scene is " + scenes::ActiveName() + ", expected " + e.name};
    }
    // A missing object counts as inactive, so expecting it inactive passes; only the message tells
    // the two apart.
    void Do(const ExpectActive& e) {
        ++checks;
        Node* g = World::Get().FindAny(e.object);
        bool active = g && g->onInTree();
        if (active != e.active)
            throw Failure{"object '" + e.object + "' is " +
                          (g ? (active ? "active" : "inactive") : "missing") + ", expected " +
                          (e.active ? "active" : "inactive")};
    }
    void Do(const ExpectVisible& e) {
        ++checks;
        auto& in = app::ScenarioInput();
        if (!in.visible) throw Failure{"'expect visible' is not available in this build"};
        Node* g = World::Get().FindAny(e.object);
        // A missing object counts as not visible.
        bool seen = g && in.visible(*g);
        if (seen != e.visible)
            throw Failure{"object '" + e.object + "' is " +
                          (g ? (seen ? "visible" : "not visible") : "missing") + ", expected " +
                          (e.visible ? "visible" : "not visible")};
    }
    void Do(const ExpectNear& e) {
        ++checks;
        if (!Near(e.object, e.other))
            throw Failure{"object '" + e.object + "' is not near '" + e.other + "' (" +
                          Apart(e.object, e.other) + ", near is below " +
                          Seconds(kNearDistance) + ")"};
    }
    void Do(const ExpectPicture& e) {
        ++checks;
        auto& in = app::ScenarioInput();
        if (!in.pictureOf) throw Failure{"'expect picture' is not available in this build"};
        // An image without a sprite gives an empty name, which can be expected; only an object
        // with no image at all fails below.
        auto shown = in.pictureOf(*Object(e.object));
        if (!shown) throw Failure{"object '" + e.object + "' has no image"};
        if (*shown != e.picture)
            throw Failure{"object '" + e.object + "' shows " + Quote(*shown) + ", expected " +
                          Quote(e.picture)};
    }
    void Do(const ExpectSound& e) {
        ++checks;
        auto it = heardAtStart_.find(e.clip);
        // Sounds heard before the run are taken off: 3 at the start and 5 now means 2 in this
        // scenario. A clip absent from the baseline starts at 0.
        long before = it == heardAtStart_.end() ? 0 : it->second;
        long n = SoundsHeard(e.clip) - before;
        // A negative count stands for "at least once"; any other must match exactly, and 0 asks
        // for silence.
        if (e.count < 0 ? n == 0 : n != e.count)
            throw Failure{"the sound " + Quote(e.clip) + " was heard " + std::to_string(n) +
                          " times" +
                          (e.count < 0 ? ", expected at least once"
                                       : ", expected " + std::to_string(e.count))};
    }
    // Serves both setting and expecting, for game state and for preferences. Only the expecting
    // forms count as checks.
    void Do(const KeyValue& kv) {
        if (kv.of == KeyValue::Of::State) {
            if (kv.set) {
                auto err = state::Set(kv.key, kv.value);
                if (!err.empty()) throw Failure{err};
                return;
            }
            ++checks;
            auto v = state::Get(kv.key);
            if (!v) throw Failure{"no game state named '" + kv.key + "'"};
            if (*v != kv.value)
                throw Failure{"state " + kv.key + " is " + *v + ", expected " + kv.value};
            return;
        }
        auto& p = prefs::Global();
        if (kv.set) {
            SetPref(p, kv.key, kv.value);
            return;
        }
        ++checks;
        if (!p.HasKey(kv.key)) throw Failure{"no stored preference '" + kv.key + "'"};
        std::string have = PrefText(p, kv.key);
        bool same = have == kv.value;
        double a = 0, b = 0;
        // Texts that differ may still be the same number, such as 0.5 and 0.50. The tolerance also
        // absorbs the rounding of a value stored as a float.
        if (!same && ParseDouble(have, a) && ParseDouble(kv.value, b))
            same = std::fabs(a - b) < 1e-4;
        if (!same) throw Failure{"preference " + kv.key + " is " + have + ", expected " + kv.value};
    }
    void Do(const Screenshot& s) {
        auto* r = app::CurrentRenderer();
        if (!r) throw Failure{"'screenshot' is not available: no renderer"};
        // Headless frames are not drawn by themselves, so without this the picture would not show
        // the current state.
        app::DrawNow();
        std::string file = s.file;
        // Lets one script write a picture per language: with the code en, menu_@LANG@.png becomes
        // menu_en.png. Only the first mark is replaced, and 6 is its length.
        if (auto at = file.find("@LANG@"); at != std::string::npos)
            file.replace(at, 6, texts::Current().code);
        if (!r->Screenshot(file)) throw Failure{"could not write the screenshot " + file};
    }
    // A missing or inactive object skips the command without failing, and checks inside it then go
    // uncounted.
    void Do(const IfActive& c) {
        Node* g = World::Get().FindAny(c.object);
        if (g && g->onInTree()) Run(*c.then);
    }
    void Do(const Repeat& r) {
        for (int i = 0; i < r.count; ++i) Run(*r.body);
    }
    void Do(const Echo& e) { std::cout << e.text << std::endl; }
    void Do(const AdClose&) {
        auto& in = In("ad close");
        if (!in.adCloseButton) throw Failure{"'ad close' is not available in this build"};
        // Empty until the close button has appeared, so a script must let the ad run that long
        // first.
        auto p = in.adCloseButton();
        if (!p) throw Failure{"no ad with a close button is shown"};
        TapAt(in, *p);
    }
    void Do(const AdTap&) {
        auto& in = In("ad tap");
        if (!in.adOnScreen) throw Failure{"'ad tap' is not available in this build"};
        auto p = in.adOnScreen();
        if (!p) throw Failure{"no ad is shown"};
        TapAt(in, *p);
    }
    // A parsed file has its includes played out; a lone line never reaches the runner.
    void Do(const Include& i) { throw Failure{"'include " + i.file + "' was not read"}; }
    void Do(const AdWatch&) {
        ++checks;
        auto& in = app::ScenarioInput();
        if (!in.adVideoSecondsLeft) throw Failure{"'ad watch' is not available in this build"};
        // Read once, so the number of frames allowed below is fixed: 5 s left gives 302.
        auto left = in.adVideoSecondsLeft();
        if (!left) throw Failure{"no rewarded video is shown"};
        // A frame's slack: the video ends in the frame that reaches its length.
        for (int i = FramesFor(*left) + 2; i > 0; --i) {
            Frame();
            if (!in.adVideoSecondsLeft()) return;
        }
        throw Failure{"the rewarded video was still shown after " + Seconds(*left) + " s"};
    }
    // Presses a bare window point without asking who takes it, as the ads are not objects of the
    // scene.
    static void TapAt(app::Input& in, Vec2 p) {
        in.pointerDown(p);
        Frame();
        in.pointerUp();
        Frame();
    }

    // Accepts only text that is a number to its very end: "1.5" passes and "1.5x" does not. The
    // test for empty text is needed because strtod then stops at the start, which is also the end.
    static bool ParseDouble(const std::string& s, double& out) {
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        return !s.empty() && end == s.c_str() + s.size();
    }
    // The stored value as text, whatever its kind.
    static std::string PrefText(prefs::Store& p, const std::string& key) {
        // A stored value reads the same whatever the default; another kind gives the default.
        if (p.GetInt(key, 1) == p.GetInt(key, 2)) return std::to_string(p.GetInt(key));
        if (p.GetFloat(key, 1.f) == p.GetFloat(key, 2.f)) {
            std::ostringstream o;
            o << p.GetFloat(key);
            return o.str();
        }
        // Reached for text. The caller has already made sure the key exists, since the probes
        // above cannot tell a missing key from another kind.
        return p.GetString(key);
    }
    // The text picks the stored kind: 3 becomes an int, 3.0 a float and abc a string. A whole
    // number beyond the int range, such as 3000000000, falls through to a float.
    static void SetPref(prefs::Store& p, const std::string& key, const std::string& value) {
        long iv = 0;
        auto [ip, iec] = std::from_chars(value.data(), value.data() + value.size(), iv);
        if (iec == std::errc() && ip == value.data() + value.size() && iv >= INT32_MIN &&
            iv <= INT32_MAX) {
            p.SetInt(key, static_cast<int>(iv));
            return;
        }
        double d = 0;
        // strtod also reads inf and nan; those are kept as strings.
        if (ParseDouble(value, d) && std::isfinite(d)) {
            p.SetFloat(key, static_cast<float>(d));
            return;
        }
        p.SetString(key, value);
    }

    std::size_t logStart_;
    std::map<std::string, long> heardAtStart_;
};

}  // namespace

// Plays the file up to the first failure. A file that does not parse runs no command, and its
// outcome points to the place of the parse error.
Outcome RunFile(const std::string& path) {
    Outcome out;
    auto parsed = ParseFile(path);
    if (auto* err = std::get_if<ParseError>(&parsed)) {
        out.line = err->line;
        out.file = err->file;
        out.reason = err->reason;
        return out;
    }
    logcfg::Capture capture;  // the whole run's lines, however long it is
    // The capture must come first and outlive the runner's work: its start is the mark from which
    // the log checks read.
    Runner runner(capture.Start());
    for (auto& c : std::get<std::vector<Command>>(parsed)) {
        try {
            runner.Run(c);
        } catch (const Failure& fail) {
            out.line = c.line;
            out.file = c.file;
            out.reason = fail.reason;
            out.checks = runner.checks;
            return out;
        }
        // Tested after each command. Once the run is ending, the remaining commands are left out
        // and the outcome is a pass with the checks made so far.
        if (app::QuitRequested()) break;
    }
    out.passed = true;
    out.checks = runner.checks;
    return out;
}

}  // namespace sw::scenario

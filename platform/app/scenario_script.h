// Scenario files (*.scn): one command per line, parsed into plain data for the runner.
//
//   # a comment; texts with spaces go in double quotes, with \" and \\ inside
//   until scene Menu within 5
//   repeat 12 tap cut-0
//   drag Tool-0 to Patient/Wound to 1.5,-2 steps 30
//   expect log "Level finished"
//   expect visible Popup true          (what a player sees; `expect active` reads the flag)
//   expect sound KnifeCut 1            (heard exactly once since the start; without N: at least
//   once)
//   expect near HintHand Items/milk    (their middles less than kNearDistance apart)
//   expect picture Model/Hat du-hat-1  (the picture its image shows; "" for none)
//   until near HintHand Targets/0 within 2
//   include level5_process0.inc        (another file's commands in this line's place)
//
// `include FILE` stands alone on its line. FILE is read relative to the folder of the file that
// includes it; includes nest, but a file never includes itself, directly or through others.
// Shared steps are kept in *.inc files, which are not played on their own.
//
// `tap`, `press` and `drag` fail when the press would land on another object than the one
// named (or its children): a pop-up over a cut takes the tap, not the cut.
//
// Errors are values: the first bad line gives its number and a reason for a person.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sw::scenario {

struct Command;

// Advance game time.
struct Wait {
    double seconds;
};
// Advance a number of frames.
struct Frames {
    int count;
};
// Two objects are near when their middles lie closer than this, in world units (a third of a
// finger's width on the reference screen).
inline constexpr float kNearDistance = 0.35f;

// Advance until the condition holds, failing after `within` seconds.
struct Until {
    enum class Kind { Scene, Log, Active, Near };
    Kind kind;
    std::string subject;  // scene name, log text or object
    double within = 15.0;
    std::string other;  // Near: the object the subject must come near
};
// `tap at OBJECT` presses where the object is and lets whatever is there take it (a locked
// button that must not react); plain `tap` insists that the object itself takes the press.
struct Tap {
    std::string object;
    bool anyTaker = false;
};
struct Press {
    std::string object;
};
struct Release {};
// A world point given as "X,Y".
struct Point {
    float x;
    float y;
    bool operator==(const Point&) const = default;
};
// An object (path or name) or a world point.
using Target = std::variant<std::string, Point>;
// `drag at OBJECT ...` starts where the object is and lets whatever is there take the press,
// as `tap at` does (a touch that something above the object must catch).
struct Drag {
    std::string object;
    std::vector<Target> targets;  // at least one
    int steps = 20;               // pointer moves per leg
    bool anyTaker = false;
};
struct KeyBack {};
// expect log / nolog / count.
struct ExpectLog {
    enum class Kind { Written, NotWritten, Count };
    Kind kind;
    std::string text;
    int count = 0;  // for Count
};
struct ExpectScene {
    std::string name;
};
// The active flag alone; a hidden pop-up may still be active with its group faded out.
struct ExpectActive {
    std::string object;
    bool active;
};
// What a player sees: active in the hierarchy, every group and its own picture more than
// transparent, not scaled to nothing, and its middle inside the window.
struct ExpectVisible {
    std::string object;
    bool visible;
};
// The object's image shows the picture of this name.
struct ExpectPicture {
    std::string object;
    std::string picture;
};
// Both objects exist and are near each other (kNearDistance).
struct ExpectNear {
    std::string object;
    std::string other;
};
// A clip heard since the scenario began: at least once, or exactly `count` times.
struct ExpectSound {
    std::string clip;
    int count = -1;  // -1: at least once
};
// expect pref / set pref and expect state / set state. Values stay text; the runner knows
// what kind the stored value has.
struct KeyValue {
    enum class Of { Pref, State };
    Of of;
    bool set;  // set, or expect
    std::string key;
    std::string value;
};
// "@LANG@" in the file name stands for the language of the run ("menu-@LANG@.png").
struct Screenshot {
    std::string file;
};
// Runs `then` only when the object exists and is active in the hierarchy.
struct IfActive {
    std::string object;
    std::shared_ptr<const Command> then;
};
struct Repeat {
    int count;
    std::shared_ptr<const Command> body;
};
struct Echo {
    std::string text;
};
// The ads stand-in's test ads, played through the pointer path like any tap:
//   ad close   taps the close button of the shown full-screen ad (it must have appeared)
//   ad tap     taps the shown ad: the full-screen ad, else the newest banner
//   ad watch   waits, frame by frame, until the shown rewarded video has played to its end
//              (rewarded and closed); fails when none is shown
// With "expect state ads.fullscreen None|Interstitial|RewardedVideo" and
// "expect state ads.banners Top|Bottom|..." a scenario checks what is on screen.
// "expect state prefs.notice TEXT" checks what the player was told about progress not being
// kept ("" when nothing was).
struct AdClose {};
struct AdTap {};
struct AdWatch {};
// Only ParseLine gives it: a file's commands have their includes played out already.
struct Include {
    std::string file;
};

using Action = std::variant<Wait, Frames, Until, Tap, Press, Release, Drag, KeyBack, ExpectLog,
                            ExpectScene, ExpectActive, ExpectVisible, ExpectNear, ExpectPicture,
                            ExpectSound, KeyValue, Screenshot, IfActive, Repeat, Echo, AdClose,
                            AdTap, AdWatch, Include>;

struct Command {
    int line;  // 1-based line in the file; nested commands share their parent's line
    Action action;
    std::string file = {};  // the included file the line is in; empty for the scenario's own
};

struct ParseError {
    int line;
    std::string reason;
    std::string file = {};  // as in Command
};

// One line: nothing (blank or only a comment), a command, or an error.
using LineResult = std::variant<std::monostate, Command, ParseError>;
LineResult ParseLine(std::string_view line, int lineNumber);

// A whole text: every command, or the first error. It has no file to read includes from, so an
// include is an error.
using ScriptResult = std::variant<std::vector<Command>, ParseError>;
ScriptResult ParseScript(std::string_view text);

// A scenario file with its includes played out in place, or the first error (in the file
// itself, or in an included file that the error names).
ScriptResult ParseFile(const std::string& path);

}  // namespace sw::scenario

/*
 * Checks how scenario text turns into commands or errors, first for single lines, then for whole
 * texts, then for files that include other files. ParseLine gives a command, an error or nothing,
 * while ParseScript and ParseFile give a list of commands or one error. Show flattens a command,
 * with the ones nested in it, into a string that the tables compare with their expectations. The
 * file tests write their scenarios into a folder of their own, and Where turns the whole result
 * into strings that also carry file and line.
 */
#include "platform/app/scenario_script.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace sw::scenario {
namespace {

// Joins several lambdas into one callable by inheriting from each. The using line puts their call
// operators into one overload set; without it a call would be ambiguous between the bases.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} deduce its bases from the lambdas passed in, since their types have no
// names to write out.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// A plain-text picture of a command, so the tables below read as expectations.
std::string Show(const Command& c) {
    // Keeps the two kinds of drag target apart in the output: a world point prints in round
    // brackets, an object name in square ones. So `1.5,-2` shows as (1.5,-2), while the quoted
    // "1,2" is a name and shows as [1,2].
    auto target = [](const Target& t) {
        if (auto* p = std::get_if<Point>(&t)) return fmt::format("({},{})", p->x, p->y);
        return fmt::format("[{}]", std::get<std::string>(t));
    };
    // std::visit needs a lambda for each alternative of the action and there is no catch-all here,
    // so a new kind of command does not build until it gets its picture.
    return std::visit(
        Overloaded{
            [](const Wait& w) { return fmt::format("wait {}", w.seconds); },
            [](const Frames& f) { return fmt::format("frames {}", f.count); },
            [](const Until& u) {
                // Indexed by the enum's number, so the words must stand in the order of the
                // enumerators.
                const char* k[] = {"scene", "log", "active", "near"};
                // Only a condition with a second object prints one: `until near HintHand Items/0`
                // gives two bracketed names, `until scene Menu` just one.
                std::string other = u.other.empty() ? "" : fmt::format(" [{}]", u.other);
                return fmt::format("until {} [{}]{} within {}", k[static_cast<int>(u.kind)],
                                   u.subject, other, u.within);
            },
            [](const Tap& t) {
                // The bare word at sets anyTaker and is not part of the name. Quoted, it is an
                // ordinary object name, so `tap "at"` shows as tap [at] with no "at " before the
                // bracket.
                return fmt::format("tap {}[{}]", t.anyTaker ? "at " : "", t.object);
            },
            [](const Press& p) { return fmt::format("press [{}]", p.object); },
            [](const Release&) { return std::string("release"); },
            [&](const Drag& d) {
                // Targets are appended in the order the line gives them, and the step count is
                // printed even when the line leaves it out, so the default shows up in the
                // expectations.
                std::string s = fmt::format("drag {}[{}]", d.anyTaker ? "at " : "", d.object);
                for (auto& t : d.targets) s += " to " + target(t);
                return s + fmt::format(" steps {}", d.steps);
            },
            [](const KeyBack&) { return std::string("key back"); },
            [](const ExpectLog& e) {
                // The count is printed for all three kinds, which is why the log and nolog
                // expectations end in 0 although their lines name no number.
                const char* k[] = {"log", "nolog", "count"};
                return fmt::format("expect {} [{}] {}", k[static_cast<int>(e.kind)], e.text,
                                   e.count);
            },
            [](const ExpectScene& e) { return fmt::format("expect scene [{}]", e.name); },
            [](const ExpectVisible& e) {
                return fmt::format("expect visible [{}] {}", e.object, e.visible);
            },
            [](const ExpectNear& e) {
                return fmt::format("expect near [{}] [{}]", e.object, e.other);
            },
            [](const ExpectPicture& e) {
                return fmt::format("expect picture [{}] [{}]", e.object, e.picture);
            },
            [](const ExpectSound& e) {
                // A line without a number shows as -1, which keeps `expect sound KnifeCut`
                // distinct from `expect sound KnifeCut 0`.
                return fmt::format("expect sound [{}] {}", e.clip, e.count);
            },
            [](const ExpectActive& e) {
                return fmt::format("expect active [{}] {}", e.object, e.active);
            },
            [](const KeyValue& kv) {
                return fmt::format("{} {} [{}] [{}]", kv.set ? "set" : "expect",
                                   kv.of == KeyValue::Of::Pref ? "pref" : "state", kv.key,
                                   kv.value);
            },
            [](const Screenshot& s) { return fmt::format("screenshot [{}]", s.file); },
            [](const IfActive& i) {
                // The doubled braces print as literal ones around the inner command, which Show
                // draws by calling itself. `if active Popup tap Popup/Close` becomes if active
                // [Popup] {tap [Popup/Close]}.
                return fmt::format("if active [{}] {{{}}}", i.object, Show(*i.then));
            },
            [](const Repeat& r) { return fmt::format("repeat {} {{{}}}", r.count, Show(*r.body)); },
            [](const Echo& e) { return fmt::format("echo [{}]", e.text); },
            [](const AdClose&) { return std::string("ad close"); },
            [](const AdTap&) { return std::string("ad tap"); },
            [](const AdWatch&) { return std::string("ad watch"); },
            [](const Include& i) { return fmt::format("include [{}]", i.file); },
        },
        c.action);
}

struct GoodLine {
    const char* line;
    // The exact string Show gives for the parsed line, defaults included.
    const char* parsed;
};

TEST(ScenarioParse, GoodLinesGiveTheirFields) {
    // Optional parts show their defaults here: 15 seconds for within, 20 for steps. Two rows sit
    // right on the limit of 216000 frames a line: `wait 3600` at 60 frames a second, and `repeat
    // 3600 frames 60`, which is 3600 × 60. The matching rows just past the limit are in the table
    // of bad lines.
    const GoodLine cases[] = {
        {"wait 1.5", "wait 1.5"},
        {"wait 0", "wait 0"},
        {"frames 120", "frames 120"},
        {"frames 0", "frames 0"},
        {"until scene Menu", "until scene [Menu] within 15"},
        {"until scene Menu within 2.5", "until scene [Menu] within 2.5"},
        {"until log \"Level 1 done\" within 3", "until log [Level 1 done] within 3"},
        {"until log \"\"", "until log [] within 15"},
        {"until active Canvas/Tools/Tool-0", "until active [Canvas/Tools/Tool-0] within 15"},
        {"until near HintHand Items/0 within 2", "until near [HintHand] [Items/0] within 2"},
        {"tap cut-0", "tap [cut-0]"},
        {"tap \"Play Button\"", "tap [Play Button]"},
        {"tap at Patient-1", "tap at [Patient-1]"},
        {"tap \"at\"", "tap [at]"},
        {"press Tool-0", "press [Tool-0]"},
        {"release", "release"},
        {"drag Tool-0 to Wound", "drag [Tool-0] to [Wound] steps 20"},
        {"drag A to 1.5,-2 to B steps 30", "drag [A] to (1.5,-2) to [B] steps 30"},
        {"drag A to \"1,2\" to \"to\"", "drag [A] to [1,2] to [to] steps 20"},
        {"drag at A to B steps 3", "drag at [A] to [B] steps 3"},
        {"drag \"at\" to B", "drag [at] to [B] steps 20"},
        {"key back", "key back"},
        {"expect log \"Start Check: 000\"", "expect log [Start Check: 000] 0"},
        {"expect nolog Finished", "expect nolog [Finished] 0"},
        {"expect count \"ClickCheck\" 3", "expect count [ClickCheck] 3"},
        {"expect scene Surgery", "expect scene [Surgery]"},
        {"expect active Canvas/Done true", "expect active [Canvas/Done] true"},
        {"expect active Done false", "expect active [Done] false"},
        {"expect visible Popup true", "expect visible [Popup] true"},
        {"expect visible \"Canvas/Pop up\" false", "expect visible [Canvas/Pop up] false"},
        {"expect near HintHand \"Canvas/Pop up\"", "expect near [HintHand] [Canvas/Pop up]"},
        {"expect picture Model/Hat du-hat-1", "expect picture [Model/Hat] [du-hat-1]"},
        {"expect picture Model/Hat \"\"", "expect picture [Model/Hat] []"},
        {"expect sound KnifeCut", "expect sound [KnifeCut] -1"},
        {"expect sound KnifeCut 0", "expect sound [KnifeCut] 0"},
        {"expect sound KnifeCut 2", "expect sound [KnifeCut] 2"},
        {"expect pref Money 87", "expect pref [Money] [87]"},
        {"set pref Level \"\"", "set pref [Level] []"},
        {"expect state curCharId 2", "expect state [curCharId] [2]"},
        {"set state stichCut \"a b\"", "set state [stichCut] [a b]"},
        {"screenshot out/menu.png", "screenshot [out/menu.png]"},
        {"echo \"hello, nurse\"", "echo [hello, nurse]"},
        {"ad close", "ad close"},
        {"ad tap", "ad tap"},
        {"ad watch", "ad watch"},
        {"if active Popup tap Popup/Close", "if active [Popup] {tap [Popup/Close]}"},
        {"repeat 12 tap cut-0", "repeat 12 {tap [cut-0]}"},
        {"repeat 0 wait 1", "repeat 0 {wait 1}"},
        {"wait 3600", "wait 3600"},
        {"repeat 3600 frames 60", "repeat 3600 {frames 60}"},
        {"repeat 2 if active Ad repeat 3 ad close",
         "repeat 2 {if active [Ad] {repeat 3 {ad close}}}"},
        {"if active X drag X to 0,0 steps 1", "if active [X] {drag [X] to (0,0) steps 1}"},
        {"include shared/opening.inc", "include [shared/opening.inc]"},
    };
    for (const auto& c : cases) {
        // Adds the script line to a failure message, since each row fails at the same place in the
        // source.
        SCOPED_TRACE(c.line);
        // The 7 is arbitrary; it only has to come back in the command's line, which shows that the
        // parser stores the number it is given.
        LineResult r = ParseLine(c.line, 7);
        const Command* cmd = std::get_if<Command>(&r);
        // Stops the test before the null pointer is used below, and prints the parser's own reason
        // for refusing the line.
        ASSERT_NE(cmd, nullptr) << std::get<ParseError>(r).reason;
        EXPECT_EQ(cmd->line, 7);
        EXPECT_EQ(Show(*cmd), c.parsed);
    }
}

// A command inside repeat or if must carry the line number too, at each depth, and not just the
// outermost one.
TEST(ScenarioParse, NestedCommandsKeepTheirLine) {
    auto r = ParseLine("repeat 2 if active A tap A", 4);
    // These references point into r, which therefore has to stay alive until the last check.
    const auto& outer = std::get<Command>(r);
    const auto& inner = *std::get<Repeat>(outer.action).body;
    EXPECT_EQ(inner.line, 4);
    EXPECT_EQ(std::get<IfActive>(inner.action).then->line, 4);
}

TEST(ScenarioParse, QuotesEscapesAndComments) {
    // Each row passes through two layers of escaping: C++ first, then the script's quotes. The
    // first row is echo "say \"hi\"" as the parser sees it. In quotes a hash is plain text, while
    // outside them it starts a comment even when it touches the word before it. Tabs and a
    // trailing carriage return count as blanks.
    const GoodLine cases[] = {
        {"echo \"say \\\"hi\\\"\"", "echo [say \"hi\"]"},
        {"echo \"back\\\\slash\"", "echo [back\\slash]"},
        {"echo \"# not a comment\"", "echo [# not a comment]"},
        {"tap Button # press the button", "tap [Button]"},
        {"tap Button#comment", "tap [Button]"},
        {"echo \"x\"# comment", "echo [x]"},
        {"  \ttap   A  \r", "tap [A]"},
        {"echo \"h\xC3\xA9llo \xE2\x9C\x82\"", "echo [h\xC3\xA9llo \xE2\x9C\x82]"},
        {"tap \"\\\"quoted\\\" name\"", "tap [\"quoted\" name]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LineResult r = ParseLine(c.line, 1);
        // A line can also give no command and no error, so the message looks at which alternative
        // is held before it reads a reason.
        ASSERT_TRUE(std::holds_alternative<Command>(r))
            << (std::holds_alternative<ParseError>(r) ? std::get<ParseError>(r).reason
                                                      : "no command");
        EXPECT_EQ(Show(std::get<Command>(r)), c.parsed);
    }
    // Blank and comment lines give std::monostate, which is neither a command nor an error. The
    // lone carriage return is what an empty line of a file with Windows line ends leaves behind.
    for (const char* blank : {"", "   ", "# only a comment", "   # indented comment", "\r"}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(ParseLine(blank, 1))) << blank;
    }
}

struct BadLine {
    const char* line;
    // Compared in full, so changing the wording of an error in the parser means changing it here
    // as well.
    const char* reason;
};

// Each message names the word or form that came before the trouble and, where there is one, the
// text found instead. The order of the parser's checks shows too: 1e999 does not fit the number
// type and is out of range, while 1e12 fits and fails on the limit of an hour.
TEST(ScenarioParse, BadLinesGiveClearReasons) {
    // The frame limit applies to the product of nested repeats: `repeat 100 repeat 100 wait 60` is
    // 100 × 100 × 60 seconds × 60 frames = 36000000. A drag counts by its steps, so two of 200000
    // make 400000. Nine nested repeats go past the depth of 8. Bytes in the UTF-8 errors count
    // from 1: in `echo "caf` the quote is byte 6, so the bad byte after the f is byte 10.
    const BadLine cases[] = {
        {"tapp A", "unknown command 'tapp'"},
        {"\"tap\" A", "unknown command 'tap'"},
        {"wait x", "expected a number of seconds after 'wait', got 'x'"},
        {"wait", "missing number of seconds after 'wait'"},
        {"wait -1", "the number of seconds after 'wait' must not be negative, got '-1'"},
        {"wait inf", "expected a number of seconds after 'wait', got 'inf'"},
        {"wait nan", "expected a number of seconds after 'wait', got 'nan'"},
        {"wait 1s", "expected a number of seconds after 'wait', got '1s'"},
        {"wait 1e999", "number '1e999' is out of range"},
        {"wait 1e12",
         "the number of seconds after 'wait' must be at most 3600 (an hour of game time), got "
         "'1e12'"},
        {"until scene Menu within 1e10",
         "the number of seconds after 'within' must be at most 3600 (an hour of game time), got "
         "'1e10'"},
        {"frames 216001",
         "this line would run 216001 frames; one line may run at most 216000 (an hour of game "
         "time)"},
        {"repeat 1000000000 frames 1",
         "this line would run 1000000000 frames; one line may run at most 216000 (an hour of "
         "game time)"},
        {"repeat 100 repeat 100 wait 60",
         "this line would run 36000000 frames; one line may run at most 216000 (an hour of game "
         "time)"},
        {"repeat 2 drag A to B steps 200000",
         "this line would run 400000 frames; one line may run at most 216000 (an hour of game "
         "time)"},
        {"wait 1 2", "unexpected '2' after 'wait SECONDS'"},
        {"frames -3", "the number of frames after 'frames' must be at least 0, got '-3'"},
        {"frames 1.5", "expected a whole number of frames after 'frames', got '1.5'"},
        {"frames 99999999999", "number '99999999999' is out of range"},
        {"tap", "missing object after 'tap'"},
        {"tap \"\"", "empty object after 'tap'"},
        {"tap A B", "unexpected 'B' after 'tap OBJECT'"},
        {"tap at", "missing object after 'tap at'"},
        {"echo \"open", "unterminated quote"},
        {"echo \"ends in backslash\\", "unterminated quote"},
        {"echo \"bad \\n escape\"", "unknown escape '\\n' in quotes (only \\\" and \\\\)"},
        {"echo \"a\"b", "expected a space after the closing quote of \"a\""},
        {"tap ab\"c\"", "stray quote in 'ab\"': quote the whole text"},
        {"until", "missing 'scene', 'log', 'active' or 'near' after 'until'"},
        {"until time 3", "expected 'scene', 'log', 'active' or 'near' after 'until', got 'time'"},
        {"until near A", "missing object after 'until near OBJECT'"},
        {"until near A B in 2", "unexpected 'in' after 'until near OBJECT OTHER [within S]'"},
        {"until scene Menu within", "missing number of seconds after 'within'"},
        {"until scene Menu within -2",
         "the number of seconds after 'within' must not be negative, got '-2'"},
        {"until scene Menu in 3", "unexpected 'in' after 'until scene NAME [within S]'"},
        {"until active", "missing object after 'until active'"},
        {"drag A", "missing 'to TARGET' after 'drag OBJECT'"},
        {"drag A B", "expected 'to' after 'drag OBJECT', got 'B'"},
        {"drag at A", "missing 'to TARGET' after 'drag at OBJECT'"},
        {"drag at", "missing object after 'drag at'"},
        {"drag A to", "missing target after 'to'"},
        {"drag A to 1,x", "expected a world point X,Y after 'to', got '1,x'"},
        {"drag A to 1,2,3", "expected a world point X,Y after 'to', got '1,2,3'"},
        {"drag A to B steps 0", "the number of steps after 'steps' must be at least 1, got '0'"},
        {"drag A to B steps", "missing number of steps after 'steps'"},
        {"drag A to B fast",
         "unexpected 'fast' after 'drag OBJECT to TARGET [to TARGET ...] [steps N]'"},
        {"key home", "expected 'back' after 'key', got 'home'"},
        {"expect",
         "missing 'log', 'nolog', 'count', 'scene', 'active', 'visible', 'near', 'picture', "
         "'sound', 'pref' or 'state' after 'expect'"},
        {"expect logs x",
         "expected 'log', 'nolog', 'count', 'scene', 'active', 'visible', 'near', 'picture', "
         "'sound', 'pref' or 'state' after 'expect', got 'logs'"},
        {"expect picture A", "missing picture name after 'expect picture OBJECT'"},
        {"expect near A", "missing object after 'expect near OBJECT'"},
        {"expect near A B C", "unexpected 'C' after 'expect near OBJECT OTHER'"},
        {"expect log", "missing log text after 'expect log'"},
        {"expect count \"x\"", "missing count after 'expect count \"TEXT\"'"},
        {"expect count x -1",
         "the count after 'expect count \"TEXT\"' must be at least 0, got '-1'"},
        {"expect visible A maybe",
         "expected 'true' or 'false' after 'expect visible OBJECT', got 'maybe'"},
        {"expect sound", "missing clip name after 'expect sound'"},
        {"expect sound Cut -1", "the count after 'expect sound CLIP' must be at least 0, got '-1'"},
        {"expect sound Cut 2 3", "unexpected '3' after 'expect sound CLIP [N]'"},
        {"expect active A yes",
         "expected 'true' or 'false' after 'expect active OBJECT', got 'yes'"},
        {"expect active A \"true\"",
         "expected 'true' or 'false' after 'expect active OBJECT', got 'true'"},
        {"expect pref Money", "missing value after 'expect pref KEY'"},
        {"set state", "missing name after 'set state'"},
        {"set pref a 1 2", "unexpected '2' after 'set pref KEY VALUE'"},
        {"set level 3", "expected 'pref' or 'state' after 'set', got 'level'"},
        {"screenshot", "missing file name after 'screenshot'"},
        {"if visible A tap A", "expected 'active' after 'if', got 'visible'"},
        {"if active A", "missing command after 'if active OBJECT'"},
        {"if active A jump", "unknown command 'jump'"},
        {"repeat 3", "missing command after 'repeat N'"},
        {"repeat -1 tap A", "the number of repeats after 'repeat' must be at least 0, got '-1'"},
        {"repeat 2 tap A B", "unexpected 'B' after 'tap OBJECT'"},
        {"repeat 1 repeat 1 repeat 1 repeat 1 repeat 1 repeat 1 repeat 1 repeat 1 repeat 1 release",
         "commands nested more than 8 deep"},
        {"ad open", "expected 'close', 'tap' or 'watch' after 'ad', got 'open'"},
        {"ad close now", "unexpected 'now' after 'ad close'"},
        {"include", "missing file name after 'include'"},
        {"include a.inc b.inc", "unexpected 'b.inc' after 'include FILE'"},
        {"repeat 2 include a.inc", "'include' stands alone on its line"},
        {"echo \"caf\xE9\"", "not valid UTF-8 at byte 10 of the line"},
        {"echo \xC0\xAF", "not valid UTF-8 at byte 6 of the line"},
        {"echo \xED\xA0\x80", "not valid UTF-8 at byte 6 of the line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LineResult r = ParseLine(c.line, 12);
        const ParseError* e = std::get_if<ParseError>(&r);
        // A row that parses, or that counts as blank, also ends up here as a null pointer, so it
        // cannot pass as an error.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->line, 12);
        EXPECT_EQ(e->reason, c.reason);
    }
}

TEST(ScenarioParse, ScriptGivesAllCommandsInOrder) {
    // Mixes what an editor may leave in a file: a byte order mark, both kinds of line end, an
    // indented comment and a last line without a newline. The mark must not keep the first line
    // from being read as a comment.
    const std::string text =
        "\xEF\xBB\xBF# menu smoke test\r\n"
        "until scene Menu\r\n"
        "\n"
        "   # wait for the door\n"
        "wait 0.5\n"
        "repeat 2 tap \"Play # 1\"  # twice\n"
        "expect count Finished 1";  // no newline at the end
    auto r = ParseScript(text);
    const auto* cmds = std::get_if<std::vector<Command>>(&r);
    ASSERT_NE(cmds, nullptr) << std::get<ParseError>(r).reason;
    // Has to stop the test on a wrong size, because the loop below indexes four entries.
    ASSERT_EQ(cmds->size(), 4u);
    const std::pair<int, std::string> expected[] = {{2, "until scene [Menu] within 15"},
                                                    {5, "wait 0.5"},
                                                    {6, "repeat 2 {tap [Play # 1]}"},
                                                    {7, "expect count [Finished] 1"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*cmds)[i].line, expected[i].first);
        EXPECT_EQ(Show((*cmds)[i]), expected[i].second);
    }
}

TEST(ScenarioParse, ScriptStopsAtTheFirstBadLine) {
    auto r = ParseScript("wait 1\n\n# fine so far\ntapp A\nframes -1\n");
    const auto* e = std::get_if<ParseError>(&r);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->line, 4);
    EXPECT_EQ(e->reason, "unknown command 'tapp'");
}

TEST(ScenarioParse, EmptyScriptHasNoCommands) {
    // A text with nothing to run is a valid script with an empty list, not an error.
    for (const char* text : {"", "\n\n", "# nothing\n"}) {
        auto r = ParseScript(text);
        ASSERT_TRUE(std::holds_alternative<std::vector<Command>>(r)) << text;
        EXPECT_TRUE(std::get<std::vector<Command>>(r).empty());
    }
}

// A folder of scenario files written for one test, removed after it.
class ScenarioFiles : public ::testing::Test {
  protected:
    // Clears what an interrupted earlier run may have left. The folder is named after the running
    // test, so tests of this fixture do not see each other's files, and it is created only by the
    // first Write.
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Takes a name relative to dir, which may contain folders, and returns the full path for
    // ParseFile.
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // std::ofstream does not create folders, so `parts/opening.inc` needs its parent made
        // first.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before the path is returned.
        std::ofstream(path) << text;
        return path.string();
    }
    std::filesystem::path dir;
};

// What each command of a parsed file is, with the file and line it came from ("" for the
// scenario's own lines).
std::vector<std::string> Where(const ScriptResult& r) {
    std::vector<std::string> out;
    if (auto* e = std::get_if<ParseError>(&r)) {
        // An error replaces the whole list with one entry. It keeps the full path of its file,
        // unlike the commands below, so the expectations can tell folders apart.
        out.push_back("error " + e->file + ":" + std::to_string(e->line) + ": " + e->reason);
        return out;
    }
    for (const Command& c : std::get<std::vector<Command>>(r)) {
        // Cut to the bare file name, so the expectations do not depend on the temporary folder. An
        // empty file stays empty, and a line of the scenario itself reads ":1 wait 1".
        const auto file = std::filesystem::path(c.file).filename().string();
        out.push_back(file + ":" + std::to_string(c.line) + " " + Show(c));
    }
    return out;
}

TEST_F(ScenarioFiles, IncludedCommandsTakeTheLinesPlaceAndKeepTheirFileAndLine) {
    const std::string main = Write("main.scn",
                                   "wait 1\n"
                                   "include parts/opening.inc\n"
                                   "tap Done\n"
                                   "include parts/opening.inc\n");
    // An include is looked up from the folder of the file that names it: `../close.inc` inside
    // parts leads to the close.inc beside main.scn.
    Write("parts/opening.inc",
          "# shared\n"
          "tap PlayBtn\n"
          "include ../close.inc\n"
          "wait 2\n");
    Write("close.inc", "key back\n");
    EXPECT_EQ(Where(ParseFile(main)),
              (std::vector<std::string>{":1 wait 1", "opening.inc:2 tap [PlayBtn]",
                                        "close.inc:1 key back", "opening.inc:4 wait 2",
                                        ":3 tap [Done]", "opening.inc:2 tap [PlayBtn]",
                                        "close.inc:1 key back", "opening.inc:4 wait 2"}));
}

TEST_F(ScenarioFiles, BadIncludesAreRefusedAtTheLineThatNamesThem) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // main.scn is the scenario
        std::string error;                         // file (from dir) : line : reason
    };
    // DIR stands for the test's folder. A file that cannot be opened, or that closes a circle, is
    // reported at the include line naming it, but a bad line within an included file at its own
    // place. The circle is told from the file where it begins: main.scn leads into a.inc but is
    // not part of the loop, so the message starts at a.inc.
    const Case cases[] = {
        {"missing file",
         {{"main.scn", "wait 1\ninclude nowhere.inc\n"}},
         "error :2: cannot open the included file 'DIR/nowhere.inc'"},
        {"a file including itself",
         {{"main.scn", "include main.scn\n"}},
         "error :1: 'include main.scn' goes round in a circle: main.scn includes main.scn"},
        {"a circle through two files",
         {{"main.scn", "include a.inc\n"},
          {"a.inc", "wait 1\ninclude sub/b.inc\n"},
          {"sub/b.inc", "\ninclude ../a.inc\n"}},
         "error DIR/sub/b.inc:2: 'include ../a.inc' goes round in a circle: a.inc includes b.inc "
         "includes a.inc"},
        {"a bad line in an included file",
         {{"main.scn", "wait 1\ninclude a.inc\n"}, {"a.inc", "wait 1\n\ntapp A\n"}},
         "error DIR/a.inc:3: unknown command 'tapp'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture clears the folder only once per test, so each case must drop the files of
        // the one before it.
        std::filesystem::remove_all(dir);
        for (const auto& [name, text] : c.files) Write(name, text);
        std::string want = c.error;
        // The real folder is known only at run time, and a message may name it more than once, so
        // this repeats until no DIR is left.
        for (auto at = want.find("DIR"); at != std::string::npos; at = want.find("DIR"))
            want.replace(at, 3, dir.string());
        EXPECT_EQ(Where(ParseFile((dir / "main.scn").string())), std::vector<std::string>{want});
    }
    // A text on its own has no folder to find a file in.
    auto r = ParseScript("wait 1\ninclude a.inc\n");
    ASSERT_TRUE(std::holds_alternative<ParseError>(r));
    EXPECT_EQ(std::get<ParseError>(r).line, 2);
    EXPECT_EQ(std::get<ParseError>(r).reason,
              "'include' needs a scenario file to find its file from");
    EXPECT_EQ(Where(ParseFile((dir / "none.scn").string())),
              std::vector<std::string>{"error :0: cannot open the scenario file"});
}

}  // namespace
}  // namespace sw::scenario

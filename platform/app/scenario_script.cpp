/*
 * Turns scenario text into a flat list of commands, or into the first error with its line.
 * ParseLine checks a line's bytes, splits it into tokens, lets a Reader consume them by recursive
 * descent and then bounds the frames the result may run. Helpers below it report trouble by
 * throwing Fail, which ParseLine catches and returns as a value. ParseText walks the lines and
 * hands each include to a callback: the one from ParseScript refuses, while the one from
 * ParseFileInto reads the file and recurses, appending to the same vector so that included
 * commands land in place.
 */
#include "platform/app/scenario_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include <fmt/format.h>

namespace sw::scenario {

namespace {

// `if` and `repeat` nest; a bound keeps a silly line from exhausting the stack.
constexpr int kMaxNesting = 8;
// One line may run at most an hour of game time, so a typo such as `wait 1e12` or
// `repeat 1000000000 frames 1` is an error instead of a run that never ends.
constexpr double kFramesPerSecond = 60;
// Used twice: Seconds holds each single number to it, and ParseLine holds the whole line to the
// same time in frames, 3600 * 60 = 216000.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxFramesPerLine = kMaxSeconds * kFramesPerSecond;

// The most frames a command can run: the waits, the legs of a drag and the repeats; any
// other command counts as one.
double MostFrames(const Command& c);

// Gives the worst case for each action, not what a run will take: an `until` may end sooner and an
// `if` may skip its command. The sums are done in double because a product of nested repeats can
// exceed an int.
struct FramesOf {
    double operator()(const Wait& w) const { return w.seconds * kFramesPerSecond; }
    double operator()(const Frames& f) const { return f.count; }
    double operator()(const Until& u) const { return u.within * kFramesPerSecond; }
    double operator()(const Drag& d) const {
        // One pointer move per step and leg: `drag A to B to C` with the default 20 steps counts
        // 20 * 2 = 40.
        return static_cast<double>(d.steps) * static_cast<double>(d.targets.size());
    }
    // Multiplies through nesting, as MostFrames visits the body in turn: `repeat 10 repeat 10 wait
    // 1` is 10 * 10 * 60 = 6000.
    double operator()(const Repeat& r) const { return r.count * MostFrames(*r.body); }
    double operator()(const IfActive& a) const { return MostFrames(*a.then); }
    // Overload resolution prefers the exact overloads above, so an action type without one of its
    // own lands here and counts as a single frame.
    double operator()(const auto&) const { return 1; }
};

double MostFrames(const Command& c) {
    // The floor of 1 keeps commands that take no time from cancelling a repeat: `repeat 1000000000
    // wait 0` counts as a billion frames and is refused, where a plain product would be 0.
    return std::max(1.0, std::visit(FramesOf{}, c.action));
}

// Thrown inside this file only and turned into a ParseError at the line's boundary.
struct Fail {
    std::string reason;
};

// The text has its quotes and escapes already resolved. An empty text can come only from `""`,
// since an unquoted word has at least one character.
struct Token {
    std::string text;
    bool quoted;  // quoted words are never keywords
};

// The carriage return counts as space because ParseText splits at the line feed alone; without it,
// the last word of each line in a file with Windows line ends would carry a stray character.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Returns the offset of the first byte that is not part of a well-formed UTF-8 sequence.
std::optional<std::size_t> BadUtf8(std::string_view s) {
    // Here `i` stays on the first byte of the sequence being checked, so a fault in a later byte
    // is still reported at the sequence's start.
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The leading bits give the sequence length: 0xC3 >> 5 is 0x6, so two bytes. A
        // continuation byte in this place, or 0xF8 and above, gives 0.
        int len = b < 0x80           ? 1
                  : (b >> 5) == 0x6  ? 2
                  : (b >> 4) == 0xE  ? 3
                  : (b >> 3) == 0x1E ? 4
                                     : 0;
        // Must come before the loop below, which reads up to `len` bytes without looking at the
        // end again.
        if (len == 0 || i + len > s.size()) return i;
        // Keeps the payload bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2,
        // 3 and 4. For C3 A9 this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 0x2) return i;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Smallest code point that needs each length, indexed by `len`. It refuses overlong forms:
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach. Surrogate halves and
        // values above 0x10FFFF are refused with them.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += static_cast<std::size_t>(len);
    }
    return std::nullopt;
}

// Splits a line into words and quoted texts; `#` outside quotes ends the line.
std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsSpace(line[i])) {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            std::string text;
            // Starts past the opening quote. After a valid escape `i` stands on the escaped
            // character, which the append below takes like any other, so `\"` adds a quote without
            // ending the text.
            for (++i;; ++i) {
                if (i >= line.size()) throw Fail{"unterminated quote"};
                if (line[i] == '"') break;
                if (line[i] == '\\') {
                    if (++i >= line.size()) throw Fail{"unterminated quote"};
                    if (line[i] != '"' && line[i] != '\\')
                        throw Fail{fmt::format(
                            "unknown escape '\\{}' in quotes (only \\\" and \\\\)", line[i])};
                }
                text += line[i];
            }
            ++i;
            // Refuses `"a"b`, which would otherwise split silently into two tokens. A comment may
            // follow directly, as in `"a"#note`.
            if (i < line.size() && !IsSpace(line[i]) && line[i] != '#')
                throw Fail{fmt::format("expected a space after the closing quote of \"{}\"", text)};
            out.push_back({std::move(text), true});
        } else {
            std::size_t start = i;
            // A `#` ends a word even without a space before it: `tap cut#1` reads as `tap cut`. A
            // name that contains `#` has to be quoted.
            while (i < line.size() && !IsSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"')
                    throw Fail{fmt::format("stray quote in '{}': quote the whole text",
                                           line.substr(start, i - start + 1))};
                ++i;
            }
            out.push_back({std::string(line.substr(start, i - start)), false});
        }
    }
    return out;
}

// std::from_chars, with floating point read by strtod where the standard library has no
// floating from_chars (the web toolchain's); the same text is taken or refused either way.
template <typename T>
std::from_chars_result ReadNumber(const char* first, const char* last, T& v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, v);
#else
    if constexpr (!std::is_floating_point_v<T>) {
        return std::from_chars(first, last, v);
    } else {
        const std::string text(first, last);
        // strtod skips leading space and takes a plus sign and hexadecimal, all of which
        // from_chars refuses in its default format. Turning such text away first keeps `+5` and
        // `0x10` errors on both paths.
        const bool plain =
            !text.empty() && text.find_first_of(" \t\n\r\f\v+xXpP") == std::string::npos;
        if (!plain) return {first, std::errc::invalid_argument};
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old ERANGE
        // would otherwise be taken for this number's.
        errno = 0;
        const double d = std::strtod(text.c_str(), &end);
        // Carries the stop position from the local copy back into the caller's buffer, because
        // Number compares it with the end of its own text.
        const char* stop = first + (end - text.c_str());
        if (stop == first) return {first, std::errc::invalid_argument};
        // The second test matters when T is float: 1e39 fits a double, so strtod reports nothing,
        // yet it is beyond the largest float. A typed `inf` passes here and is left to the
        // callers' isfinite checks.
        if (errno == ERANGE || (std::isfinite(d) && std::fabs(d) > std::numeric_limits<T>::max()))
            return {stop, std::errc::result_out_of_range};
        v = static_cast<T>(d);
        return {stop, std::errc()};
    }
#endif
}

// Joins the words for a message: three of them become 'a', 'b' or 'c', with " or " before the last
// and commas before the others.
std::string Alternatives(std::initializer_list<std::string_view> words) {
    std::string out;
    std::size_t i = 0;
    for (auto w : words) {
        if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
        out += fmt::format("'{}'", w);
        ++i;
    }
    return out;
}

// Reads the tokens of one line left to right; every method names what it wanted on failure.
class Reader {
  public:
    // Serves one line. Parsing moves `pos_` forward and does not go back, so a choice has to be
    // settled by looking at the next token before taking it.
    Reader(std::vector<Token> tokens, int line) : tokens_(std::move(tokens)), line_(line) {}

    Command ParseCommand(int depth) {
        // ParseLine starts at depth 0 and each `if` or `repeat` adds one, so eight of them may
        // wrap a command; the body of a ninth would be at depth 9 and fails.
        if (depth > kMaxNesting)
            throw Fail{fmt::format("commands nested more than {} deep", kMaxNesting)};
        return Command{line_, ParseAction(depth)};
    }

  private:
    Action ParseAction(int depth) {
        // A token is certain to be here: ParseLine drops empty lines and Nested checks before it
        // recurses. That is why the empty second argument does not show up in a message.
        const Token& verb = Next("command", "");
        // A quoted verb becomes an empty view, which matches no keyword, so `"tap" x` falls
        // through to the unknown command error with its own text.
        std::string_view v = verb.quoted ? std::string_view() : std::string_view(verb.text);
        if (v == "wait") return Done(Wait{Seconds("wait")}, "wait SECONDS");
        if (v == "frames") return Done(Frames{Count("number of frames", "frames", 0)}, "frames N");
        if (v == "until") return ParseUntil();
        if (v == "tap") {
            // The keyword wins over a name: `tap at` asks for an object after it, while `tap "at"`
            // taps the object called at.
            if (Accept("at")) return Done(Tap{Object("tap at"), true}, "tap at OBJECT");
            return Done(Tap{Object("tap"), false}, "tap OBJECT");
        }
        if (v == "press") return Done(Press{Object("press")}, "press OBJECT");
        if (v == "release") return Done(Release{}, "release");
        if (v == "drag") return ParseDrag();
        if (v == "key") {
            // The result is dropped; the call is made to consume the word and to throw unless it
            // is `back`.
            Choose("key", {"back"});
            return Done(KeyBack{}, "key back");
        }
        if (v == "expect") return ParseExpect();
        if (v == "set") {
            auto of = Choose("set", {"pref", "state"}) == "pref" ? KeyValue::Of::Pref
                                                                 : KeyValue::Of::State;
            return ParseKeyValue(of, true);
        }
        if (v == "screenshot")
            return Done(Screenshot{NonEmpty("file name", "screenshot")}, "screenshot FILE");
        if (v == "if") {
            Choose("if", {"active"});
            IfActive a{Object("if active"), nullptr};
            // No Done here or for `repeat`: the nested command takes the rest of the line, and its
            // own Done refuses leftovers.
            a.then = Nested(depth, "if active OBJECT");
            return a;
        }
        if (v == "repeat") {
            Repeat r{Count("number of repeats", "repeat", 0), nullptr};
            r.body = Nested(depth, "repeat N");
            return r;
        }
        // Next instead of NonEmpty, so `echo ""` is accepted.
        if (v == "echo") return Done(Echo{Next("text", "echo").text}, "echo \"TEXT\"");
        if (v == "include") {
            // ParseText looks for an Include just in a line's outermost action, so one inside `if`
            // or `repeat` would not be expanded and would reach the command list as it stands.
            if (depth > 0) throw Fail{"'include' stands alone on its line"};
            return Done(Include{NonEmpty("file name", "include")}, "include FILE");
        }
        if (v == "ad") {
            std::string_view what = Choose("ad", {"close", "tap", "watch"});
            if (what == "tap") return Done(AdTap{}, "ad tap");
            if (what == "watch") return Done(AdWatch{}, "ad watch");
            return Done(AdClose{}, "ad close");
        }
        throw Fail{fmt::format("unknown command '{}'", verb.text)};
    }

    Action ParseUntil() {
        std::string_view kind = Choose("until", {"scene", "log", "active", "near"});
        // Starts as a scene condition with the 15 second limit; the branches below overwrite what
        // differs. Only the log text may be empty.
        Until u{Until::Kind::Scene, "", 15.0, ""};
        if (kind == "scene") {
            u.subject = NonEmpty("scene name", "until scene");
        } else if (kind == "log") {
            u.kind = Until::Kind::Log;
            u.subject = Next("log text", "until log").text;
        } else if (kind == "active") {
            u.kind = Until::Kind::Active;
            u.subject = Object("until active");
        } else {
            u.kind = Until::Kind::Near;
            u.subject = Object("until near");
            u.other = Object("until near OBJECT");
        }
        if (Accept("within")) u.within = Seconds("within");
        // Serves the error text alone, so that leftover words are reported against the form for
        // this kind.
        const char* arg = kind == "log"      ? "\"TEXT\""
                          : kind == "active" ? "OBJECT"
                          : kind == "near"   ? "OBJECT OTHER"
                                             : "NAME";
        return Done(u, fmt::format("until {} {} [within S]", kind, arg));
    }

    Action ParseDrag() {
        const bool at = Accept("at");
        const std::string form = at ? "drag at OBJECT" : "drag OBJECT";
        Drag d{Object(at ? "drag at" : "drag"), {}, 20, at};
        if (!Accept("to")) {
            // Separates a line that ends too early from one with a wrong word, since there is no
            // token to quote in the first case.
            if (pos_ >= tokens_.size())
                throw Fail{fmt::format("missing 'to TARGET' after '{}'", form)};
            throw Fail{fmt::format("expected 'to' after '{}', got '{}'", form, tokens_[pos_].text)};
        }
        // The first `to` was taken above, so the body runs at least once and `targets` is not
        // empty. Each further `to` adds a leg: `drag A to B to 1.5,-2` gives an object and a
        // point.
        do d.targets.push_back(ParseTarget());
        while (Accept("to"));
        if (Accept("steps")) d.steps = Count("number of steps", "steps", 1);
        return Done(d, form + " to TARGET [to TARGET ...] [steps N]");
    }

    // "X,Y" unquoted is a world point; anything else names an object.
    Target ParseTarget() {
        const Token& t = Next("target", "to");
        // An unquoted comma commits to a point: `1.5,-2` gives {1.5, -2}, while `a,b` is an error
        // and not a name. `1,2,3` fails too, as its second half `2,3` is no whole number text.
        // Quote a name that contains a comma.
        auto comma = t.text.find(',');
        if (t.quoted || comma == std::string::npos) {
            if (t.text.empty()) throw Fail{"empty target after 'to'"};
            return t.text;
        }
        auto x = Number<float>(std::string_view(t.text).substr(0, comma));
        auto y = Number<float>(std::string_view(t.text).substr(comma + 1));
        // The number reader accepts `inf` and `nan`, which are no usable place, hence the isfinite
        // checks.
        if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
            throw Fail{fmt::format("expected a world point X,Y after 'to', got '{}'", t.text)};
        return Point{*x, *y};
    }

    Action ParseExpect() {
        std::string_view what = Choose("expect", {"log", "nolog", "count", "scene", "active",
                                                  "visible", "near", "picture", "sound", "pref",
                                                  "state"});
        if (what == "log" || what == "nolog") {
            ExpectLog e{what == "log" ? ExpectLog::Kind::Written : ExpectLog::Kind::NotWritten,
                        Next("log text", fmt::format("expect {}", what)).text, 0};
            return Done(e, fmt::format("expect {} \"TEXT\"", what));
        }
        if (what == "count") {
            ExpectLog e{ExpectLog::Kind::Count, Next("log text", "expect count").text, 0};
            // Read in a separate step after the text, so the tokens are taken in the order they
            // stand. A minimum of 0 allows checking that a text was not logged.
            e.count = Count("count", "expect count \"TEXT\"", 0);
            return Done(e, "expect count \"TEXT\" N");
        }
        if (what == "scene")
            return Done(ExpectScene{NonEmpty("scene name", "expect scene")}, "expect scene NAME");
        if (what == "active") {
            ExpectActive e{Object("expect active"), false};
            e.active = Choose("expect active OBJECT", {"true", "false"}) == "true";
            return Done(e, "expect active OBJECT true|false");
        }
        if (what == "visible") {
            ExpectVisible e{Object("expect visible"), false};
            e.visible = Choose("expect visible OBJECT", {"true", "false"}) == "true";
            return Done(e, "expect visible OBJECT true|false");
        }
        if (what == "near") {
            ExpectNear e{Object("expect near"), ""};
            e.other = Object("expect near OBJECT");
            return Done(e, "expect near OBJECT OTHER");
        }
        if (what == "picture") {
            ExpectPicture e{Object("expect picture"), ""};
            // An empty name is allowed here because it stands for no picture.
            e.picture = Next("picture name", "expect picture OBJECT").text;
            return Done(e, "expect picture OBJECT NAME");
        }
        if (what == "sound") {
            ExpectSound e{NonEmpty("clip name", "expect sound"), -1};
            // Whatever follows the clip must be the count, so a stray word is reported as a bad
            // count. Without it -1 stays, which no typed number can produce because the minimum is
            // 0.
            if (pos_ < tokens_.size()) e.count = Count("count", "expect sound CLIP", 0);
            return Done(e, "expect sound CLIP [N]");
        }
        // Choose has let through only the listed words, so `pref` and `state` are what remains.
        return ParseKeyValue(what == "pref" ? KeyValue::Of::Pref : KeyValue::Of::State, false);
    }

    Action ParseKeyValue(KeyValue::Of of, bool set) {
        const bool pref = of == KeyValue::Of::Pref;
        const std::string form =
            fmt::format("{} {}", set ? "set" : "expect", pref ? "pref" : "state");
        const std::string withKey = form + (pref ? " KEY" : " NAME");
        // Braced initializers run left to right, so the key is taken here and the value by the
        // next statement. The key must not be empty, but the value may be: `set pref name ""`.
        KeyValue kv{of, set, NonEmpty(pref ? "key" : "name", form), ""};
        kv.value = Next("value", withKey).text;
        return Done(kv, withKey + " VALUE");
    }

    std::shared_ptr<const Command> Nested(int depth, std::string_view form) {
        // Checked here so that the message can name the form that lacks its command, such as
        // 'repeat N'.
        if (pos_ >= tokens_.size()) throw Fail{fmt::format("missing command after '{}'", form)};
        return std::make_shared<const Command>(ParseCommand(depth + 1));
    }

    // Checks that nothing follows the command's last word.
    template <typename T>
    Action Done(T action, std::string_view form) {
        // The action is an argument, so its operands have been consumed by the time this runs; a
        // token still waiting is one too many. `form` is the usage shown in the message.
        if (pos_ < tokens_.size())
            throw Fail{fmt::format("unexpected '{}' after '{}'", tokens_[pos_].text, form)};
        return action;
    }

    const Token& Next(std::string_view what, std::string_view after) {
        if (pos_ >= tokens_.size()) throw Fail{fmt::format("missing {} after '{}'", what, after)};
        // The reference points into `tokens_`, which does not change after construction, so it
        // stays valid while later tokens are read.
        return tokens_[pos_++];
    }

    std::string NonEmpty(std::string_view what, std::string_view after) {
        const Token& t = Next(what, after);
        if (t.text.empty()) throw Fail{fmt::format("empty {} after '{}'", what, after)};
        return t.text;
    }
    std::string Object(std::string_view after) { return NonEmpty("object", after); }

    // Takes the next token if it is the unquoted keyword `word`.
    bool Accept(std::string_view word) {
        // A mismatch leaves the token in place for the next read, which is what makes words like
        // `at`, `within` and `steps` optional. Choose, in contrast, consumes and throws.
        if (pos_ >= tokens_.size() || tokens_[pos_].quoted || tokens_[pos_].text != word)
            return false;
        ++pos_;
        return true;
    }

    std::string_view Choose(std::string_view after, std::initializer_list<std::string_view> words) {
        const Token& t = Next(Alternatives(words), after);
        // Returns the caller's word and not the token's text. Callers pass string literals, so the
        // view outlives this call.
        for (auto w : words)
            if (!t.quoted && t.text == w) return w;
        throw Fail{
            fmt::format("expected {} after '{}', got '{}'", Alternatives(words), after, t.text)};
    }

    template <typename T>
    static std::optional<T> Number(std::string_view s) {
        T v{};
        // Two kinds of failure: a number too large for T throws here with its own message, while
        // text that is no number gives nullopt for the caller to word. Comparing `end` refuses
        // partial reads, so `1.5` as an int stops at the dot and is no number.
        auto [end, ec] = ReadNumber(s.data(), s.data() + s.size(), v);
        if (ec == std::errc::result_out_of_range)
            throw Fail{fmt::format("number '{}' is out of range", s)};
        if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
        return v;
    }

    double Seconds(std::string_view after) {
        const Token& t = Next("number of seconds", after);
        auto v = Number<double>(t.text);
        // Has to precede the range checks, since comparisons with NaN are false and it would slip
        // past both.
        if (!v || !std::isfinite(*v))
            throw Fail{
                fmt::format("expected a number of seconds after '{}', got '{}'", after, t.text)};
        if (*v < 0)
            throw Fail{fmt::format(
                "the number of seconds after '{}' must not be negative, got '{}'", after, t.text)};
        if (*v > kMaxSeconds)
            throw Fail{
                fmt::format("the number of seconds after '{}' must be at most {} (an hour "
                            "of game time), got '{}'",
                            after, kMaxSeconds, t.text)};
        return *v;
    }

    int Count(std::string_view what, std::string_view after, int min) {
        const Token& t = Next(what, after);
        auto v = Number<int>(t.text);
        if (!v)
            throw Fail{
                fmt::format("expected a whole {} after '{}', got '{}'", what, after, t.text)};
        // There is no upper limit besides what an int holds; large counts are caught by the frame
        // bound in ParseLine.
        if (*v < min)
            throw Fail{fmt::format("the {} after '{}' must be at least {}, got '{}'", what, after,
                                   min, t.text)};
        return *v;
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int line_;
};

}  // namespace

LineResult ParseLine(std::string_view line, int lineNumber) {
    // Covers the entire line, comments included, before any of it can be copied into a message.
    // The offset is zero-based, hence the + 1.
    if (auto bad = BadUtf8(line))
        return ParseError{lineNumber,
                          fmt::format("not valid UTF-8 at byte {} of the line", *bad + 1)};
    try {
        std::vector<Token> tokens = Tokenize(line);
        if (tokens.empty()) return std::monostate{};
        Reader reader(std::move(tokens), lineNumber);
        Command c = reader.ParseCommand(0);
        // Needed besides the limit in Seconds because repeats multiply: in `repeat 100 wait 60`
        // each number is fine, but 100 * 3600 = 360000 frames is over 216000.
        if (double frames = MostFrames(c); frames > kMaxFramesPerLine)
            throw Fail{
                fmt::format("this line would run {:.0f} frames; one line may run at most "
                            "{:.0f} (an hour of game time)",
                            frames, kMaxFramesPerLine)};
        return c;
    } catch (const Fail& f) {
        return ParseError{lineNumber, f.reason};
    }
}

namespace {

// Includes nest at most this deep, so that a mistake cannot read files without end.
constexpr std::size_t kMaxIncludeDepth = 16;

// The commands of one text in order; `include` lines go to `include`, which adds the included
// file's commands or returns the error that stops the parse.
template <typename OnInclude>
std::optional<ParseError> ParseText(std::string_view text, std::vector<Command>& commands,
                                    const OnInclude& include) {
    // The mark is valid UTF-8 and no space, so left in place it would stick to the first word and
    // make it an unknown command.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
    int lineNumber = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        // Without a line feed `nl` is npos and substr takes the rest, so a last line needs no line
        // end.
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Blank and comment lines are counted as well, which keeps the numbers equal to those in
        // an editor.
        LineResult r = ParseLine(line, ++lineNumber);
        if (auto* e = std::get_if<ParseError>(&r)) return *e;
        auto* c = std::get_if<Command>(&r);
        if (!c) continue;
        if (auto* inc = std::get_if<Include>(&c->action)) {
            // The callback has appended the included commands by the time it returns, so the order
            // is kept; the Include itself is not stored.
            if (auto e = include(inc->file, lineNumber)) return e;
            continue;
        }
        commands.push_back(std::move(*c));
    }
    return std::nullopt;
}

bool ReadWhole(const std::filesystem::path& path, std::string& text) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    text = ss.str();
    // Asks the file and not `ss`: inserting an empty buffer sets the fail bit on `ss`, yet an
    // empty file is a valid read.
    return !f.bad();
}

// The text of one file of a scenario and, through its includes, the files below it. `path`
// tells files apart; `label` names the file in errors, as the scenario's own name and its
// includes spell it. `reading` holds the files being read, outermost first.
std::optional<ParseError> ParseFileInto(std::string_view text, const std::filesystem::path& path,
                                        const std::string& label,
                                        std::vector<std::filesystem::path>& reading,
                                        std::vector<Command>& commands) {
    // Must be taken before the push below. An empty stack means this is the scenario itself, whose
    // errors and commands keep an empty file name.
    const bool top = reading.empty();
    const std::string here = top ? "" : label;
    reading.push_back(path);
    const std::size_t first = commands.size();
    auto include = [&](const std::string& name, int line) -> std::optional<ParseError> {
        // Normalizing makes `sub/../a.inc` and `a.inc` compare equal in the circle check. It works
        // on the text of the path alone and does not resolve links on disk.
        const auto next = (path.parent_path() / name).lexically_normal();
        const auto nextLabel =
            (std::filesystem::path(label).parent_path() / name).lexically_normal().string();
        // Looks at the files still open, not at every file read, so including one file twice in a
        // row is fine. With a and b open and b including a, the message ends "a includes b
        // includes a". It comes before the depth check so that a circle is reported as one.
        if (auto it = std::find(reading.begin(), reading.end(), next); it != reading.end()) {
            std::string round;
            for (; it != reading.end(); ++it) round += it->filename().string() + " includes ";
            return ParseError{line,
                              fmt::format("'include {}' goes round in a circle: {}{}", name, round,
                                          next.filename().string()),
                              here};
        }
        // `reading` also holds the scenario, so 17 entries mean 16 nested includes are open and
        // one more is refused.
        if (reading.size() > kMaxIncludeDepth)
            return ParseError{
                line, fmt::format("includes nested more than {} deep", kMaxIncludeDepth), here};
        std::string included;
        if (!ReadWhole(next, included))
            return ParseError{line, fmt::format("cannot open the included file '{}'", nextLabel),
                              here};
        return ParseFileInto(included, next, nextLabel, reading, commands);
    };
    auto error = ParseText(text, commands, include);
    // Runs on success and on error alike, so the stack again matches what the caller had.
    reading.pop_back();
    if (error) {
        // An error from a deeper file already bears that file's label and must keep it.
        if (error->file.empty()) error->file = here;  // a line of this file's own
        return error;
    }
    // Works from the inside out: commands of nested includes were labelled when their own call
    // ended, so the empty ones from `first` on belong to this file.
    for (std::size_t i = first; i < commands.size(); ++i)
        if (commands[i].file.empty()) commands[i].file = here;
    return std::nullopt;
}

}  // namespace

ScriptResult ParseScript(std::string_view text) {
    std::vector<Command> commands;
    auto refuse = [](const std::string&, int line) -> std::optional<ParseError> {
        return ParseError{line, "'include' needs a scenario file to find its file from"};
    };
    if (auto e = ParseText(text, commands, refuse)) return *e;
    return commands;
}

ScriptResult ParseFile(const std::string& path) {
    std::string text;
    if (!ReadWhole(path, text)) return ParseError{0, "cannot open the scenario file"};
    std::error_code ec;
    // The full path serves to tell files apart, while errors use `path` as the caller spelled it.
    // This overload reports failure through `ec` instead of throwing, and the given path is then
    // used as it is.
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) full = path;
    std::vector<std::filesystem::path> reading;
    std::vector<Command> commands;
    if (auto e = ParseFileInto(text, full.lexically_normal(), path, reading, commands)) return *e;
    return commands;
}

}  // namespace sw::scenario

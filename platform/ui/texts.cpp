/*
 * Looks up the words for a key in the chosen language, falling back to English and then to the key
 * itself. The stateful functions share one State behind S(): the folder listing, the language list
 * and the English table are filled on first need and kept until Reset(). Use() replaces the chosen
 * table, raises the generation count and has the world's texts resolve again, while Get() reads
 * whichever tables stand at that moment. Language files come in through Read() and ReadLanguage(),
 * which return an error text, empty on success. Match() and FromEnvironment() touch no state.
 */
#include "platform/ui/texts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/assets.h"
#include "platform/core/json_guard.h"
#include "platform/core/log.h"
#include "platform/core/text_table.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"

namespace sw::texts {
namespace {

using Table = TextTable;

// A language file's document: its name, spacing and texts; `table` is untouched on error.
std::string ReadLanguage(const nlohmann::json& doc, Language& lang, Table& table) {
    if (!doc.is_object()) return "expected {\"name\": ..., \"texts\": {...}}";
    auto name = doc.find("name");
    if (name == doc.end() || !name->is_string() || name->get<std::string>().empty())
        return "\"name\" must be the language's name in its own words";
    // Built aside and moved into `lang` as the last step, so a failure further down leaves the
    // caller's `lang` as it was. The code is carried over because the document holds none, and
    // spaces stay true unless the file says otherwise.
    Language read{lang.code, name->get<std::string>(), true};
    if (auto sp = doc.find("spaces"); sp != doc.end()) {
        if (!sp->is_boolean()) return "\"spaces\" must be true or false";
        read.spaces = sp->get<bool>();
    }
    auto list = doc.find("texts");
    if (list == doc.end() || !list->is_object()) return "\"texts\" must be an object";
    if (auto e = ReadTextTable(*list, table); !e.empty()) return e;
    lang = std::move(read);
    return "";
}

// The three flags mark work already tried, not work that succeeded: an empty list or table beside
// a set flag is a final answer until Reset().
struct State {
    bool listed = false;
    std::vector<Language> available;
    bool coded = false;
    std::vector<std::string> codes;
    bool englishRead = false;
    Table english;
    Language englishLanguage{kFallback, "English", true};
    Table current;  // the chosen language's own texts (empty for English)
    Language language{kFallback, "English", true};
    int generation = 0;
    std::set<std::string, std::less<>> reported;  // keys missing from English, logged once
};
State& S() {
    static State s;
    return s;
}

std::string FileOf(const std::string& code) {
    return assets::Root() + "/text/" + code + ".json";
}

// One language file: its name, spacing and texts, or what is wrong with it.
std::string Read(const std::string& code, Language& lang, Table& table) {
    // Must come before the path is built: a code with a slash or a dot is refused here and never
    // reaches the file system.
    if (!IsCode(code)) return "'" + code + "' is not a language code";
    const std::string path = FileOf(code);
    nlohmann::json doc;
    if (auto e = ReadJson(path, doc); !e.empty()) return path + ": " + e;
    if (auto e = ReadLanguage(doc, lang, table); !e.empty()) return path + ": " + e;
    lang.code = code;
    return "";
}

const Table& English() {
    State& s = S();
    if (!s.englishRead) {
        // Set before the read, so a damaged English file is logged once and not read again at
        // every lookup; the table then stays empty and Get() answers with keys.
        s.englishRead = true;
        if (auto e = Read(kFallback, s.englishLanguage, s.english); !e.empty())
            LogError("Texts", "Read", e);
    }
    return s.english;
}

// Every text on screen, and those waiting off, takes the new language's words.
void Refresh() {
    for (ui::Text* t : World::Get().FindAll<ui::Text>(true)) t->Resolve();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "pt_BR" and "PT-br" alike as "pt-br"; the language alone is what comes before the hyphen.
std::string Normal(std::string_view tag) {
    std::string t = Lower(tag);
    std::replace(t.begin(), t.end(), '_', '-');
    return t;
}
// Expects the output of Normal(), as it looks for a hyphen only: "zh-hans" gives "zh". Without a
// hyphen, find() returns npos and the whole tag comes back.
std::string LanguageOf(std::string_view normal) {
    return std::string(normal.substr(0, normal.find('-')));
}

}  // namespace

bool IsCode(std::string_view code) {
    // The empty test comes first because front() and back() need at least one character.
    if (code.empty() || code.size() > 35 || code.front() == '-' || code.back() == '-')
        return false;
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return code.find("--") == std::string_view::npos;
}

const std::vector<std::string>& Codes() {
    State& s = S();
    if (s.coded) return s.codes;
    s.coded = true;
    namespace fs = std::filesystem;
    // With an error code the iterator's constructor does not throw: a missing text folder gives an
    // empty list.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(assets::Root()) / "text", ec))
        if (e.path().extension() == ".json") s.codes.push_back(e.path().stem().string());
    // When exactly one of the two is English, it goes first; otherwise plain string order decides.
    // "de", "en", "pt-BR" becomes "en", "de", "pt-BR".
    std::sort(s.codes.begin(), s.codes.end(), [](const std::string& a, const std::string& b) {
        return (a == kFallback) != (b == kFallback) ? a == kFallback : a < b;
    });
    return s.codes;
}

const std::vector<Language>& Available() {
    State& s = S();
    if (s.listed) return s.available;
    s.listed = true;
    for (auto& code : Codes()) {
        Language lang;
        // The texts are parsed just to prove that the file reads, then dropped; a file that fails
        // is logged and left out of the list.
        Table ignored;
        if (auto e = Read(code, lang, ignored); !e.empty()) {
            LogError("Texts", "Available", e);
            continue;
        }
        s.available.push_back(std::move(lang));
    }
    return s.available;
}

bool Use(const std::string& code) {
    State& s = S();
    // The branches below use s.english and s.englishLanguage directly, so English has to be read
    // before them.
    English();
    if (code == kPseudo) {
        s.current.clear();
        for (auto& [key, text] : s.english) s.current.emplace(key, Pseudo(text));
        s.language = Language{kPseudo, "Pseudo", true};
    } else if (code == kFallback) {
        s.current.clear();
        s.language = s.englishLanguage;
    } else {
        // Only this language's file is read: a damaged one is refused by the read below.
        const auto& all = Codes();
        if (std::find(all.begin(), all.end(), code) == all.end()) {
            LogError("Texts", "Use", "no language '" + code + "' in " + assets::Root() + "/text");
            return false;
        }
        // Read into locals and moved over only on success, so a refused file changes neither the
        // texts nor the language in use.
        Language lang;
        Table table;
        if (auto e = Read(code, lang, table); !e.empty()) {
            LogError("Texts", "Use", e);
            return false;
        }
        s.current = std::move(table);
        s.language = std::move(lang);
    }
    // Raised before the refresh, so a text that asks for Generation() while resolving sees the new
    // number. Refused codes have returned by now and do not count.
    ++s.generation;
    Refresh();
    return true;
}

const Language& Current() {
    return S().language;
}

int Generation() {
    return S().generation;
}

// The reference points into the shared tables: a later Use() or Reset() can end its life, so copy
// the text to keep it.
const std::string& Get(std::string_view key) {
    State& s = S();
    if (auto it = s.current.find(key); it != s.current.end()) return it->second;
    const Table& en = English();
    if (auto it = en.find(key); it != en.end()) return it->second;
    // The set does two jobs: `fresh` limits the log to one line per key, and its stored copy gives
    // the returned reference something to point to after `key` is gone.
    auto [at, fresh] = s.reported.emplace(key);
    if (fresh) LogError("Texts", "Get", "no text '" + std::string(key) + "' in en.json");
    return *at;
}

bool NeedsKey(std::string_view shown) {
    return std::any_of(shown.begin(), shown.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // In UTF-8 every byte of a non-ASCII character is 0x80 or above, so one such character is
        // enough: "12:30" needs no key, "é" does.
        return u >= 0x80 || std::isalpha(u);
    });
}

bool Has(std::string_view key) {
    return English().count(key) > 0;
}

std::string ParseLanguage(std::string_view json, Language& lang, TextTable& table) {
    nlohmann::json doc;
    if (auto e = ParseJson(json, doc); !e.empty()) return e;
    // lang.code keeps what the caller put there, since no file name is known here.
    return ReadLanguage(doc, lang, table);
}

std::vector<std::pair<std::string, std::string>> TextsOf(const std::string& code,
                                                         std::string& problem) {
    Language lang;
    Table table;
    // Assigned in either case, so an old message is cleared on success.
    problem = Read(code, lang, table);
    return {table.begin(), table.end()};
}

std::vector<std::string> KeysOf(const std::string& code, std::string& problem) {
    std::vector<std::string> keys;
    for (auto& [k, v] : TextsOf(code, problem)) keys.push_back(k);
    return keys;
}

std::vector<std::string> Missing(const std::string& code, std::string& problem) {
    auto own = KeysOf(code, problem);
    std::vector<std::string> missing;
    // An empty result also stands for an unreadable file; callers tell the two apart by `problem`.
    if (!problem.empty()) return missing;
    // The binary search relies on the keys having come out of the table in ascending order.
    for (auto& [key, text] : English())
        if (!std::binary_search(own.begin(), own.end(), key)) missing.push_back(key);
    return missing;
}

std::string Pseudo(std::string_view english) {
    // Latin-1 look-alikes: every font the game cuts keeps that block whole.
    static const std::map<char, const char*> kAccent = {
        {'a', "á"}, {'e', "é"}, {'i', "î"}, {'o', "ö"}, {'u', "ü"}, {'y', "ý"}, {'n', "ñ"},
        {'c', "ç"}, {'A', "Å"}, {'E', "É"}, {'I', "Î"}, {'O', "Ö"}, {'U', "Û"}, {'N', "Ñ"},
        {'C', "Ç"}, {'Y', "Ý"}};
    auto accented = [&](char c, std::string& out) {
        auto it = kAccent.find(c);
        out += it != kAccent.end() ? it->second : std::string(1, c);
    };
    // Each word grows by 40 % of its letters (a long word stays one word, as in German), and the
    // whole text is bracketed, so a cut end shows.
    std::string out = "[";
    std::size_t i = 0;
    while (i < english.size()) {
        if (!std::isalpha(static_cast<unsigned char>(english[i]))) {
            out += english[i++];
            continue;
        }
        std::size_t end = i;
        while (end < english.size() && std::isalpha(static_cast<unsigned char>(english[end])))
            ++end;
        const std::string_view word = english.substr(i, end - i);
        for (char c : word) accented(c, out);
        // Integer arithmetic: 4 letters give 12 / 5 = 2 more, 5 give 14 / 5 = 2, 6 give 16 / 5 =
        // 3. The extra letters repeat the word's start in lower case, so "Play" becomes
        // "[Pláýpl]".
        const std::size_t extra = (word.size() * 2 + 4) / 5;  // 40 %, rounded up
        for (std::size_t k = 0; k < extra; ++k)
            accented(static_cast<char>(std::tolower(static_cast<unsigned char>(word[k % word.size()]))),
                     out);
        i = end;
    }
    out += "]";
    return out;
}

std::string Match(const std::vector<std::string>& preferred,
                  const std::vector<std::string>& available) {
    for (const auto& want : preferred) {
        const std::string w = Normal(want);
        if (w.empty()) continue;
        // The whole list is tried for an exact match before the looser one, so "pt-BR" wins over a
        // "pt" listed earlier. The result is spelled as in `available`, which is how its file is
        // named.
        for (const auto& have : available)
            if (Normal(have) == w) return have;
        const std::string lang = LanguageOf(w);
        for (const auto& have : available)
            if (LanguageOf(Normal(have)) == lang) return have;
    }
    return kFallback;
}

std::vector<std::string> FromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(name);
        // A variable set to nothing counts as unset, and the next one is asked.
        if (!v || !*v) continue;
        std::string tag(v);
        tag = tag.substr(0, tag.find_first_of(".@"));  // the codeset and modifier say nothing
        // Ends the search instead of moving on: LC_ALL=C hides a LANG of "de_DE". The codeset is
        // cut off first, so "C.UTF-8" lands here too.
        if (tag.empty() || tag == "C" || tag == "POSIX") return {};
        std::replace(tag.begin(), tag.end(), '_', '-');
        return {tag};
    }
    return {};
}

// Replaces the whole state at once, including the generation count and the keys already reported.
// Unlike Use(), it does not refresh the texts in the world.
void Reset() {
    State& s = S();
    s = State{};
}

}  // namespace sw::texts

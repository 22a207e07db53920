// The table of texts: every text a player reads comes from here, by key, in the player's
// language. One file per language under the asset folder's text/:
//
//   text/de.json  {"name": "Deutsch", "texts": {"menu.heading": "Wer braucht heute ...", ...}}
//   text/ja.json  {"name": "日本語", "spaces": false, "texts": {...}}
//
// "name" is the language in its own words (the grown-ups' list shows it); "spaces": false marks
// a language written without spaces between words, which is typed a character at a time.
// English (en.json) holds every key and stands in for a text a language lacks. The pseudo-
// language "xx" is made from English: every text longer by 40 % and accented, to show a text
// left untranslated or cut. Log lines, object names and preference keys are not shown and stay
// English. Everything runs on the main thread.
//
// A new text: add "area.what": "Its words" to text/en.json (and to each language; the key report
// test lists what a language lacks), then in a scene or prefab write {"type": "Text", "key":
// "area.what", ...} (or "set": {"Path:Text.key": "area.what"}); in code, text->SetKey("area.what")
// or texts::Get("area.what"). A box a script fills with several texts names them for the fit
// check: "alsoShows": ["area."].
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text_table.h"

namespace sw::texts {

inline constexpr const char* kFallback = "en";
inline constexpr const char* kPseudo = "xx";
// Texts the page around the game shows ("page.see_you_soon"): the browser lays them out, so
// the fit check, which measures the game's own boxes, passes them by.
inline constexpr const char* kPagePrefix = "page.";
// Where the grown-ups' choice is kept in the preferences.
inline constexpr const char* kPrefKey = "language";

struct Language {
    std::string code;  // "en", "pt-BR", "ja"
    std::string name;  // in its own words
    bool spaces = true;
};

// Whether `code` is written like a language tag ("de", "pt-BR", "zh-Hans"): letters, digits
// and hyphens only, so no code can name a file outside the text folder.
bool IsCode(std::string_view code);

// The languages with a file in the text folder that reads: English first, then by code (not
// the pseudo-language). Read once; Reset() forgets them.
const std::vector<Language>& Available();
// The codes of the language files in the text folder, in the same order, none of them read:
// choosing a language at start-up reads the chosen one's file only. Listed once; Reset()
// forgets them.
const std::vector<std::string>& Codes();

// Switches to a language (English beneath it) and gives every text on screen its new words.
// An unknown code or an unreadable file: one error line, and the language stays as it was.
bool Use(const std::string& code);
const Language& Current();
// Counts the switches, so a text can tell it is out of date.
int Generation();

// The text of `key` in the current language; English where the language lacks it; the key
// itself (and one error line per key) where English lacks it too.
const std::string& Get(std::string_view key);
// Whether English has the key.
bool Has(std::string_view key);

// Whether a shown text holds words (a letter of any script) and so must come from the table by
// key; numbers, times and signs need none.
bool NeedsKey(std::string_view shown);

// A language file's own keys, or an error in `problem` (the checks).
std::vector<std::string> KeysOf(const std::string& code, std::string& problem);
// A language file's text, as a file holds it: its name and spacing into `lang`, its texts
// into `table` ("" or what is wrong; `table` is untouched then). The fuzzing reads through it.
std::string ParseLanguage(std::string_view json, Language& lang, TextTable& table);
// The texts of one language file alone, without English beneath (the checks).
std::vector<std::pair<std::string, std::string>> TextsOf(const std::string& code,
                                                         std::string& problem);
// The keys English has and `code` lacks, in key order.
std::vector<std::string> Missing(const std::string& code, std::string& problem);

// The pseudo-language's form of an English text.
std::string Pseudo(std::string_view english);

// Choosing. The best of `available` for a person who prefers `preferred` (language tags, most
// wanted first, in any case and with '_' or '-'): the first preferred tag found as it is, or
// else its language in another region ("pt-PT" finds "pt-BR"), before the next tag; English
// when none matches.
std::string Match(const std::vector<std::string>& preferred,
                  const std::vector<std::string>& available);
// What the desktop says the person reads: the first of LC_ALL, LC_MESSAGES and LANG that is
// set, as a tag ("de_AT.UTF-8@euro" is "de-AT"); nothing for C and POSIX (English).
std::vector<std::string> FromEnvironment(
    const std::function<const char*(const char*)>& getenv);

// Forgets the files read and goes back to English (tests, a new asset folder).
void Reset();

}  // namespace sw::texts

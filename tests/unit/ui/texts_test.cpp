// The text table: languages over English, texts on screen following a change of language, the
// pseudo-language, and choosing a language from what the system and the browser say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/assets.h"
#include "platform/ui/texts.h"
#include "tests/unit/ui/ui_fixture.h"

namespace {

using namespace sw;
namespace fs = std::filesystem;

// Gives each test its own asset root on disk, holding a full English table and three partial ones,
// so that a test can add a broken or changed file without touching the real texts or another
// test's.
class TextsTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The test's name is part of the path, so two tests of this suite running at once in
        // separate processes don't write to or delete each other's files.
        dir_ = fs::temp_directory_path() /
               ("sw-texts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "text");
        // The root has to be read before SetRoot replaces it, since TearDown puts this value back
        // for whatever test runs next in the process.
        oldRoot_ = assets::Root();
        assets::SetRoot(dir_.string());
        Write("en", R"({"name": "English", "texts": {"hi": "Hello", "bye": "Goodbye",
                        "long": "Take the needle"}})");
        Write("de", R"({"name": "Deutsch", "texts": {"hi": "Hallo"}})");
        Write("ja", R"({"name": "日本語", "spaces": false, "texts": {"hi": "こんにちは"}})");
        // The raw string needs the delimiter j because the name ends in a bracket followed by a
        // quote, which would close a plain R"( string halfway through the JSON.
        Write("pt-BR", R"j({"name": "Português (Brasil)", "texts": {"hi": "Olá"}})j");
        texts::Reset();
    }
    // The asset root is put back before the directory is removed, so it never points at a folder
    // that is gone.
    void TearDown() override {
        texts::Reset();
        assets::SetRoot(oldRoot_);
        fs::remove_all(dir_);
        UiTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the next line can read it. The text folder must already exist, because an
    // ofstream doesn't create directories.
    void Write(const std::string& code, const std::string& json) {
        std::ofstream(dir_ / "text" / (code + ".json")) << json;
    }
    fs::path dir_;
    std::string oldRoot_;
};

TEST_F(TextsTest, ALanguageStandsOverEnglishAndAMissingKeyShowsItselfOnce) {
    EXPECT_EQ(texts::Get("hi"), "Hello");
    ASSERT_TRUE(texts::Use("de"));
    EXPECT_EQ(texts::Current().name, "Deutsch");
    EXPECT_EQ(texts::Get("hi"), "Hallo");
    EXPECT_EQ(texts::Get("bye"), "Goodbye") << "English stands in for a text German lacks";
    // Taken just before the first lookup, so that Since returns only the lines which these two
    // calls log.
    const std::size_t before = logcfg::Count();
    EXPECT_EQ(texts::Get("no.such"), "no.such");
    EXPECT_EQ(texts::Get("no.such"), "no.such");
    auto lines = logcfg::Since(before);
    ASSERT_EQ(lines.size(), 1u) << "one error line per missing key, not one per frame";
    EXPECT_NE(lines[0].find("no text 'no.such' in en.json"), std::string::npos) << lines[0];
    std::string problem;
    // English has hi, bye and long while German has only hi, which leaves bye and long.
    EXPECT_EQ(texts::Missing("de", problem), (std::vector<std::string>{"bye", "long"}));
    EXPECT_EQ(problem, "");
}

TEST_F(TextsTest, AvailableListsEnglishFirstEachInItsOwnName) {
    // JSON cut off after the colon: the file exists but can't be parsed, and the list below must
    // come out without it.
    Write("broken", "{\"name\": ");
    std::vector<std::string> got;
    for (auto& l : texts::Available()) got.push_back(l.code + " " + l.name);
    EXPECT_EQ(got, (std::vector<std::string>{"en English", "de Deutsch", "ja 日本語",
                                             "pt-BR Português (Brasil)"}));
    // Index 2 is ja, after en and de; its file is the one that sets spaces to false.
    EXPECT_FALSE(texts::Available()[2].spaces);
}

TEST_F(TextsTest, CodesNameEveryFileUnreadAndOnlyTheChosenOneIsRead) {
    Write("broken", "{\"name\": ");
    // The broken file is listed here, though Available leaves it out, because its code comes from
    // the file name alone. English leads and the rest follow in alphabetical order.
    EXPECT_EQ(texts::Codes(),
              (std::vector<std::string>{"en", "broken", "de", "ja", "pt-BR"}));
    // Choosing by code reads that file alone: the broken one is refused when it is chosen, and
    // another reads without it.
    const std::size_t before = logcfg::Count();
    ASSERT_TRUE(texts::Use("ja"));
    EXPECT_EQ(texts::Current().name, "日本語");
    EXPECT_FALSE(texts::Current().spaces);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(logcfg::Since(before).empty()) << logcfg::Since(before).front();
    EXPECT_FALSE(texts::Use("broken"));
    EXPECT_EQ(texts::Current().code, "ja");
    ASSERT_TRUE(texts::Use("en"));
    EXPECT_EQ(texts::Current().name, "English");
}

TEST_F(TextsTest, AnUnknownOrUnsafeCodeLeavesTheLanguageAsItWas) {
    ASSERT_TRUE(texts::Use("de"));
    fs::create_directories(dir_ / "elsewhere");
    // A well-formed language file outside the text folder. The code ../elsewhere/x would lead to
    // it, so refusing that code can't be put down to a missing or unreadable file.
    std::ofstream(dir_ / "elsewhere" / "x.json") << R"({"name": "X", "texts": {"hi": "pwned"}})";
    for (const char* code : {"fr", "../elsewhere/x", "", "de/../de", "-de"}) {
        EXPECT_FALSE(texts::Use(code)) << code;
        EXPECT_EQ(texts::Current().code, "de") << code;
        EXPECT_EQ(texts::Get("hi"), "Hallo") << code;
    }
    // The text is a number where a string is expected, so this is valid JSON but not a valid
    // table.
    Write("fr", R"({"name": "Français", "texts": {"hi": 3}})");
    texts::Reset();
    ASSERT_TRUE(texts::Use("de"));
    EXPECT_FALSE(texts::Use("fr")) << "a file that does not read is refused whole";
    EXPECT_EQ(texts::Get("hi"), "Hallo");
}

TEST_F(TextsTest, TextsOnScreenAndOffTakeTheNewWords) {
    auto* shown = Element("Shown", {0, 0}, {200, 40})->Add<ui::Text>();
    shown->SetKey("hi");
    Node* away = Element("Away", {0, 0}, {200, 40});
    away->SetOn(false);
    auto* waiting = away->Add<ui::Text>();
    // The key is set directly on a node that is off, without SetKey, so the right words can only
    // come from the change of language.
    waiting->key = "hi";
    auto* plain = Element("Plain", {0, 0}, {200, 40})->Add<ui::Text>();
    plain->text = "4:59";
    Frame();
    EXPECT_EQ(shown->text, "Hello");
    ASSERT_TRUE(texts::Use("ja"));
    // No Frame runs between Use and these checks: the texts must be rewritten by the time Use
    // returns.
    EXPECT_EQ(shown->text, "こんにちは");
    EXPECT_EQ(waiting->text, "こんにちは") << "a text waiting off is ready when it shows";
    EXPECT_EQ(plain->text, "4:59") << "a text without a key is left as it is";
    shown->SetKey("bye");
    EXPECT_EQ(shown->text, "Goodbye");
    ASSERT_TRUE(texts::Use("en"));
    EXPECT_EQ(shown->text, "Goodbye");
}

TEST_F(TextsTest, ThePseudoLanguageIsLongerAccentedAndBracketed) {
    ASSERT_TRUE(texts::Use(texts::kPseudo));
    const std::string& p = texts::Get("long");
    EXPECT_EQ(p.front(), '[');
    EXPECT_EQ(p.back(), ']');
    EXPECT_EQ(p.find("Take"), std::string::npos) << p;
    auto letters = [](const std::string& s) {  // UTF-8 sequences
        // Bytes of the form 10xxxxxx continue a character, so counting the others counts
        // characters: ö takes two bytes but adds one.
        return std::count_if(s.begin(), s.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    // The English has 15 characters, and 15 * 14 / 10 is 21, so at least 21 are wanted, brackets
    // included.
    EXPECT_GE(letters(p), letters("Take the needle") * 14 / 10) << p;
    EXPECT_EQ(std::count(p.begin(), p.end(), ' '), 2) << "still three words";
    // Each word is padded with its own first letter, Oh to Öhö and no to ñöñ, ahead of the
    // punctuation; the line break and the digit stay as they are.
    EXPECT_EQ(texts::Pseudo("Oh no!\n3"), "[Öhö ñöñ!\n3]");
}

struct MatchCase {
    std::vector<std::string> preferred;
    const char* chosen;
};
class Match : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Match, TakesTheFirstWantedLanguageInAnyRegionBeforeTheNext) {
    const std::vector<std::string> have{"en", "de", "es", "fr", "it", "ja", "pt-BR", "ru"};
    // The texts:: prefix is needed because a bare Match would name the test class here.
    EXPECT_EQ(texts::Match(GetParam().preferred, have), GetParam().chosen);
}

// Order of preference beats closeness: with pt-PT then fr, pt-BR wins although fr matches exactly.
// Case and underscores don't matter, blank entries are skipped, and English is the answer when
// nothing matches.
INSTANTIATE_TEST_SUITE_P(
    Table, Match,
    ::testing::Values(MatchCase{{"de-DE"}, "de"}, MatchCase{{"pt-PT"}, "pt-BR"},
                      MatchCase{{"pt-br"}, "pt-BR"}, MatchCase{{"PT_BR"}, "pt-BR"},
                      MatchCase{{"pt"}, "pt-BR"}, MatchCase{{"nl-NL", "fr-CA"}, "fr"},
                      MatchCase{{"pt-PT", "fr"}, "pt-BR"}, MatchCase{{"ja-JP", "en-US"}, "ja"},
                      MatchCase{{"ko-KR", "sv"}, "en"}, MatchCase{{}, "en"},
                      MatchCase{{"", "es-419"}, "es"}, MatchCase{{"en-GB", "de"}, "en"},
                      MatchCase{{"zh-CN"}, "en"}));

struct EnvCase {
    std::map<std::string, std::string> env;
    std::vector<std::string> tags;
};
class Environment : public ::testing::TestWithParam<EnvCase> {};

TEST_P(Environment, TakesTheFirstVariableSetAsATag) {
    const auto& env = GetParam().env;
    // Stands in for getenv: a name absent from the map gives null, while one mapped to an empty
    // string counts as set but blank. The pointers stay valid because the map belongs to the test
    // parameter.
    auto get = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(texts::FromEnvironment(get), GetParam().tags);
}

// LC_ALL goes before LC_MESSAGES, and that before LANG. A blank variable is passed over, but C
// ends the search with no tags even when LANG names a language. Anything from the dot or @ on is
// dropped, so pt_BR.utf8@latin gives pt-BR.
INSTANTIATE_TEST_SUITE_P(
    Table, Environment,
    ::testing::Values(EnvCase{{{"LANG", "de_AT.UTF-8"}}, {"de-AT"}},
                      EnvCase{{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "it_IT"}}, {"it-IT"}},
                      EnvCase{{{"LC_ALL", "ru_RU.KOI8-R"}, {"LC_MESSAGES", "it_IT"}}, {"ru-RU"}},
                      EnvCase{{{"LC_ALL", ""}, {"LANG", "pt_BR.utf8@latin"}}, {"pt-BR"}},
                      EnvCase{{{"LANG", "de_DE@euro"}}, {"de-DE"}},
                      EnvCase{{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, {}},
                      EnvCase{{{"LANG", "C.UTF-8"}}, {}}, EnvCase{{{"LANG", "POSIX"}}, {}},
                      EnvCase{{}, {}}));

}  // namespace

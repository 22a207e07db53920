// The game's text table has no gaps: every language holds every key English has, every file
// reads, and every text the roster names is in English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/patients.h"
#include "platform/core/assets.h"
#include "platform/ui/texts.h"

namespace {

class GameTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* root = std::getenv("SW_ASSETS");
        ASSERT_NE(root, nullptr) << "run through ctest, which sets SW_ASSETS";
        sw::assets::SetRoot(root);
        sw::texts::Reset();
        patients::Reset();
    }
    void TearDown() override {
        sw::texts::Reset();
        patients::Reset();
    }
};

// One failure per language, listing every key it lacks, so a translator sees the whole job.
TEST_F(GameTexts, EveryLanguageHasEveryKey) {
    namespace fs = std::filesystem;
    int files = 0;
    for (auto& e : fs::directory_iterator(fs::path(sw::assets::Root()) / "text"))
        files += e.path().extension() == ".json";
    EXPECT_EQ(static_cast<int>(sw::texts::Available().size()), files)
        << "a language file that does not read is left out of the game";
    EXPECT_GE(files, 8);
    for (const auto& lang : sw::texts::Available()) {
        std::string problem;
        const auto missing = sw::texts::Missing(lang.code, problem);
        std::string list;
        for (const auto& key : missing) list += "\n  " + key;
        EXPECT_EQ(problem, "");
        EXPECT_TRUE(missing.empty()) << "text/" << lang.code << ".json lacks " << missing.size()
                                     << " keys:" << list;
    }
}

TEST_F(GameTexts, TheRostersTextsAreInTheTable) {
    ASSERT_GT(patients::Count(), 0);
    for (const Patient& p : patients::All()) {
        EXPECT_TRUE(sw::texts::Has(p.nameKey)) << p.name << ": " << p.nameKey;
        for (const auto& key : p.intro) EXPECT_TRUE(sw::texts::Has(key)) << p.name << ": " << key;
    }
}

}  // namespace

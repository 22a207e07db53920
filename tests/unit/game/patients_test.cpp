// The patient roster: the game's own file and what a broken file is told. A sixth patient
// played through is in content_from_data_test.cpp.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "game/core/common_manager.h"
#include "game/core/patients.h"
#include "platform/core/assets.h"

namespace {

using flowtest::FlowTest;
using flowtest::Named;

// Reads rosters through patients::Load, which returns an error text, empty on success, and then
// looks at the shared roster it leaves behind. An accepted file replaces the roster and resizes
// the progress list in CommonManager, while a refused one must change nothing. The roster outlives
// a test, so it is reset after each one, including the tests that write small files of their own.
class Roster : public FlowTest {
  protected:
    void TearDown() override {
        patients::Reset();
        FlowTest::TearDown();
    }
};

TEST_F(Roster, TheGamesFileHoldsFivePatientsAndSizesTheProgressAsBefore) {
    ASSERT_EQ(patients::Count(), 5);
    // The first slots are running sums of the processes before them: 2, 2, 4 and 4 give 0, 2, 4, 8
    // and 12. With 13 slots in all, the last patient has one.
    const int first[] = {0, 2, 4, 8, 12}, minutes[] = {4, 4, 7, 11, 14};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(patients::At(n).firstSlot, first[n]) << "patient " << n;
        EXPECT_EQ(patients::At(n).minutes, minutes[n]) << "patient " << n;
        EXPECT_EQ(patients::At(n).levelScene, "Level" + std::to_string(n + 1));
        EXPECT_EQ(patients::At(n).intro.size(), 2u);
    }
    EXPECT_EQ(patients::SlotCount(), 13);
    EXPECT_EQ(CommonManager::processFinished.size(), 13u);
    EXPECT_EQ(CommonManager::finishedLevels, (std::vector<int>{0, 0, 0, 1}));
    // Scene names count from 1 and patients from 0, so "Level3" belongs to patient 2. A scene that
    // is no patient's level gives -1.
    EXPECT_EQ(patients::ForLevelScene("Level3", 0), 2);
    EXPECT_EQ(patients::ForLevelScene("Menu", 0), -1);
    // The last valid number is 4, so 5 is the first that must throw.
    EXPECT_THROW(patients::At(5), std::out_of_range);
    // The menu's buttons take their pictures from here, so each must be there.
    for (const Patient& p : patients::All()) {
        std::vector<std::string> pictures = {p.picture, p.bodyPicture, p.buttonPicture};
        pictures.insert(pictures.end(), p.eyes.begin(), p.eyes.end());
        EXPECT_EQ(p.eyes.size(), 3u) << p.name << " blinks in the menu";
        for (const auto& name : pictures)
            EXPECT_TRUE(sw::assets::Find(sw::AssetKind::Picture, name)) << p.name << ": " << name;
    }
}

struct BrokenCase {
    const char* name;
    const char* patch;  // replaces the first patient's text from "minutes" to its end
    const char* says;
};
// Built on Roster, so each broken file also gets the reset afterwards.
class BrokenRoster : public Roster, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenRoster, IsRefusedNamingTheEntryAndKeepsTheRosterInUse) {
    const auto& c = GetParam();
    // The file below holds a single patient. Starting from 5, a count of 5 at the end shows that
    // nothing was taken from it, as an accepted file would leave 1.
    ASSERT_EQ(patients::Count(), 5);
    const std::string path = ::testing::TempDir() + "/broken_patients.json";
    {
        // The inner block closes the stream, so the text is on disk before Load opens the file.
        std::ofstream f(path);
        f << R"({"patients": [{"name": "Mia", "intro": ["a", "b"], "introScene": "Intro",
              "levelScene": "Level1", "picture": "p", "bodyPicture": "b", "buttonPicture": "t", )"
          << c.patch << "}]}";
    }
    const std::string error = patients::Load(path);
    // The message must name both the faulty entry and, in the next check, the file. Only parts are
    // compared, so the wording around them may change.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find("broken_patients.json"), std::string::npos) << error;
    EXPECT_EQ(patients::Count(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRoster,
    ::testing::Values(
        BrokenCase{"NoProcesses", R"("minutes": 4, "processes": 0)",
                   "\"processes\" must be a whole number from 1"},
        BrokenCase{"MinutesAsText", R"("minutes": "4", "processes": 2)",
                   "\"minutes\" must be a whole number"},
        BrokenCase{"TwoEyes", R"("minutes": 4, "processes": 2, "eyes": ["open", "shut"])",
                   "patient 0: \"eyes\" must hold three picture names (open, half shut, shut)"},
        BrokenCase{"OpenAsNumber", R"("minutes": 4, "processes": 2, "openFromStart": 1)",
                   "\"openFromStart\" must be true or false"}),
    [](const auto& p) { return std::string(p.param.name); });

// Each patient's slots follow those of the patients before; nobody writes them down.
TEST_F(Roster, APatientsFirstSlotFollowsFromThePatientsBefore) {
    const std::string path = ::testing::TempDir() + "/two_patients.json";
    {
        std::ofstream f(path);
        // The text stops right after "processes": so that each use can add its own number and the
        // closing brace.
        const char* one = R"({"name": "A", "intro": ["a", "b"], "introScene": "Intro",
            "levelScene": "Level1", "picture": "p", "bodyPicture": "b", "buttonPicture": "t",
            "minutes": 4, "processes": )";
        f << "{\"patients\": [" << one << "3}, " << one << "2}]}";
    }
    ASSERT_EQ(patients::Load(path), "");
    // With 3 and 2 processes the first patient has slots 0 to 2, the second starts at 3, and the
    // total is 5.
    EXPECT_EQ(patients::At(0).firstSlot, 0);
    EXPECT_EQ(patients::At(1).firstSlot, 3);
    EXPECT_EQ(patients::SlotCount(), 5);
    // The progress list follows the new roster and is no longer the 13 entries of the game's file.
    EXPECT_EQ(CommonManager::processFinished.size(), 5u);
    // A file that can't be found is reported in the returned text as well.
    EXPECT_NE(patients::Load(::testing::TempDir() + "/no_such_roster.json"), "");
}

}  // namespace

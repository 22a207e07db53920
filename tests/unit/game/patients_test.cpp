// The patient roster: the game's own file, what a broken file is told, and a sixth patient
// played from the menu to its level scene through the pointer, as a child would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "game/core/common_manager.h"
#include "game/core/patients.h"
#include "platform/core/assets.h"
#include "platform/input/input.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui.h"

namespace {

using flowtest::FlowTest;
using flowtest::Named;

class Roster : public FlowTest {
  protected:
    void TearDown() override {
        patients::Reset();
        FlowTest::TearDown();
    }
    static std::string Data() {
        const char* data = std::getenv("SW_TEST_DATA");
        EXPECT_NE(data, nullptr) << "run through ctest, which sets SW_TEST_DATA";
        return data ? data : "";
    }
    // A tap on the object's centre, through the event system's hit test.
    static void Tap(const std::string& name) {
        sw::input::PointerDown(sw::ui::ScreenPointOf(Named(name)));
        Frames(1);
        sw::input::PointerUp();
        Frames(1);
    }
    static bool UntilScene(const std::string& scene, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (sw::scenes::ActiveName() == scene) return true;
            Frames(1);
        }
        return sw::scenes::ActiveName() == scene;
    }
};

TEST_F(Roster, TheGamesFileHoldsFivePatientsAndSizesTheProgressAsBefore) {
    ASSERT_EQ(patients::Count(), 5);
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
    EXPECT_EQ(patients::ForLevelScene("Level3", 0), 2);
    EXPECT_EQ(patients::ForLevelScene("Menu", 0), -1);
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
class BrokenRoster : public Roster, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenRoster, IsRefusedNamingTheEntryAndKeepsTheRosterInUse) {
    const auto& c = GetParam();
    ASSERT_EQ(patients::Count(), 5);
    const std::string path = ::testing::TempDir() + "/broken_patients.json";
    {
        std::ofstream f(path);
        f << R"({"patients": [{"name": "Mia", "intro": ["a", "b"], "introScene": "Intro",
              "levelScene": "Level1", "picture": "p", "bodyPicture": "b", "buttonPicture": "t", )"
          << c.patch << "}]}";
    }
    const std::string error = patients::Load(path);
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
        const char* one = R"({"name": "A", "intro": ["a", "b"], "introScene": "Intro",
            "levelScene": "Level1", "picture": "p", "bodyPicture": "b", "buttonPicture": "t",
            "minutes": 4, "processes": )";
        f << "{\"patients\": [" << one << "3}, " << one << "2}]}";
    }
    ASSERT_EQ(patients::Load(path), "");
    EXPECT_EQ(patients::At(0).firstSlot, 0);
    EXPECT_EQ(patients::At(1).firstSlot, 3);
    EXPECT_EQ(patients::SlotCount(), 5);
    EXPECT_EQ(CommonManager::processFinished.size(), 5u);
    EXPECT_NE(patients::Load(::testing::TempDir() + "/no_such_roster.json"), "");
}

// A sixth patient is a roster line and a level scene: the menu grows a button and its lock,
// the introduction types the new texts, the operation room grows process buttons, and the
// button loads the roster's level scene.
TEST_F(Roster, ASixthPatientIsPlayedFromTheMenuToItsLevelScene) {
    sw::assets::AddRoot(Data() + "/fixtures/game");
    ASSERT_EQ(patients::Load(Data() + "/fixtures/game/roster/patients.json"), "");
    ASSERT_EQ(patients::Count(), 6);
    ASSERT_EQ(CommonManager::processFinished.size(), 15u);
    // Ava's slot is no longer finished from the start in this roster; Noa's is.
    CommonManager::finishedLevels = {0, 0, 0, 0, 1};

    ASSERT_EQ(sw::scenes::LoadNow("Menu"), "");
    Seconds(4);
    EXPECT_TRUE(Named("Lock-3").on()) << "Ava waits for Sam now";
    EXPECT_FALSE(Named("Lock-4").on()) << "Noa is open from the start";
    EXPECT_EQ(Named("Canvas/Patient-5/Name").Get<sw::ui::Text>()->text, "Noa");
    EXPECT_GT(Named("Patient-5").place().ownScale().x, 0.9f) << "popped in with the others";
    EXPECT_LT(sw::ui::ScreenPointOf(Named("Patient-5")).x, 1280.f) << "on screen";

    Tap("Patient-5");
    EXPECT_EQ(CommonManager::curCharId, 5);
    EXPECT_EQ(CommonManager::min, 9);
    ASSERT_TRUE(UntilScene("Intro", 2));
    Seconds(3);
    EXPECT_EQ(Named("InfoTxt").Get<sw::ui::Text>()->text, "Hi, I am Noa.");
    Tap("Continue-0");
    Seconds(3);
    EXPECT_EQ(Named("InfoTxt").Get<sw::ui::Text>()->text, "Fix me up!");
    Tap("Continue-1");
    ASSERT_TRUE(UntilScene("OperationRoom", 8));
    Seconds(1);
    EXPECT_TRUE(Named("Process-13").onInTree());
    EXPECT_TRUE(Named("Process-14").onInTree());
    EXPECT_FALSE(Named("Tick-14").on());
    Tap("Process-14");
    EXPECT_EQ(CommonManager::processNo, 1);
    EXPECT_TRUE(UntilScene("Level6", 3));
}

}  // namespace

// Progress kept between runs: the stored "Level" read back into the menu's unlocks (damaged
// values kept aside), patients recorded in any order, and Start again forgetting exactly the
// treated patients and the unlocked props.
#include "game/core/progress.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "game/core/common_manager.h"
#include "game/core/patients.h"
#include "platform/prefs/prefs.h"

namespace {

using CM = CommonManager;

// Exercises the link between the preference store, where "Level" holds one digit per patient, and
// the lists in CommonManager that the menu uses. RecordTreated writes the row, ReadTreated turns
// it into finishedLevels, and StartAgain clears both sides. Store, roster and lists are shared by
// the whole run, so Fresh puts them back before and after each test.
class ProgressTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Fresh();
    }
    void TearDown() override {
        Fresh();
        GameTest::TearDown();
    }
    static void Fresh() {
        sw::prefs::Global().DeleteAll();
        patients::Reset();
        if (const char* a = std::getenv("SW_ASSETS"))
            patients::Load(std::string(a) + "/patients.json");
        // Must come after the roster is loaded, because loading sizes the progress list itself and
        // would undo the values set here.
        CM::finishedLevels = {0, 0, 0, 1};
        CM::processFinished.assign(13, 0);
        CM::levelsComplete.fill("");
    }
    static sw::prefs::Store& P() { return sw::prefs::Global(); }
    // The key a damaged "Level" was moved to, or "" when there is none.
    std::string Aside() const {
        for (const auto& line : Errors()) {
            // The match starts at the opening quote, hence the +1, and runs to the next quote. For
            // "Level.corrupt-x" with the opening quote at 5 and the closing one at 21, the length
            // is 21 - 5 - 1 = 15.
            const auto at = line.find("\"Level.corrupt-");
            if (at != std::string::npos)
                return line.substr(at + 1, line.find('"', at + 1) - at - 1);
        }
        return {};
    }
};

TEST_F(ProgressTest, TheStoredRowOpensItsPatientsAndADamagedOneIsKeptAside) {
    struct Case {
        const char* what;
        std::function<void()> store;
        std::vector<int> finished;
        bool keptAside;
    };
    const std::string eighteen(18, '1');
    // Digit n of the row belongs to patient n, and the list's last entry is 1 even with nothing
    // stored. A row of 18 digits is still accepted although the list has four entries; 19 digits
    // are one too many.
    const Case cases[] = {
        {"nothing stored", [] {}, {0, 0, 0, 1}, false},
        {"an empty row", [] { P().SetString("Level", ""); }, {0, 0, 0, 1}, false},
        {"patient 0", [] { P().SetString("Level", "1"); }, {1, 0, 0, 1}, false},
        {"patients 1 and 2", [] { P().SetString("Level", "011"); }, {0, 1, 1, 1}, false},
        {"all 18 levels", [&] { P().SetString("Level", eighteen); }, {1, 1, 1, 1}, false},
        {"19 levels", [&] { P().SetString("Level", eighteen + "1"); }, {0, 0, 0, 1}, true},
        {"a stray character", [] { P().SetString("Level", "1x1"); }, {0, 0, 0, 1}, true},
        {"a number", [] { P().SetInt("Level", 11); }, {0, 0, 0, 1}, true},
    };
    for (const auto& c : cases) {
        Fresh();
        // Aside searches the errors logged from here on, so it can't find a key reported in an
        // earlier case.
        logStart = sw::logcfg::Count();
        c.store();
        // The second argument comes back when the value is not a string, so "(int)" marks the case
        // that stored a number.
        const std::string before = P().HasKey("Level") ? P().GetString("Level", "(int)") : "";
        progress::ReadTreated();
        EXPECT_EQ(CM::finishedLevels, c.finished) << c.what;
        const std::string aside = Aside();
        EXPECT_EQ(!aside.empty(), c.keptAside) << c.what;
        if (!c.keptAside) continue;
        EXPECT_FALSE(P().HasKey("Level")) << c.what;
        ASSERT_TRUE(P().HasKey(aside)) << c.what;
        EXPECT_EQ(P().GetString(aside, "(int)"), before) << c.what << ": nothing of it is lost";
        if (before == "(int)") {
            // For a number the text comparison above only matches "(int)" with "(int)", so the
            // value itself is checked here.
            EXPECT_EQ(P().GetInt(aside), 11);
        }
        // Read again: nothing more to set aside, and the next patient is recorded afresh.
        logStart = sw::logcfg::Count();
        progress::ReadTreated();
        EXPECT_EQ(Aside(), "") << c.what;
        progress::RecordTreated(0);
        EXPECT_EQ(P().GetString("Level"), "1") << c.what;
    }
}

TEST_F(ProgressTest, PatientsRecordedInAnyOrderKeepTheirPlaces) {
    progress::RecordTreated(2);  // open from the start in some roster, treated first
    // Places before the patient are filled with 0, so the position in the row still tells who was
    // treated.
    EXPECT_EQ(P().GetString("Level"), "001");
    progress::RecordTreated(0);
    EXPECT_EQ(P().GetString("Level"), "101");
    progress::RecordTreated(0);  // treated again
    EXPECT_EQ(P().GetString("Level"), "101");
    CM::levelsComplete.fill("");  // a new run
    progress::ReadTreated();
    // Patients 0 and 2 come from the stored row alone, as the copy in memory was emptied. The
    // final 1 was there from the start.
    EXPECT_EQ(CM::finishedLevels, (std::vector<int>{1, 0, 1, 1}));

    P().SetString("Level", "1x");
    // Recording over a damaged row begins a new one. The leading 1 of "1x" is not taken over, and
    // neither are the patients recorded earlier.
    progress::RecordTreated(1);
    EXPECT_EQ(P().GetString("Level"), "01");

    // Valid places are 0 to 17, so 18 is the first outside. The row stays as it was and an error
    // is logged.
    progress::RecordTreated(18);
    EXPECT_EQ(P().GetString("Level"), "01");
    EXPECT_FALSE(Errors().empty());
}

TEST_F(ProgressTest, StartAgainForgetsTreatedPatientsAndUnlocksOnly) {
    progress::RecordTreated(0);
    progress::RecordTreated(1);
    P().SetInt("Dress0", 1);
    progress::RememberUnlock("Dress0");
    P().SetString("StickerBonus", "10");
    progress::RememberUnlock("StickerBonus");
    // Remembering a name twice keeps it in the list once.
    progress::RememberUnlock("StickerBonus");
    EXPECT_EQ(P().GetString("Unlocks"), "Dress0,StickerBonus");
    // This and the next entry are neither treated patients nor remembered unlocks, so StartAgain
    // has to leave them alone.
    P().SetInt("SetVolume", 1);
    P().SetString("Level.corrupt-20240101-000000", "1x");
    CM::finishedLevels = {1, 1, 0, 1};
    CM::processFinished[3] = 1;

    progress::StartAgain();
    for (const char* gone : {"Level", "Unlocks", "Dress0", "StickerBonus"})
        EXPECT_FALSE(P().HasKey(gone)) << gone;
    EXPECT_EQ(P().GetInt("SetVolume"), 1);
    EXPECT_TRUE(P().HasKey("Level.corrupt-20240101-000000")) << "a kept-aside value stays kept";
    // Back to the starting list and not to all zeros, since the last entry is open without any
    // treatment.
    EXPECT_EQ(CM::finishedLevels, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(CM::processFinished[3], 0);
    // Nothing of the old row comes back with the next patient.
    progress::RecordTreated(1);
    // A result of "11" would mean that the old row had survived in memory after its key was
    // deleted.
    EXPECT_EQ(P().GetString("Level"), "01");
}

}  // namespace

// A new patient is a roster line, a level scene and its level script; a new activity is one
// line of the activities room and its scene. Both are added here from fixtures, without a change
// to the game, and played through the pointer as a child plays them: the sixth patient from the
// menu to the success scene, the sixteenth activity from the room's second page to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "flow_fixture.h"
#include "game/core/common_manager.h"
#include "game/core/patients.h"
#include "game/surgery/level3.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui.h"

namespace {

using flowtest::FlowTest;
using flowtest::Named;

// The sixth patient's level script: process p treats cut p, and its wipe ends the process.
class Level6 : public CutArrayLevel {
  public:
    static void RegisterType() {
        RegisterArrayBase();
        sw::Register<Level6>("Level6", [](auto& t) { t.template Base<CutArrayLevel>(); });
    }

  protected:
    bool isBigCut(int) const override { return false; }
    bool isKnifeProcess() const override { return false; }
    bool& lineCut(int) override { return noLine_; }
    void cutLine(int) override {}
    sw::Node* currentPopup() override { return nullptr; }
    void onLevelStart() override {
        CutArrayLevel::onLevelStart();
        for (auto& c : isCleaned) c = true;  // no fat on these cuts
    }
    void afterWipeRelease() override {
        if (allWiped(processNo, processNo)) finishProcess();
    }

  private:
    bool noLine_ = false;
};

class NewContent : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        Level6::RegisterType();
        logFrom = sw::logcfg::Count();
    }
    void TearDown() override {
        patients::Reset();
        FlowTest::TearDown();
        std::filesystem::remove_all(room);
    }
    static std::string Data() {
        const char* data = std::getenv("SW_TEST_DATA");
        EXPECT_NE(data, nullptr) << "run through ctest, which sets SW_TEST_DATA";
        return data ? data : "";
    }
    // The object's middle in the window, where a finger would press it; the press must land on
    // the object itself (or a part of it), not on something drawn over it.
    static sw::Vec2 PressPoint(const std::string& name) {
        sw::Node& target = Named(name);
        const sw::Vec2 p = sw::ui::ScreenPointOf(target);
        sw::Node* hit = sw::ui::HitTest(p);
        bool onTarget = false;
        for (sw::Node* n = hit; n && !onTarget; n = n->parent()) onTarget = n == &target;
        EXPECT_TRUE(onTarget) << "a press on " << name << " lands on "
                              << (hit ? hit->name() : "nothing");
        return p;
    }
    static void Tap(const std::string& name) {
        sw::input::PointerDown(PressPoint(name));
        Frames(1);
        sw::input::PointerUp();
        Frames(1);
    }
    // A finger rubbing from the object to another, in small steps.
    static void Drag(const std::string& name, const std::string& to, int steps) {
        const sw::Vec2 from = PressPoint(name);
        const sw::Vec2 end = sw::ui::ScreenPointOf(Named(to));
        sw::input::PointerDown(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(steps);
            sw::input::PointerMove(from + (end - from) * k + sw::Vec2{(i % 2) ? 1.5f : -1.5f, 0});
            Frames(1);
        }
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
    int Logged(const std::string& line) const {
        auto lines = sw::logcfg::Since(logFrom);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // One process of the sixth patient, from its button in the operation room to its end.
    void TreatCut(int slot, int cut) {
        Tap("Process-" + std::to_string(slot));
        ASSERT_TRUE(UntilScene("Level6", 3));
        Seconds(1);
        const std::string n = std::to_string(cut);
        Tap("Tool-1");
        for (int i = 0; i < 9; ++i) Tap("cut-" + n);
        Tap("Tool-2");
        Drag("stich-" + n, "stich-" + n, 120);
        Tap("Tool-3");
        Drag("dust-" + n, "dust-" + n, 120);
        EXPECT_EQ(CommonManager::processFinished.at(static_cast<std::size_t>(slot)), 1);
        ASSERT_TRUE(UntilScene("OperationRoom", 3));
        Seconds(1);
    }

    std::size_t logFrom = 0;
    std::filesystem::path room;
};

TEST_F(NewContent, ASixthPatientIsTreatedFromTheMenuToTheSuccessScene) {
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
    EXPECT_FALSE(Named("Canvas/Patient-5/Eyes").on()) << "Noa has no blink of her own";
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
    Seconds(1.5);
    EXPECT_TRUE(Named("Process-13").onInTree());
    EXPECT_TRUE(Named("Process-14").onInTree());
    EXPECT_FALSE(Named("Process-12").onInTree()) << "only Noa's spots";
    EXPECT_FALSE(Named("Tick-14").on());

    // The second spot first, then the first: each leads to its process in the level scene.
    TreatCut(14, 1);
    EXPECT_TRUE(Named("Tick-14").on());
    EXPECT_FALSE(Named("ContinueBtn").on()) << "one of two done";
    TreatCut(13, 0);
    EXPECT_EQ(Logged("Finished"), 2);
    ASSERT_TRUE(Named("ContinueBtn").on());
    Tap("ContinueBtn");
    ASSERT_TRUE(UntilScene("Success", 8));
    Seconds(2);
    Tap("MenuBtn");
    ASSERT_TRUE(UntilScene("Menu", 5));
    EXPECT_EQ(CommonManager::finishedLevels, (std::vector<int>{0, 0, 0, 0, 1}))
        << "the last patient unlocks nobody";
}

TEST_F(NewContent, ASixteenthActivityIsOnTheRoomsSecondPageAndPlaysToItsEnd) {
    // The room's own file with one more line, in a folder searched before the game's.
    room = std::filesystem::path(::testing::TempDir()) / "sixteen_activities";
    std::filesystem::create_directories(room / "scenes");
    const std::string game = sw::assets::Root();
    nlohmann::json scene;
    std::ifstream(game + "/scenes/Activities.json") >> scene;
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "ActivitiesManager")
            o["components"][0]["activities"].push_back(
                {{"scene", "Puzzle"}, {"picture", "mg-milk"}});
    std::ofstream(room / "scenes/Activities.json") << scene.dump(1);
    sw::assets::SetRoot(room.string());
    sw::assets::AddRoot(game);
    sw::assets::AddRoot(Data() + "/fixtures/game");
    ASSERT_EQ(patients::Load(game + "/patients.json"), "");

    ASSERT_EQ(sw::scenes::LoadNow("Home"), "");
    Seconds(0.5);
    Tap("ActivitiesBtn");
    ASSERT_TRUE(UntilScene("Activities", 2));
    Seconds(2);
    EXPECT_TRUE(Named("Game-Stickers").onInTree()) << "the first fifteen on the first page";
    EXPECT_FALSE(Named("Game-Puzzle").onInTree());
    EXPECT_FALSE(Named("PrevPage").on());
    ASSERT_TRUE(Named("NextPage").on());

    Tap("NextPage");
    Seconds(1);
    EXPECT_FALSE(Named("Game-Teeth").onInTree());
    EXPECT_TRUE(Named("PrevPage").on());
    EXPECT_FALSE(Named("NextPage").on()) << "no third page";
    // Back and forth: each page comes back as it was.
    Tap("PrevPage");
    Seconds(1);
    EXPECT_TRUE(Named("Game-Teeth").onInTree());
    EXPECT_FALSE(Named("Game-Puzzle").onInTree());
    Tap("NextPage");
    Seconds(1);
    ASSERT_TRUE(Named("Game-Puzzle").onInTree());
    EXPECT_GT(Named("Game-Puzzle").place().ownScale().x, 0.9f) << "popped in";

    Tap("Game-Puzzle");
    ASSERT_TRUE(UntilScene("Puzzle", 2));
    Seconds(1.5);
    Drag("Canvas/Items/DragObjects-0-0", "Canvas/Targets/0", 20);
    EXPECT_EQ(Logged("DRAG AND DROP FINISHED"), 1);
    Seconds(1.5);
    ASSERT_TRUE(Named("ActivityKit/Celebration/NextBtn").onInTree());
    Tap("NextBtn");
    EXPECT_TRUE(UntilScene("Activities", 2));
}

}  // namespace

/*
 * Runs scenes that switch to another scene on a timer, and checks which handler call each
 * operation of the switch component turns into. The timed tests load a scene by name, step the
 * world at 60 frames a second and compare the active scene just before and just after the expected
 * moment. Some scenes come from the fixture folder, others are written to a temporary folder that
 * takes its place as the asset root. The forwarding tests need no scene: a spy installed in the
 * hub's loading-screen handler writes each request into the shared call list.
 */
#include "framework/loading/scene_switch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "service_fakes.h"

namespace {

namespace fs = std::filesystem;
using namespace Tarnvale;
using fwtest::Calls;

// Scene files of this test's own; Home is there so that a wrong load would show.
class SceneSwitch : public fwtest::FrameworkTest {
  protected:
    // The base goes first because it points the asset root at the fixtures; that root is what
    // realRoot then keeps. Writing the scenes does not switch to them: a test opts in with
    // SetRoot. The process id in the folder name keeps test processes running side by side apart.
    void SetUp() override {
        FrameworkTest::SetUp();
        realRoot = sw::assets::Root();
        root = fs::temp_directory_path() / ("tarnvale-switch-" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        Write("Quick", R"([{"name": "S", "components": [{"type": "SwitchScene"},
            {"type": "AutomaticSceneSwitch", "_waitTime": 0.5, "_levelToLoad": "Target"}]}])");
        // Unlike Quick, this object has no SwitchScene and sets neither a wait time nor a target,
        // so the timer has nothing to load.
        Write("Lonely", R"([{"name": "S", "components": [{"type": "AutomaticSceneSwitch"}]}])");
        Write("Target", R"([{"name": "T"}])");
        Write("Home", R"([{"name": "H"}])");
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        fs::remove_all(root);
        sw::assets::SetRoot(realRoot);
    }
    // Takes the bare JSON array of objects and wraps it as {"objects": [...]}. The temporary
    // stream closes at the end of the statement, so the file is complete on return.
    void Write(const std::string& scene, const std::string& objects) {
        std::ofstream(root / "scenes" / (scene + ".json")) << "{\"objects\": " << objects << "}";
    }
    fs::path root;
    std::string realRoot;
};

// One row of the timing table. framesAfter counts on from framesBefore, so the second check
// happens at their sum. With realAssets set, the fixture root stays in place.
struct Timeline {
    const char* scene;
    bool realAssets;
    int framesBefore;  // at 60 frames a second
    const char* sceneBefore;
    int framesAfter;
    const char* sceneAfter;
    // The hub is built in the frame that asks for the load; its session object must survive it.
    int sessionObjects;
};

class AutomaticSwitch : public SceneSwitch, public ::testing::WithParamInterface<Timeline> {};

TEST_P(AutomaticSwitch, LoadsItsSceneOnceItsTimeHasPassed) {
    const auto& t = GetParam();
    if (!t.realAssets) sw::assets::SetRoot(root.string());
    // Remembers the log position so that only lines written from the load onwards are searched for
    // errors.
    const auto firstLine = sw::logcfg::Count();
    ASSERT_EQ(sw::scenes::LoadNow(t.scene), "");
    Frames(t.framesBefore);
    EXPECT_EQ(sw::scenes::ActiveName(), t.sceneBefore);
    Frames(t.framesAfter);
    EXPECT_EQ(sw::scenes::ActiveName(), t.sceneAfter);
    EXPECT_EQ(CountNamed("AnalyticsBehaviourSession"), t.sessionObjects);
    for (const auto& line : sw::logcfg::Since(firstLine))
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

// The two checks bracket the switch closely. Quick waits 0.5 s: 27 frames are 0.45 s and 33 frames
// are 0.55 s. Startup is looked at after 0.95 s and 1.05 s. Lonely is still itself after 180
// frames, 3 s, and no session object was made.
INSTANTIATE_TEST_SUITE_P(Scenes, AutomaticSwitch,
                         ::testing::Values(Timeline{"Startup", true, 57, "Startup", 6, "Home", 1},
                                           Timeline{"Quick", false, 27, "Quick", 6, "Target", 1},
                                           Timeline{"Lonely", false, 60, "Lonely", 120, "Lonely",
                                                    0}),
                         [](const auto& p) { return std::string(p.param.scene); });

TEST_F(SceneSwitch, StartupSceneStartsTheFrameworkAndSchedulesTheReminder) {
    ASSERT_EQ(sw::scenes::LoadNow("Startup"), "");
    // 70 frames are about 1.17 s, past the 63 frames by which the table above expects Home, so
    // these objects are counted after the scene change.
    Frames(70);
    EXPECT_EQ(sw::prefs::Global().GetInt("FIRST_LAUNCHED_KEY"), 1);
    EXPECT_EQ(CountNamed("AnalyticsBehaviourSession"), 1);
    EXPECT_EQ(CountNamed("NotificationBridge"), 1);
}

// Records what the switch asks of the hub's loading-screen handler.
class ScreenSpy : public LoadingScreen::Api::NullLoadingScreen {
  public:
    explicit ScreenSpy(std::shared_ptr<Calls> log) : calls(std::move(log)) {}
    void LoadSceneWithoutLoadingScreen(const std::string& s) override {
        calls->push_back("without:" + s);
    }
    // The ad flag goes into the text, so two operations that differ only in that flag give
    // different entries.
    void LoadSceneAndShowLoadingScreen(const std::string& s, bool showAd) override {
        calls->push_back("show:" + s + (showAd ? ":ad" : ":no-ad"));
    }
    std::shared_ptr<Calls> calls;
};

struct SwitchCall {
    const char* operation;
    const char* expected;
};

class SwitchOperations : public fwtest::FrameworkTest,
                         public ::testing::WithParamInterface<SwitchCall> {};

// Calls the operation through the reflection registry by its name, with the scene name as
// argument. Comparing the whole list also fails on a second or extra request.
TEST_P(SwitchOperations, ForwardToTheHubsHandlerByName) {
    auto* sceneSwitch = sw::CreateObject("Switch")->Add<HouseAds::Api::SwitchScene>();
    TarnvaleManager::LoadingScreenHandler()->SetLoadingScreenInstance(
        std::make_shared<ScreenSpy>(calls));
    ASSERT_TRUE(sw::CallMethod(*sceneSwitch, GetParam().operation, std::string("Menu")));
    EXPECT_EQ(*calls, Calls{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(
    Each, SwitchOperations,
    ::testing::Values(SwitchCall{"LoadLevel", "without:Menu"},
                      SwitchCall{"LoadLevelWithLoadingScreen", "show:Menu:no-ad"},
                      SwitchCall{"LoadLevelWithLoadingScreenAndAd", "show:Menu:ad"}),
    [](const auto& p) { return std::string(p.param.operation); });

}  // namespace

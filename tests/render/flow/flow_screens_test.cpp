// Each scene of the flow drawn off-screen and looked at for sense: not blank, and its texts
// really drawn (the picture changes when they are switched off). The pictures are kept as
// flow-SCENE.png in the working folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/modules.h"
#include "platform/core/log.h"
#include "platform/mobileads/mobileads.h"
#include "platform/mobileads/overlay.h"
#include "platform/render/renderer.h"
#include "platform/ui/draw.h"
#include "platform/ui/graphics.h"
#include "tests/unit/game/flow_fixture.h"

namespace {

using sw::render::Pixel;

struct Screen {
    const char* scene;
    double seconds;                 // after the scene starts
    std::function<void()> prepare;  // shared state the scene starts from
};

// A scene test with an off-screen 1280 x 720 picture of what it draws.
class ScreenTest : public flowtest::FlowTest {
  protected:
    void TearDown() override {
        sw::app::modules::AttachRenderer(nullptr);
        FlowTest::TearDown();
    }
    // Every second pixel of every second row: enough to see what is there.
    std::vector<Pixel> Draw() {
        renderer->BeginFrame();
        sw::ui::SubmitScene(*renderer);
        renderer->EndFrame();
        std::vector<Pixel> px;
        for (int y = 0; y < 720; y += 2)
            for (int x = 0; x < 1280; x += 2) px.push_back(renderer->ReadPixel(x, y));
        return px;
    }
    std::unique_ptr<sw::render::Renderer> renderer =
        sw::render::Renderer::Create({.offscreen = true, .width = 1280, .height = 720});
};

class FlowScreens : public ScreenTest, public ::testing::WithParamInterface<Screen> {};

int Key(const Pixel& p) {
    return (p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4);
}

TEST_P(FlowScreens, IsDrawnWithItsTexts) {
    ASSERT_NE(renderer, nullptr);
    sw::app::modules::AttachRenderer(renderer.get());
    if (GetParam().prepare) GetParam().prepare();
    ASSERT_EQ(sw::scenes::LoadNow(GetParam().scene), "");
    Seconds(GetParam().seconds);
    ASSERT_EQ(sw::scenes::ActiveName(), GetParam().scene);

    const auto shown = Draw();
    renderer->Screenshot(std::string("flow-") + GetParam().scene + ".png");
    std::unordered_map<int, int> colours;
    for (const auto& p : shown) ++colours[Key(p)];
    int commonest = 0;
    for (const auto& [k, n] : colours) commonest = std::max(commonest, n);
    EXPECT_GE(colours.size(), 24u) << "too few colours: a blank or flat screen";
    EXPECT_LT(commonest, static_cast<int>(shown.size() * 0.97)) << "one colour covers the screen";

    for (auto* t : sw::World::Get().FindAll<sw::ui::Text>()) t->setEnabled(false);
    const auto withoutText = Draw();
    long changed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) changed += Key(shown[i]) != Key(withoutText[i]);
    EXPECT_GT(changed, 300) << "no text to be seen";
}

void FirstPatientDone() {
    CommonManager::processFinished[0] = CommonManager::processFinished[1] = 1;
}
void Patient(int n) {
    CommonManager::curCharId = n;
}

INSTANTIATE_TEST_SUITE_P(Scenes, FlowScreens,
                         ::testing::Values(Screen{"Startup", 0.5, nullptr},
                                           Screen{"Home", 1.5, nullptr}, Screen{"Menu", 4, nullptr},
                                           Screen{"Intro", 3, [] { Patient(2); }},
                                           Screen{"OperationRoom", 1, FirstPatientDone},
                                           Screen{"Success", 1.5, [] { Patient(3); }},
                                           Screen{"Dead", 1, [] { Patient(1); }}),
                         [](const auto& p) { return std::string(p.param.scene); });

// Each level at the start of its first process, with its own patient on the table.
struct LevelScreen {
    const char* scene;
    int patient;
};

class LevelScreens : public ScreenTest, public ::testing::WithParamInterface<LevelScreen> {};

TEST_P(LevelScreens, ShowsItsPatient) {
    ASSERT_NE(renderer, nullptr);
    sw::app::modules::AttachRenderer(renderer.get());
    const LevelScreen& level = GetParam();
    Patient(level.patient);
    CommonManager::processNo = 0;
    ASSERT_EQ(sw::scenes::LoadNow(level.scene), "");
    Seconds(1.5);
    ASSERT_EQ(sw::scenes::ActiveName(), level.scene);

    const auto shown = Draw();
    renderer->Screenshot(std::string("level-") + level.scene + ".png");
    std::unordered_map<int, int> colours;
    for (const auto& p : shown) ++colours[Key(p)];
    EXPECT_GE(colours.size(), 24u) << "too few colours: a blank or flat screen";

    // The patient's body picture is really drawn: without it much of the picture changes.
    const std::string body = "patient-body-" + std::to_string(level.patient);
    int bodies = 0;
    for (auto* img : sw::World::Get().FindAll<sw::ui::Image>())
        if (img->sprite && img->sprite->name == body) {
            img->setEnabled(false);
            ++bodies;
        }
    ASSERT_GE(bodies, 1) << level.scene << " shows no " << body;
    const auto withoutPatient = Draw();
    long changed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        changed += Key(shown[i]) != Key(withoutPatient[i]);
    EXPECT_GT(changed, static_cast<long>(shown.size() / 20)) << "the patient is not to be seen";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScreens,
                         ::testing::Values(LevelScreen{"Level1", 0}, LevelScreen{"Level2", 1},
                                           LevelScreen{"Level3", 2}, LevelScreen{"Level4", 3},
                                           LevelScreen{"Level5", 4}),
                         [](const auto& p) { return std::string(p.param.scene); });

}  // namespace

namespace {

// The exit panel over the ads' banner: the banner is drawn (and pressed) under the panel's
// dimming while the panel is open, and bright again once it is closed.
class ExitPanelOverBanner : public ScreenTest {
  protected:
    // As a run is wired: the engine modules with the ads stand-in and its pointer path.
    void SetUp() override {
        Fresh();
        sw::app::modules::RegisterTypes();
        Tarnvale::RegisterFrameworkTypes();
        RegisterAdTypes();
        RegisterGameTypes();
        RegisterFlowTypes();
        const char* root = std::getenv("SW_ASSETS");
        ASSERT_NE(root, nullptr) << "run through ctest, which sets SW_ASSETS";
        sw::assets::SetRoot(root);
        ASSERT_NE(renderer, nullptr);
        sw::app::modules::Install({.headless = true,
                                   .adsConfig = std::string(root) + "/ads.json",
                                   .renderer = renderer.get()});
        ASSERT_EQ(sw::scenes::LoadBuildList(), "");
        ResetSharedState();
    }
    void TearDown() override {
        sw::app::modules::Shutdown();
        ScreenTest::TearDown();
    }
    // The banner strip's colour left of its label, as the run draws it (ads included).
    Pixel BannerPixel() {
        renderer->BeginFrame();
        sw::app::modules::CollectDraws(*renderer);
        renderer->EndFrame();
        const sw::Vec2 at = OnStrip();
        return renderer->ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    sw::Vec2 OnStrip() const {
        const auto strip = sw::mobileads::BannerRect(sw::mobileads::AdPosition::Bottom);
        return renderer->GetViewport().ToWindow({strip.x + 60, strip.y + strip.h / 2});
    }
    static int Brightness(Pixel p) { return p.r + p.g + p.b; }
    // How often the ads stand-in reported a banner's opening since the test began.
    int BannerOpenings() const {
        int n = 0;
        for (const auto& line : capture.Lines()) n += line == "HandleAdOpened event received";
        return n;
    }
    sw::logcfg::Capture capture;
    // A press and release at a window point through the run's pointer path, ads first.
    static void TapAt(sw::Vec2 at) {
        sw::app::ScenarioInput().pointerDown(at);
        Frames(1);
        sw::app::ScenarioInput().pointerUp();
        Frames(1);
    }
};

TEST_F(ExitPanelOverBanner, TheOpenPanelDimsTheBannerAndTakesItsPresses) {
    // The whole-run objects first, as a run starts.
    ASSERT_EQ(sw::scenes::LoadNow(sw::scenes::ResidentScene()), "");
    for (sw::Node* n : sw::World::Get().Scene(sw::World::Get().activeScene())->roots)
        sw::KeepAcrossScenes(n);
    ASSERT_EQ(sw::scenes::LoadNow("Home"), "");
    Seconds(2);
    ASSERT_EQ(sw::mobileads::Shown().banners,
              std::vector<sw::mobileads::AdPosition>{sw::mobileads::AdPosition::Bottom});
    const Pixel bright = BannerPixel();

    sw::input::KeyBack();
    Seconds(1.5);
    ASSERT_TRUE(flowtest::Named("ExitBlock").on());
    const Pixel dimmed = BannerPixel();
    renderer->Screenshot("flow-ExitPanel.png");
    EXPECT_LT(Brightness(dimmed), Brightness(bright) * 3 / 4)
        << "the banner stays bright over the exit panel's dimming";
    // A press on the dimmed strip stays with the panel: the banner does not open.
    EXPECT_EQ(sw::app::ScenarioInput().pressTaker(OnStrip(), flowtest::Named("ExitBlock")), "");
    TapAt(OnStrip());
    Seconds(0.2);
    EXPECT_EQ(BannerOpenings(), 0);
    EXPECT_TRUE(flowtest::Named("ExitBlock").on());

    TapAt(sw::ui::ScreenPointOf(flowtest::Named("ExitNo")));
    Seconds(1.5);
    EXPECT_FALSE(flowtest::Named("ExitBlock").on());
    EXPECT_EQ(BannerPixel(), bright) << "the banner is bright again once the panel is closed";
    TapAt(OnStrip());
    Seconds(0.2);
    EXPECT_EQ(BannerOpenings(), 1) << "the banner takes presses again";
}

}  // namespace

namespace {

// Words a child reads sit on a plain part of the picture: no window frame, balloon string,
// bed wheel or card border runs through them or close by. Home twice: its name bobs with the
// title, lowest at 2.3 s and highest at 3.9 s.
struct WordsScreen {
    const char* scene;
    double seconds;
};

class PlainUnderWords : public ScreenTest, public ::testing::WithParamInterface<WordsScreen> {
  protected:
    std::vector<Pixel> DrawFull() {
        renderer->BeginFrame();
        sw::ui::SubmitScene(*renderer);
        renderer->EndFrame();
        std::vector<Pixel> px;
        px.reserve(1280 * 720);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) px.push_back(renderer->ReadPixel(x, y));
        return px;
    }
    static int Diff(const Pixel& a, const Pixel& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
};

TEST_P(PlainUnderWords, NoEdgeOfThePictureRunsThroughAText) {
    ASSERT_NE(renderer, nullptr);
    sw::app::modules::AttachRenderer(renderer.get());
    ASSERT_EQ(sw::scenes::LoadNow(GetParam().scene), "");
    Seconds(GetParam().seconds);
    std::vector<sw::ui::Text*> texts;
    for (auto* t : sw::World::Get().FindAll<sw::ui::Text>())
        if (t->enabled() && !t->text.empty() && t->node().onInTree()) texts.push_back(t);
    ASSERT_FALSE(texts.empty());
    for (auto* t : texts) t->setEnabled(false);
    const auto under = DrawFull();
    for (auto* t : texts) {
        t->setEnabled(true);
        const auto with = DrawFull();
        t->setEnabled(false);
        // The words' own box: where drawing them changes the picture.
        int x0 = 1280, y0 = 720, x1 = -1, y1 = -1;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x)
                if (Diff(with[y * 1280 + x], under[y * 1280 + x]) > 60) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << "'" << t->text << "' is not drawn";
        // A little room around them too.
        constexpr int kRoom = 12;
        x0 = std::max(0, x0 - kRoom), y0 = std::max(0, y0 - kRoom);
        x1 = std::min(1279, x1 + kRoom), y1 = std::min(719, y1 + kRoom);
        // Edges of what lies under them: neighbours 3 pixels apart that differ clearly.
        int edges = 0;
        for (int y = y0; y <= y1 - 3; ++y)
            for (int x = x0; x <= x1 - 3; ++x) {
                const Pixel& p = under[y * 1280 + x];
                edges += Diff(p, under[y * 1280 + x + 3]) > 60 ||
                         Diff(p, under[(y + 3) * 1280 + x]) > 60;
            }
        EXPECT_EQ(edges, 0) << "'" << t->text << "' in " << x0 << "," << y0 << " - " << x1 << ","
                            << y1 << " lies over the picture's edges";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlainUnderWords,
                         ::testing::Values(WordsScreen{"Home", 2.3}, WordsScreen{"Home", 3.9},
                                           WordsScreen{"Menu", 4}, WordsScreen{"Success", 1.5},
                                           WordsScreen{"Dead", 1}),
                         [](const auto& p) {
                             return std::string(p.param.scene) + "_" +
                                    std::to_string(static_cast<int>(p.param.seconds * 10));
                         });

}  // namespace

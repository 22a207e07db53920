// A headless world with every type registered and the game's real scenes, for the flow tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "framework/ads/glue/register_ads.h"
#include "framework/register.h"
#include "framework/tarnvale_manager.h"
#include "game/core/common_manager.h"
#include "game/flow/register_flow.h"
#include "game/register.h"
#include "platform/anim/anim.h"
#include "platform/app/modules.h"
#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/ui.h"

namespace flowtest {

// An object of the loaded scenes by name or path; a missing one fails the test loudly.
inline sw::Node& Named(const std::string& nameOrPath) {
    sw::Node* go = sw::World::Get().FindAny(nameOrPath);
    if (!go) throw std::runtime_error("no object " + nameOrPath);
    return *go;
}

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Fresh();
        sw::app::modules::RegisterTypes();
        sw::ui::RegisterUiTypes();
        sw::anim::RegisterAnimTypes();
        Tarnvale::RegisterFrameworkTypes();
        RegisterAdTypes();
        RegisterGameTypes();
        RegisterFlowTypes();
        sw::ui::InstallUi();
        sw::anim::InstallAnimation();
        const char* root = std::getenv("SW_ASSETS");
        ASSERT_NE(root, nullptr) << "run through ctest, which sets SW_ASSETS";
        sw::assets::SetRoot(root);
        ASSERT_EQ(sw::scenes::LoadBuildList(), "");
        ResetSharedState();
    }
    void TearDown() override { Fresh(); }

    static void Fresh() {
        sw::World::Reset();
        sw::time::Reset();
        sw::input::Reset();
        Tarnvale::TarnvaleManager::ResetForTests();
        sw::prefs::Global().DeleteAll();  // what a run keeps, the treated patients among it
    }
    // The shared state as a new run has it.
    static void ResetSharedState() {
        CommonManager::curCharId = 0;
        CommonManager::processNo = 0;
        CommonManager::min = 4;
        CommonManager::sec = 59;
        CommonManager::bpRate = 180;
        CommonManager::isFreezed = false;
        CommonManager::processFinished.assign(13, 0);
        CommonManager::finishedLevels = {0, 0, 0, 1};
        CommonManager::levelsComplete.fill("");
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) sw::World::Get().Step(1 / 60.);
    }
    static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
};

}  // namespace flowtest

#include "game/flow/navigation.h"

#include "game/core/extension_methods.h"
#include "game/core/grown_ups.h"
#include "game/core/parent_gate.h"
#include "game/core/settings_manager.h"
#include "game/flow/language_choice.h"
#include "platform/core/quit.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"

void SwitchSceneCS::OnStart() {
    settingMngr = node().Get<SettingsManager>();
}

// The click is heard before the scene goes.
void SwitchSceneCS::LoadLevel(const std::string& str) {
    settingMngr->BtnClickSnd();
    // Stored because the delayed LoadScene takes no argument and reads the name from here.
    levelName = str;
    sw::scenes::Prepare(str);  // during the click
    CallLater("LoadScene", 0.3f);
}

void SwitchSceneCS::LoadScene() {
    sw::scenes::Load(levelName);
}

void SwitchSceneCS::LoadCurrentScene() {
    // There is no delay here: the active scene is loaded again straight after the click starts.
    settingMngr->BtnClickSnd();
    sw::scenes::Load(sw::scenes::ActiveName());
}

void SwitchSceneCS::RegisterType() {
    sw::Register<SwitchSceneCS>("SwitchSceneCS", [](auto& t) {
        t.Method("LoadLevel", &SwitchSceneCS::LoadLevel);
        t.Method("LoadCurrentScene", &SwitchSceneCS::LoadCurrentScene);
        t.Method("LoadScene", &SwitchSceneCS::LoadScene);
    });
}

namespace {
constexpr const char* kHolder = "exit panel";
}  // namespace

// Entering the start-up scene again brings a second panel; the first one stays.
void ExitPanel::OnCreate() {
    sw::KeepAcrossScenes(&node());
    if (sw::FindAllByTag("GameController").size() >= 2) sw::Destroy(&node());
}

// The back key closes the grown-ups' gate, language list or settings when one is open, as its
// close button does.
void ExitPanel::OnFrame() {
    if (!sw::input::BackKeyDown()) return;
    if (ParentGate::IsOpen())
        ParentGate::Current()->Cancel();
    else if (auto* languages = LanguageChoice::OpenNow())
        languages->Close();
    else if (GrownUps::IsOpen())
        GrownUps::Current()->Close();
    else if (!isPanelIn)
        PanelIn();
}

// While the panel asks, the game holds still: the patient's clock, tweens and routines wait.
void ExitPanel::PanelIn() {
    sw::time::Hold(kHolder, true);
    isPanelIn = true;
    BlockPanel->SetOn(true);
    ExtensionMethods::Play(Panel.get(), "movein", true);
}

void ExitPanel::ClosePanel() {
    sw::time::Hold(kHolder, false);
    isPanelIn = false;
    BlockPanel->SetOn(false);
    ExtensionMethods::Play(Panel.get(), "moveout", true);
}

// Leaving the game is for a grown-up to decide.
void ExitPanel::OnDestroy() {
    if (isPanelIn) sw::time::Hold(kHolder, false);
}

void ExitPanel::ExitApplication() {
    ParentGate::Ask([] { sw::RequestQuit(); });
}

void ExitPanel::RegisterType() {
    sw::Register<ExitPanel>("ExitPanel", [](auto& t) {
        t.Field("Panel", &ExitPanel::Panel);
        t.Field("BlockPanel", &ExitPanel::BlockPanel);
        t.Method("PanelIn", &ExitPanel::PanelIn);
        t.Method("ClosePanel", &ExitPanel::ClosePanel);
        t.Method("ExitApplication", &ExitPanel::ExitApplication);
    });
}

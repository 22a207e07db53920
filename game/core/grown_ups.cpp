/*
 * Shows and hides the grown-ups' settings panel, holds game time while it is up, and carries out a
 * confirmed restart. Ask goes through the parent gate, and the panel opens from the gate's pass
 * callback. Restarting takes two steps: StartAgain shows the confirm box, and ConfirmStartAgain
 * acts only while both the panel and that box are on. The run's one instance is kept in g_panel.
 */
#include "game/core/grown_ups.h"

#include "game/core/parent_gate.h"
#include "game/core/progress.h"
#include "game/core/settings_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"

namespace {

sw::Ref<GrownUps> g_panel;
constexpr const char* kHolder = "grown-ups' settings";

void ClickSound() {
    if (sw::Node* sp = sw::World::Get().Find("SettingPanel"))
        if (auto* s = sp->Get<SettingsManager>()) s->BtnClickSnd();
}

}  // namespace

GrownUps* GrownUps::Current() {
    return g_panel.get();
}

bool GrownUps::IsOpen() {
    return g_panel && g_panel->isOpen();
}

void GrownUps::Ask() {
    if (!Current()) {
        sw::LogError("GrownUps", "Ask", "no grown-ups' settings in this run");
        return;
    }
    // The panel is looked up again when the gate passes, because it may have gone while the
    // question was up.
    ParentGate::Ask([] {
        if (auto* p = Current()) p->open();
    });
}

void GrownUps::open() {
    // close() turns off only the panel, so the confirm box can still be on from a visit that ended
    // halfway.
    Need(confirm.get()).SetOn(false);
    Need(panel.get()).SetOn(true);
    sw::time::Hold(kHolder, true);
}

void GrownUps::close() {
    panel->SetOn(false);
    sw::time::Hold(kHolder, false);
}

void GrownUps::Close() {
    if (!isOpen()) return;
    ClickSound();
    close();
}

void GrownUps::StartAgain() {
    ClickSound();
    Need(confirm.get()).SetOn(true);
}

void GrownUps::KeepProgress() {
    ClickSound();
    Need(confirm.get()).SetOn(false);
}

// Every scene may show what was unlocked: the game starts again from its first scene.
void GrownUps::ConfirmStartAgain() {
    if (!isOpen() || !confirm->on()) return;
    ClickSound();
    progress::StartAgain();
    confirm->SetOn(false);
    // Lifts the time hold before the scene change, so Home does not begin with the game held.
    close();
    sw::scenes::Load("Home");
}

// Entering the resident scene again brings a second panel; the first one stays.
void GrownUps::OnCreate() {
    if (g_panel && g_panel.get() != this) {
        sw::Destroy(&node());
        return;
    }
    g_panel = sw::Ref<GrownUps>(this);
    sw::KeepAcrossScenes(&node());
    if (panel) panel->SetOn(false);
}

// A duplicate removed in OnCreate never became g_panel, so its end leaves the surviving panel's
// hold alone.
void GrownUps::OnDestroy() {
    if (g_panel.get() == this) sw::time::Hold(kHolder, false);
}

void GrownUps::RegisterType() {
    using G = GrownUps;
    sw::Register<G>("GrownUps", [](auto& t) {
        t.Field("panel", &G::panel);
        t.Field("confirm", &G::confirm);
        t.Method("Close", &G::Close);
        t.Method("StartAgain", &G::StartAgain);
        t.Method("ConfirmStartAgain", &G::ConfirmStartAgain);
        t.Method("KeepProgress", &G::KeepProgress);
    });
}

/*
 * Runs the patient's countdown and pulse, the marks that change the pulse, and the help panels.
 * HeartMonitor copies its values from CommonManager, then two calls a second apart lower them
 * until either runs out and PatientDies ends the level. GoodBad writes straight into the monitor's
 * bpRate, and the next tick shows and judges the result. HelpControl stands apart and switches
 * between panels.
 */
#include "game/surgery/heart_monitor.h"

#include <charconv>
#include <string>

#include "game/core/common_manager.h"
#include "game/core/settings_manager.h"
#include "game/surgery/level_constants.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/guard.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/graphics.h"

// HeartMonitor -----------------------------------------------------------------------------

void HeartMonitor::OnStart() {
    if (auto* panel = sw::World::Get().Find("SettingPanel"))
        settingsMngr = panel->Get<SettingsManager>();
    min = CommonManager::min;
    sec = CommonManager::sec;
    bpRate = CommonManager::bpRate;
    ShowTime();
    ShowBp();
    isFreezed = CommonManager::isFreezed;
    // A frozen monitor still shows its values, but no ticks are scheduled.
    if (!isFreezed) {
        CallEvery("updateBp", 1, 1);
        CallEvery("updateTime", 1, 1);
    }
}

void HeartMonitor::ShowTime() {
    // Seconds are padded to two digits: 3 and 7 read "3:07", 3 and 12 read "3:12".
    TimeTxt->text = std::to_string(min) + (sec > 9 ? ":" : ":0") + std::to_string(sec);
}

void HeartMonitor::ShowBp() {
    BpTxt->text = std::to_string(bpRate);
}

void HeartMonitor::updateBp() {
    // A value of 1 drops to 0 and is shown; the patient is lost on the tick after that. hideBad
    // can push the value below zero, which ends the same way.
    if (bpRate >= 1) {
        --bpRate;
        ShowBp();
    } else {
        PatientDies();
    }
    // The alarm follows the value even in the tick that loses the patient.
    int level;
    // 0 to 19 gives level 2, 20 to 59 level 1 and 60 to 180 level 0. Above 180 the panel keeps its
    // last sprite and no cue plays.
    if (bpRate < 20)
        level = 2;
    else if (bpRate < 60)
        level = 1;
    else if (bpRate <= 180)
        level = 0;
    else
        return;
    settingsMngr->PlayAtOnce1(level == 2 ? surgery::kMonitorAlarmCue : surgery::kMonitorBeepCue);
    ExtensionMethods::SetSprite(BpPanel.get(), sw::At(BpPanelSpr, level), 100, true);
}

void HeartMonitor::updateTime() {
    if (sec >= 1) {
        --sec;
    } else if (min >= 1) {
        // Borrows a minute: 1:00 becomes 0:59. At 0:00 neither branch applies and the time is up.
        --min;
        sec = 59;
    } else {
        PatientDies();
    }
    ShowTime();
}

void HeartMonitor::PatientDies() {
    // Both counts stop, whichever of them ran out, so the other cannot end the level a second
    // time.
    CancelCalls("updateBp");
    CancelCalls("updateTime");
    sw::scenes::Load("Dead");
    if (!PatientDead.empty()) sw::InvokeBindings(PatientDead);
    settingsMngr->PlayParticleSnd(surgery::kDeathEffect);
    isFreezed = true;
    // The shared flag outlasts this object: a monitor that starts while it is set does not count.
    CommonManager::isFreezed = true;
}

void RegisterMonitorState() {
    auto add = [](const std::string& name, int HeartMonitor::*field) {
        // Looked up on every access, since the monitor changes with the scene; with several, the
        // first one found is used.
        auto live = [] {
            auto all = sw::World::Get().FindAll<HeartMonitor>();
            return all.empty() ? nullptr : all.front();
        };
        sw::state::Register(
            name,
            [live, field]() -> std::string {
                HeartMonitor* m = live();
                return m ? std::to_string(m->*field) : std::string();
            },
            [live, field, name](const std::string& v) -> std::string {
                HeartMonitor* m = live();
                if (!m) return "no patient monitor runs in this scene (for " + name + ")";
                int n = 0;
                auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                // The whole text has to be a number: "12a" stops before the end and is refused, as
                // are an empty text and a value too large for int.
                if (ec != std::errc() || p != v.data() + v.size())
                    return "'" + v + "' is not an integer (for " + name + ")";
                m->*field = n;
                m->ShowTime();
                m->ShowBp();
                // An empty result means success; the other returns carry the error text.
                return {};
            });
    };
    add("monitor.min", &HeartMonitor::min);
    add("monitor.sec", &HeartMonitor::sec);
    add("monitor.bpRate", &HeartMonitor::bpRate);
}

void HeartMonitor::RegisterType() {
    sw::Register<HeartMonitor>("HeartMonitor", [](auto& t) {
        t.Field("TimeTxt", &HeartMonitor::TimeTxt);
        t.Field("BpTxt", &HeartMonitor::BpTxt);
        t.Field("Heart", &HeartMonitor::Heart);
        t.Field("BpPanel", &HeartMonitor::BpPanel);
        t.Field("BpPanelSpr", &HeartMonitor::BpPanelSpr);
        // OnStart overwrites min, sec, bpRate and isFreezed from CommonManager, so values set here
        // earlier do not last.
        t.Field("min", &HeartMonitor::min);
        t.Field("sec", &HeartMonitor::sec);
        t.Field("bpRate", &HeartMonitor::bpRate);
        t.Field("PatientDead", &HeartMonitor::PatientDead);
        t.Field("isFreezed", &HeartMonitor::isFreezed);
        t.Method("updateBp", &HeartMonitor::updateBp);
        t.Method("updateTime", &HeartMonitor::updateTime);
    });
}

// GoodBad ----------------------------------------------------------------------------------

void GoodBad::OnStart() {
    panel = heart->BpPanel;
}

// Shows the mark at the pointer and sends it to the pulse panel. The method named by hide runs
// after the same time of 1 as the flight, so the pulse changes when the mark arrives, not when it
// sets off.
void GoodBad::Fly(sw::Node* mark, const char* hide) {
    auto& m = Need(mark);
    m.SetOn(true);
    ExtensionMethods::getMousePosition(&m);
    ExtensionMethods::moveTo(&m, ObjectRef(&m), panel, 1);
    CallLater(hide, 1);
}

void GoodBad::addGood() {
    Fly(good.get(), "hideGood");
}

void GoodBad::addBad() {
    Fly(bad.get(), "hideBad");
}

void GoodBad::hideGood() {
    sw::tween::KillAll(good.deref());
    good->SetOn(false);
    // The text is not redrawn here: 80 becomes 85, and the next tick shows 84.
    heart->bpRate += 5;
}

void GoodBad::hideBad() {
    sw::tween::KillAll(bad.deref());
    bad->SetOn(false);
    // No lower limit is applied: 5 becomes -5, and the next tick of updateBp ends the level.
    heart->bpRate -= 10;
}

void GoodBad::RegisterType() {
    sw::Register<GoodBad>("GoodBad", [](auto& t) {
        t.Field("heart", &GoodBad::heart);
        t.Field("good", &GoodBad::good);
        t.Field("bad", &GoodBad::bad);
        t.Field("panel", &GoodBad::panel);
        t.Method("addGood", &GoodBad::addGood);
        t.Method("addBad", &GoodBad::addBad);
        // Fly is given this name and hideBad as strings, so a renamed method has to be changed in
        // both places.
        t.Method("hideGood", &GoodBad::hideGood);
        t.Method("hideBad", &GoodBad::hideBad);
    });
}

// HelpControl ------------------------------------------------------------------------------

void HelpControl::OnStart() {
    // Opens the panel of the current process if there is one; the other panels stay as the scene
    // has them.
    if (auto* p = sw::At(panels, CommonManager::processNo).get()) p->SetOn(true);
}

void HelpControl::changePanel(int n) {
    // Everything is hidden first, so just one panel is left showing, also when n was already open.
    for (auto& p : panels) p->SetOn(false);
    sw::At(panels, n)->SetOn(true);
}

void HelpControl::RegisterType() {
    sw::Register<HelpControl>("HelpControl", [](auto& t) {
        t.Field("panels", &HelpControl::panels);
        t.Method("changePanel", &HelpControl::changePanel);
    });
}

/*
 * Passes sound cues from the game's scripts on to one audio object, and opens and closes groups of
 * settings buttons. Shortly after its start SettingsManager looks up the audio object and the
 * flower effect; from then on a cue goes through Linked(), which gives null while there is no
 * link. The two switches let the audio object decide the new state and only draw its answer. Both
 * open/close controls flip isSettingsOpen when a transition begins and leave the rest to delayed
 * calls, which name their methods by string.
 */
#include "game/core/settings_manager.h"

#include "game/core/audio_manager.h"
#include "game/core/grown_ups.h"
#include "game/core/scene_behaviours.h"
#include "platform/anim/animator.h"
#include "platform/core/guard.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/ui/controls.h"

namespace {
// Seconds from the start of an opening or closing clip to the delayed calls that end it. Both
// controls share the value, so a longer clip needs a larger number here.
constexpr float kTransition = 0.8f;

void PlayState(const ObjectRef& obj, const std::string& state) {
    NeedComponent<sw::anim::Animator>(obj.get()).Play(state);
}
}  // namespace

// SettingsManager --------------------------------------------------------------------------

void SettingsManager::OnStart() {
    CallLater("GetAudioManager", 0.3f);
}

// The two lookups are independent: with no object tagged "Player" the sound cues stay silent, yet
// the flower effect can still be found.
void SettingsManager::GetAudioManager() {
    if (auto* player = sw::World::Get().FindByTag("Player")) {
        audioMngr = player->Get<AudioManager>();
        // Called as soon as the link exists, because these two also set the button pictures;
        // before the link they return without drawing anything.
        BGMControl(0);
        SoundControl(0);
    }
    if (auto* flower = sw::World::Get().Find("FlowerParticle"))
        flowerPart = flower->Get<FlowerParticle>();
}

AudioManager* SettingsManager::Linked() const {
    return audioMngr.get();
}

void SettingsManager::ChangeBGM(int n) {
    if (auto* a = Linked()) a->ChangeBGM(n);
}

void SettingsManager::BtnClickSnd() {
    if (auto* a = Linked()) a->btnClickSrc->Play();
}

void SettingsManager::SettingBtnClickSnd() {
    if (auto* a = Linked()) a->settingClickSrc->Play();
}

void SettingsManager::RevealSnd() {
    if (auto* a = Linked()) a->revealSrc->Play();
}

void SettingsManager::DropSnd() {
    if (auto* a = Linked()) a->dropSrc->Play();
}

void SettingsManager::FireSnd() {
    if (auto* a = Linked()) a->fireSrc->Play();
}

void SettingsManager::StopFire() {
    if (auto* a = Linked()) a->fireSrc->Stop();
}

// The flower effect does not hang on the audio link: it plays at the end of a level even when the
// sound cannot.
void SettingsManager::LevelFinishSnd() {
    if (auto* a = Linked()) a->levelFinishSrc->Play();
    if (auto* f = flowerPart.get()) f->PlayFlowerParticle();
}

void SettingsManager::PlayAtOnce(int n) {
    if (auto* a = Linked()) a->PlayAtOnce(n);
}

void SettingsManager::PlayAtOnce1(int n) {
    if (auto* a = Linked()) a->PlayAtOnce1(n);
}

void SettingsManager::PlayParticleSnd(int n) {
    if (auto* a = Linked()) a->PlayParticle1Snd(n);
}

void SettingsManager::StopSounds() {
    if (auto* a = Linked()) a->StopSounds();
}

// The audio object returns the state that results, and the picture follows it: on takes
// btnSprs[0], off takes btnSprs[1]. No copy of the state is kept here.
void SettingsManager::BGMControl(int n) {
    auto* a = Linked();
    if (!a) return;
    const bool on = a->BGMControl(n);
    ExtensionMethods::SetSprite(bgmBtn.get(), sw::At(btnSprs, on ? 0 : 1), 100, true);
}

// Works as BGMControl does with the second pair of pictures: on takes btnSprs[2], off takes
// btnSprs[3], so the order of that list matters.
void SettingsManager::SoundControl(int n) {
    auto* a = Linked();
    if (!a) return;
    const bool on = a->SoundControl(n);
    ExtensionMethods::SetSprite(soundBtn.get(), sw::At(btnSprs, on ? 2 : 3), 100, true);
}

// The branch reads the state before the flip below it: a closed panel plays the In clip and counts
// as open from then on. The flip does not wait for the clip, so a second call within 0.8 s already
// runs the other way.
void SettingsManager::SettingsControl() {
    isRotating = true;
    if (isSettingsOpen) {
        PlayState(btns, "SettingsAnimOut");
        CallLater("HideMask", kTransition);
        rotSpeed = 5;
    } else {
        PlayState(btns, "SettingsAnimIn");
        rotSpeed = -5;
    }
    isSettingsOpen = !isSettingsOpen;
    CallLater("EnableSettingsBtn", kTransition);
    SettingBtnClickSnd();
}

// The leading :: reaches the class GrownUps; without it the name would mean this method.
void SettingsManager::GrownUps() {
    BtnClickSnd();
    ::GrownUps::Ask();
}

void SettingsManager::EnableSettingsBtn() {
    isRotating = false;
}

// This panel never shows its mask, so there is nothing to hide; the call is kept so that the
// panel's timing matches the stand-alone button.
void SettingsManager::HideMask() {}

// GetAudioManager, EnableSettingsBtn and HideMask are registered although private, as CallLater
// names them by string; a rename has to change both places.
void SettingsManager::RegisterType() {
    sw::Register<SettingsManager>("SettingsManager", [](auto& t) {
        t.Field("settingsBtn", &SettingsManager::settingsBtn);
        t.Field("btnsMask", &SettingsManager::btnsMask);
        t.Field("btns", &SettingsManager::btns);
        t.Field("bgmBtn", &SettingsManager::bgmBtn);
        t.Field("soundBtn", &SettingsManager::soundBtn);
        t.Field("btnSprs", &SettingsManager::btnSprs);
        t.Method("ChangeBGM", &SettingsManager::ChangeBGM);
        t.Method("BtnClickSnd", &SettingsManager::BtnClickSnd);
        t.Method("RevealSnd", &SettingsManager::RevealSnd);
        t.Method("DropSnd", &SettingsManager::DropSnd);
        t.Method("FireSnd", &SettingsManager::FireSnd);
        t.Method("StopFire", &SettingsManager::StopFire);
        t.Method("LevelFinishSnd", &SettingsManager::LevelFinishSnd);
        t.Method("PlayAtOnce", &SettingsManager::PlayAtOnce);
        t.Method("PlayAtOnce1", &SettingsManager::PlayAtOnce1);
        t.Method("PlayParticleSnd", &SettingsManager::PlayParticleSnd);
        t.Method("StopSounds", &SettingsManager::StopSounds);
        t.Method("BGMControl", &SettingsManager::BGMControl);
        t.Method("SoundControl", &SettingsManager::SoundControl);
        t.Method("SettingsControl", &SettingsManager::SettingsControl);
        t.Method("GrownUps", &SettingsManager::GrownUps);
        t.Method("SettingBtnClickSnd", &SettingsManager::SettingBtnClickSnd);
        t.Method("GetAudioManager", &SettingsManager::GetAudioManager);
        t.Method("EnableSettingsBtn", &SettingsManager::EnableSettingsBtn);
        t.Method("HideMask", &SettingsManager::HideMask);
    });
}

// SettingBtn -------------------------------------------------------------------------------

void SettingBtn::SettingsControl() {
    // The button stays disabled for the whole transition, so a second tap cannot flip the state
    // halfway. EnableSettingsBtn enables it again after kTransition.
    NeedComponent<sw::ui::Button>(settingsBtn.get()).setEnabled(false);
    isRotating = true;
    if (isSettingsOpen) {
        PlayState(btns, "SettingOut");
        CallLater("HideMask", kTransition);
        rotSpeed = 5;
    } else {
        // The mask goes on before the opening clip but comes off only after the closing one has
        // had its time, so it is there as long as the buttons are on view.
        btnsMask->SetOn(true);
        PlayState(btns, "SettingIn");
        rotSpeed = -5;
    }
    isSettingsOpen = !isSettingsOpen;
    CallLater("EnableSettingsBtn", kTransition);
}

void SettingBtn::EnableSettingsBtn() {
    NeedComponent<sw::ui::Button>(settingsBtn.get()).setEnabled(true);
    isRotating = false;
}

void SettingBtn::HideMask() {
    btnsMask->SetOn(false);
}

// A step per frame, not per second: the spin lasts as many frames as the transition has.
void SettingBtn::OnFrame() {
    // At 60 frames a second, 0.8 s is about 48 frames, so closing turns the button by about 48 * 5
    // = 240 and opening by the same amount the other way.
    if (isRotating) settingsBtn->place().RotateZ(rotSpeed);
}

void SettingBtn::RegisterType() {
    sw::Register<SettingBtn>("SettingBtn", [](auto& t) {
        t.Field("settingsBtn", &SettingBtn::settingsBtn);
        t.Field("btnsMask", &SettingBtn::btnsMask);
        t.Field("btns", &SettingBtn::btns);
        t.Method("SettingsControl", &SettingBtn::SettingsControl);
        t.Method("EnableSettingsBtn", &SettingBtn::EnableSettingsBtn);
        t.Method("HideMask", &SettingBtn::HideMask);
    });
}

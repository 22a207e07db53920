#include "game/flow/scene_controllers.h"

#include <cmath>

#include "game/core/common_manager.h"
#include "game/core/extension_methods.h"
#include "game/core/settings_manager.h"
#include "game/surgery/heart_monitor.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"

namespace {
using EM = ExtensionMethods;

// The door closes, and the controller's "loadLevel" follows once it is shut.
constexpr float kDoorCloseSeconds = 0.833f;

sw::Ref<SettingsManager> FindSettingsPanel() {
    sw::Node* panel = sw::Find("SettingPanel");
    return panel ? panel->GetComponent<SettingsManager>() : nullptr;
}

void CloseDoorThenLoad(sw::Behaviour& controller, const ObjectRef& door) {
    EM::Play(door.get(), "DoorClose", true);
    controller.CallLater("loadLevel", kDoorCloseSeconds);
}

void ShowPatient(const ObjectRef& chars, const std::vector<sw::Sprite>& charSpr) {
    EM::SetSprite(chars.get(), charSpr.at(CommonManager::curCharId), 100, true);
}
}  // namespace

// Home -----------------------------------------------------------------------------------

void HomeManager::OnStart() {
    settingMngr = FindSettingsPanel();
    if (Title) EM::SetScale(Title.get(), 0);
    CallLater("AnimateIntro", 0.3f);
    if (Title) posY = EM::GetPosition(Title.get()).y;
}

void HomeManager::AnimateIntro() {
    if (Title) EM::popUp(Title.get(), 0, 0.85f, 1);
}

void HomeManager::OnFrame() {
    if (!Title) return;
    sw::Vec3 p = EM::GetPosition(Title.get());
    EM::SetPosition(Title.get(), p.x,
                    posY + 0.5f * std::sin(2 * static_cast<float>(sw::time::Time())), p.z);
}

void HomeManager::RegisterType() {
    sw::Register<HomeManager>("HomeManager", [](auto& t) {
        t.Field("Title", &HomeManager::Title);
        t.Method("AnimateIntro", &HomeManager::AnimateIntro);
    });
}

// Menu -----------------------------------------------------------------------------------

void MenuManager::OnStart() {
    settingsMngr = FindSettingsPanel();
    for (auto& b : Btns) EM::SetScale(b.get(), 0);
    EM::Play(Door.get(), "DoorOpen", true);
    StartRoutine(ShowButtons());
    CommonManager::min = 4;
    CommonManager::sec = 59;
    CommonManager::bpRate = 180;
    CommonManager::isFreezed = false;
}

sw::Routine MenuManager::ShowButtons() {
    co_await sw::WaitSeconds{0.7};
    for (std::size_t i = 0; i < Btns.size(); ++i) {
        EM::popUp(Btns[i].get(), 0, 1, 0.75f);
        co_await sw::WaitSeconds{i + 1 < Btns.size() ? 0.4 : 0.75};
    }
    for (auto& b : Btns) EM::EnableAnimation(b.get(), true);
    ApplyLocks();
}

// Lock picture j covers button j + 1; button 4 is never locked, and slot 3 starts finished.
void MenuManager::ApplyLocks() {
    for (int j = 0; j < 4; ++j) {
        const bool finished = CommonManager::finishedLevels[j] == 1;
        blockImg.at(j)->SetActive(!finished);
        if (j <= 2) EM::EnableDrag(Btns.at(j + 1).get(), finished);
    }
}

void MenuManager::LoadLevel(int n) {
    CommonManager::curCharId = n;
    settingsMngr->BtnClickSnd();
    CommonManager::min = LevelMinutes.at(n);
    CommonManager::sec = 59;
    CommonManager::bpRate = 180;
    CommonManager::isFreezed = false;
    CloseDoorThenLoad(*this, Door);
    for (auto& slot : CommonManager::processFinished) slot = 0;
}

void MenuManager::loadLevel() {
    sw::scenes::Load(levelNames.at(CommonManager::curCharId));
}

void MenuManager::RegisterType() {
    sw::Register<MenuManager>("MenuManager", [](auto& t) {
        t.Field("levelNames", &MenuManager::levelNames);
        t.Field("Btns", &MenuManager::Btns);
        t.Field("blockImg", &MenuManager::blockImg);
        t.Field("Door", &MenuManager::Door);
        t.Field("LevelMinutes", &MenuManager::LevelMinutes);
        t.Method("LoadLevel", &MenuManager::LoadLevel);
        t.Method("loadLevel", &MenuManager::loadLevel);
    });
}

// Introduction ---------------------------------------------------------------------------

void InfoLevel::OnStart() {
    EM::Play(Door.get(), "DoorOpen", true);
    settingsMngr = FindSettingsPanel();
    ShowPatient(chars, charSpr);
    Eyes.at(CommonManager::curCharId)->SetActive(true);
    CallLater("startTyping", kDoorCloseSeconds);
}

void InfoLevel::startTyping() {
    EM::Play(panel.get(), "In", true);
    textShownOnScreen.clear();
    fullText = charInfo.at(InfoStep + 2 * CommonManager::curCharId);
    istyping = true;
    timeElapsed = 0;
    CallEvery("typeSound", 0, 10 * sw::time::DeltaTime());
}

void InfoLevel::typeSound() {
    settingsMngr->PlayAtOnce(0);
}

bool InfoLevel::FirstWords(const std::string& text, int words, std::string& out) {
    if (words <= 0) {
        out.clear();
        return true;
    }
    int spaces = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && ++spaces == words) {
            out = text.substr(0, i);
            return true;
        }
    }
    out = text;
    return false;
}

void InfoLevel::OnFrame() {
    if (!istyping) return;
    timeElapsed += sw::time::DeltaTime();
    const int words = static_cast<int>(std::floor(timeElapsed * wordsPerSecond));
    const bool more = FirstWords(fullText, words, textShownOnScreen);
    InfoTxt->text = textShownOnScreen;
    if (more) return;
    continueBtn.at(InfoStep)->SetActive(true);
    CancelCalls("typeSound");
    istyping = false;
    ++InfoStep;
}

void InfoLevel::typeAgain() {
    EM::Play(panel.get(), "Out", true);
    CallLater("hideContinue", 0.667f);
}

void InfoLevel::hideContinue() {
    InfoTxt->text.clear();
    continueBtn.at(0)->SetActive(false);
    CallLater("startTyping", 0.667f);
}

void InfoLevel::GotoOperationRoom() {
    CloseDoorThenLoad(*this, Door);
}

void InfoLevel::loadLevel() {
    sceneSwitch->LoadLevelWithLoadingScreenAndAd("OperationRoom");
}

void InfoLevel::RegisterType() {
    sw::Register<InfoLevel>("InfoLevel", [](auto& t) {
        t.Field("charInfo", &InfoLevel::charInfo);
        t.Field("wordsPerSecond", &InfoLevel::wordsPerSecond);
        t.Field("InfoTxt", &InfoLevel::InfoTxt);
        t.Field("continueBtn", &InfoLevel::continueBtn);
        t.Field("panel", &InfoLevel::panel);
        t.Field("chars", &InfoLevel::chars);
        t.Field("charSpr", &InfoLevel::charSpr);
        t.Field("Eyes", &InfoLevel::Eyes);
        t.Field("Door", &InfoLevel::Door);
        t.Field("sceneSwitch", &InfoLevel::sceneSwitch);
        t.Method("typeAgain", &InfoLevel::typeAgain);
        t.Method("GotoOperationRoom", &InfoLevel::GotoOperationRoom);
        t.Method("startTyping", &InfoLevel::startTyping);
        t.Method("typeSound", &InfoLevel::typeSound);
        t.Method("hideContinue", &InfoLevel::hideContinue);
        t.Method("loadLevel", &InfoLevel::loadLevel);
    });
}

// Operation room -------------------------------------------------------------------------

void OperationTheatre::OnStart() {
    EM::Play(Door.get(), "DoorOpen", true);
    settingsMngr = FindSettingsPanel();
    ShowPatient(chars, charSpr);
    cuts.at(CommonManager::curCharId)->SetActive(true);
    lvlNo = CommonManager::curCharId;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (sw::At(CommonManager::processFinished, static_cast<long>(i)) != 1) continue;
        ticks[i]->SetActive(true);
        EM::EnableDrag(btns.at(i).get(), false);
        highlight.at(i)->SetActive(false);
    }
    const int first = startIndx.at(lvlNo), end = startIndx.at(lvlNo + 1);
    int done = 0;
    for (int i = first; i < end; ++i) done += CommonManager::processFinished[i] == 1;
    if (done >= end - first) continueBtn->SetActive(true);
}

void OperationTheatre::setprocessId(int n) {
    sw::Log("Clicking");
    CommonManager::processNo = n;
    CommonManager::min = heart->min;
    CommonManager::sec = heart->sec;
    CommonManager::bpRate = heart->bpRate;
}

void OperationTheatre::GotoSuccess() {
    CloseDoorThenLoad(*this, Door);
}

void OperationTheatre::loadLevel() {
    sceneSwitch->LoadLevelWithLoadingScreenAndAd("Success");
}

void OperationTheatre::RegisterType() {
    sw::Register<OperationTheatre>("OperationTheatre", [](auto& t) {
        t.Field("chars", &OperationTheatre::chars);
        t.Field("charSpr", &OperationTheatre::charSpr);
        t.Field("cuts", &OperationTheatre::cuts);
        t.Field("btns", &OperationTheatre::btns);
        t.Field("ticks", &OperationTheatre::ticks);
        t.Field("highlight", &OperationTheatre::highlight);
        t.Field("continueBtn", &OperationTheatre::continueBtn);
        t.Field("Door", &OperationTheatre::Door);
        t.Field("heart", &OperationTheatre::heart);
        t.Field("sceneSwitch", &OperationTheatre::sceneSwitch);
        t.Method("setprocessId", &OperationTheatre::setprocessId);
        t.Method("GotoSuccess", &OperationTheatre::GotoSuccess);
        t.Method("loadLevel", &OperationTheatre::loadLevel);
    });
}

// Success --------------------------------------------------------------------------------

void SuccessLevel::OnStart() {
    EM::Play(Door.get(), "DoorOpen", true);
    settingsMngr = FindSettingsPanel();
    ShowPatient(chars, charSpr);
    Eyes.at(CommonManager::curCharId)->SetActive(true);
    // The last patient unlocks nothing.
    if (CommonManager::curCharId != 4)
        sw::At(CommonManager::finishedLevels, CommonManager::curCharId) = 1;
}

void SuccessLevel::GotoMenu() {
    CloseDoorThenLoad(*this, Door);
}

void SuccessLevel::loadLevel() {
    sceneSwitch->LoadLevel("Menu");
}

void SuccessLevel::RegisterType() {
    sw::Register<SuccessLevel>("SuccessLevel", [](auto& t) {
        t.Field("chars", &SuccessLevel::chars);
        t.Field("charSpr", &SuccessLevel::charSpr);
        t.Field("Eyes", &SuccessLevel::Eyes);
        t.Field("Door", &SuccessLevel::Door);
        t.Field("sceneSwitch", &SuccessLevel::sceneSwitch);
        t.Method("GotoMenu", &SuccessLevel::GotoMenu);
        t.Method("loadLevel", &SuccessLevel::loadLevel);
    });
}

// Patient lost ---------------------------------------------------------------------------

// The door stays as it is when this scene starts.
void deadScene::OnStart() {
    settingsMngr = FindSettingsPanel();
    ShowPatient(chars, charSpr);
    lvlNo = CommonManager::curCharId;
}

void deadScene::GotoSuccess() {
    CloseDoorThenLoad(*this, Door);
}

void deadScene::loadLevel() {
    sceneSwitch->LoadLevel("Menu");
}

void deadScene::RegisterType() {
    sw::Register<deadScene>("deadScene", [](auto& t) {
        t.Field("chars", &deadScene::chars);
        t.Field("charSpr", &deadScene::charSpr);
        t.Field("Door", &deadScene::Door);
        t.Field("sceneSwitch", &deadScene::sceneSwitch);
        t.Method("GotoSuccess", &deadScene::GotoSuccess);
        t.Method("loadLevel", &deadScene::loadLevel);
    });
}

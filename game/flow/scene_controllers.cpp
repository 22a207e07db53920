/*
 * Runs the scenes of a game round: home, menu, introduction, operation room, then success or
 * patient lost. Each controller sets up its scene in OnStart, and most of them play the door
 * opening there; a button then calls CloseDoorThenLoad, which shuts the door and calls the
 * controller's loadLevel after a delay. The scenes share their state through CommonManager's
 * static members: the current patient, the clock and pulse, and which processes and patients are
 * finished. Patients are numbered by their place on the roster, and that number indexes pictures,
 * texts, buttons and locks alike.
 */
#include "game/flow/scene_controllers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/core/common_manager.h"
#include "game/core/extension_methods.h"
#include "game/core/patients.h"
#include "game/core/progress.h"
#include "game/core/scene_behaviours.h"
#include "game/core/settings_manager.h"
#include "game/surgery/heart_monitor.h"
#include "game/surgery/level_constants.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/prefabs.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/texts.h"

namespace {
using EM = ExtensionMethods;

// The door closes, and the controller's "loadLevel" follows once it is shut; the next scene's
// pictures are made ready behind it.
using surgery::kDoorCloseSeconds;

// Gives null when the scene has no such panel. HomeManager tests for that; the menu and the
// introduction use the result directly, so their scenes must contain the panel.
sw::Ref<SettingsManager> FindSettingsPanel() {
    sw::Node* panel = sw::Find("SettingPanel");
    return panel ? panel->Get<SettingsManager>() : nullptr;
}

// `next` is only prepared here. The scene that really loads is the one named in the controller's
// loadLevel, so the two names must agree, and loadLevel must be registered because it is called by
// string.
void CloseDoorThenLoad(sw::Behaviour& controller, const ObjectRef& door, const std::string& next) {
    EM::Play(door.get(), "DoorClose", true);
    sw::scenes::Prepare(next);
    controller.CallLater("loadLevel", kDoorCloseSeconds);
}

// The scene's picture of the current patient, or the roster's when the scene names none.
void ShowPatient(const ObjectRef& chars, const std::vector<sw::Sprite>& charSpr,
                 std::string Patient::*picture) {
    // The cast turns a negative number into a huge one, so it fails the size test below instead of
    // indexing the list. `picture` tells which roster field to use: the portrait or, in the
    // operation room, the body.
    const auto n = static_cast<std::size_t>(CommonManager::curCharId);
    const sw::Sprite spr = n < charSpr.size()
                               ? charSpr[n]
                               : sw::LoadSprite(patients::At(CommonManager::curCharId).*picture);
    EM::SetSprite(chars.get(), spr, 100, true);
}

// The eyes drawn over the patient's picture, where the scene has them.
void ShowEyes(const ObjectRefs& eyes) {
    // Only switches eyes on; the scene has to start with all of them off. An empty slot means that
    // patient has none.
    const auto n = static_cast<std::size_t>(CommonManager::curCharId);
    if (n < eyes.size() && eyes[n]) eyes[n]->SetOn(true);
}

// Points the button's bindings of `method` at a new argument.
void Rebind(sw::Node& node, const std::string& method, const sw::Arg& arg) {
    // Bindings to other methods keep their arguments, so one button can be rebound several times,
    // once per method. A node without a Button is left alone.
    if (auto* b = node.Get<sw::ui::Button>())
        for (auto& binding : b->onClick)
            if (binding.method == method) binding.arg = arg;
}

// Entry k of `count` in a row centred on `centre`, at most `most` apart and within `width`.
float RowX(int k, int count, float centre, float width, float most) {
    // With 3 entries, centre 0, width 600 and most 250, the step is min(250, 600 / 2) = 250 and
    // the entries stand at -250, 0 and 250. With 5 entries the width decides: 600 / 4 = 150. A
    // single entry gets step 0, which avoids dividing by zero and puts it on the centre.
    const float step = count > 1 ? std::min(most, width / static_cast<float>(count - 1)) : 0.f;
    return centre + (static_cast<float>(k) - static_cast<float>(count - 1) / 2) * step;
}

// A new object from the prefab under parent, renamed and placed; the prefab must be there.
sw::Node* Make(const std::string& prefab, sw::Node* parent, const std::string& name, float x,
               float y) {
    sw::Node* made = sw::prefabs::Create(prefab, parent);
    // Stops with both names in the message, since the callers use the result without testing it.
    if (!made) throw std::runtime_error("no prefab " + prefab + " to build '" + name + "' from");
    made->setName(name);
    EM::SetLocalPosition(made, x, y, 0);
    return made;
}

// A missing child, or one without a Text, is passed over silently.
void SetText(sw::Node& node, const char* child, const std::string& text) {
    if (sw::Node* label = node.Find(child))
        if (auto* t = label->Get<sw::ui::Text>()) t->text = text;
}

// The patient's name as the menu shows it: its text in the table, else the roster's own.
void ShowName(sw::Node& button, const Patient& p) {
    sw::Node* label = button.Find("Name");
    auto* t = label ? label->Get<sw::ui::Text>() : nullptr;
    if (!t) return;
    if (p.nameKey.empty()) {
        // The key is cleared so that the label no longer stands for an entry of the text table and
        // keeps the plain name.
        t->key.clear();
        t->text = p.name;
    } else {
        t->SetKey(p.nameKey);
    }
}
}  // namespace

// Home -----------------------------------------------------------------------------------

void HomeManager::OnStart() {
    // The title starts at scale 0 and AnimateIntro pops it up after 0.3 s, so it is not seen at
    // full size before.
    settingMngr = FindSettingsPanel();
    if (Title) EM::SetScale(Title.get(), 0);
    CallLater("AnimateIntro", 0.3f);
    // The resting height is read once. OnFrame always adds its swing to this value, not to the
    // current height, so the offsets do not pile up.
    if (Title) posY = EM::GetPosition(Title.get()).y;
}

void HomeManager::AnimateIntro() {
    if (Title) EM::popUp(Title.get(), 0, 0.85f, 1);
}

void HomeManager::GotoActivities() {
    if (settingMngr) settingMngr->BtnClickSnd();
    CloseDoorThenLoad(*this, Door, "Activities");
}

void HomeManager::loadLevel() {
    sw::scenes::Load("Activities");
}

// The title swings between posY - 0.5 and posY + 0.5; sin(2t) repeats about every 3.14 s. Only y
// is driven, while x and z are read back and kept.
void HomeManager::OnFrame() {
    if (!Title) return;
    sw::Vec3 p = EM::GetPosition(Title.get());
    EM::SetPosition(Title.get(), p.x,
                    posY + 0.5f * std::sin(2 * static_cast<float>(sw::time::Time())), p.z);
}

void HomeManager::RegisterType() {
    sw::Register<HomeManager>("HomeManager", [](auto& t) {
        t.Field("Title", &HomeManager::Title);
        t.Field("Door", &HomeManager::Door);
        t.Method("AnimateIntro", &HomeManager::AnimateIntro);
        t.Method("GotoActivities", &HomeManager::GotoActivities);
        t.Method("loadLevel", &HomeManager::loadLevel);
    });
}

// Menu -----------------------------------------------------------------------------------

void MenuManager::OnCreate() {
    // Lists filled in the scene win over the roster; only an empty one is filled here. A list set
    // in the scene needs an entry for each patient, as LoadLevel and loadLevel index them by
    // patient number.
    const int count = patients::Count();
    if (levelNames.empty())
        for (int n = 0; n < count; ++n) levelNames.push_back(patients::At(n).introScene);
    if (LevelMinutes.empty())
        for (int n = 0; n < count; ++n) LevelMinutes.push_back(patients::At(n).minutes);
    Btns.clear();
    blockImg.clear();
    for (int n = 0; n < count; ++n) {
        const Patient& p = patients::At(n);
        const float x = RowX(n, count, 0, rowWidth, spacing);
        sw::Node* b = Make("PatientButton", row.get(), "Patient-" + std::to_string(n), x, rowY);
        // The button passes its patient number to LoadLevel, so Btns[n], the button's argument and
        // roster entry n always belong together.
        Rebind(*b, "LoadLevel", n);
        b->Get<sw::ui::Image>()->sprite = sw::LoadSprite(p.buttonPicture);
        ShowName(*b, p);
        if (sw::Node* eyes = b->Find("Eyes")) {
            sw::Node* blink = eyes->Find("Blink");
            // Without eye pictures, or without a Blink child to show them, the whole eyes object
            // is hidden. Otherwise the first picture is the one shown at the start and all of them
            // go to the blink control.
            if (p.eyes.empty() || !blink) {
                eyes->SetOn(false);
            } else {
                blink->Get<sw::ui::Image>()->sprite = sw::LoadSprite(p.eyes.front());
                auto& sprs = blink->Get<EyeBlinkControl>()->sprs1;
                sprs.clear();
                for (const std::string& e : p.eyes) sprs.push_back(sw::LoadSprite(e));
            }
        }
        Btns.emplace_back(b);
    }
    // The locks come after every button, so that each is drawn over its button.
    for (int n = 1; n < count; ++n)
        blockImg.emplace_back(Make("PatientLock", row.get(), "Lock-" + std::to_string(n - 1),
                                   RowX(n, count, 0, rowWidth, spacing), rowY));
}

void MenuManager::OnStart() {
    settingsMngr = FindSettingsPanel();
    // The patients treated in earlier runs are open again.
    progress::ReadTreated();
    // Scaled to nothing until ShowButtons pops them up one by one.
    for (auto& b : Btns) EM::SetScale(b.get(), 0);
    // Locked from the first frame: the buttons take taps while they still pop in.
    ApplyLocks();
    EM::Play(Door.get(), "DoorOpen", true);
    StartRoutine(ShowButtons());
    // The clock and pulse return to their starting values; LoadLevel sets the minutes again from
    // the chosen patient.
    CommonManager::min = 4;
    CommonManager::sec = 59;
    CommonManager::bpRate = 180;
    CommonManager::isFreezed = false;
}

// Buttons appear 0.4 s apart, and the last gets 0.75 s to finish before the idle animations start.
// With 3 buttons that is 0.7 + 0.4 + 0.4 + 0.75 = 2.25 s in all.
sw::Routine MenuManager::ShowButtons() {
    co_await sw::WaitSeconds{0.7};
    for (std::size_t i = 0; i < Btns.size(); ++i) {
        EM::popUp(Btns[i].get(), 0, 1, 0.75f);
        co_await sw::WaitSeconds{i + 1 < Btns.size() ? 0.4 : 0.75};
    }
    for (auto& b : Btns) EM::EnableAnimation(b.get(), true);
    ApplyLocks();
}

// Lock picture j covers button j + 1, which waits for patient j to succeed; a patient open
// from the start has its slot finished from the start and its button is never locked.
void MenuManager::ApplyLocks() {
    // finishedLevels may have at most one slot fewer than there are patients, as there is no lock
    // over button 0; with more, at() throws. For example, slot 0 at 1 hides lock 0 and frees
    // button 1.
    const int slots = static_cast<int>(CommonManager::finishedLevels.size());
    for (int j = 0; j < slots; ++j) {
        const bool finished = CommonManager::finishedLevels[j] == 1;
        blockImg.at(j)->SetOn(!finished);
        if (!patients::At(j + 1).openFromStart) EM::EnableDrag(Btns.at(j + 1).get(), finished);
    }
}

void MenuManager::LoadLevel(int n) {
    // Stored before the door closes, because loadLevel looks the scene up by this number once the
    // delay is over.
    CommonManager::curCharId = n;
    settingsMngr->BtnClickSnd();
    // The minutes are whole ones on top of 59 seconds: a value of 4 starts the clock at 4:59.
    CommonManager::min = LevelMinutes.at(n);
    CommonManager::sec = 59;
    CommonManager::bpRate = 180;
    CommonManager::isFreezed = false;
    CloseDoorThenLoad(*this, Door,
                      n >= 0 && n < static_cast<int>(levelNames.size()) ? levelNames[n] : "");
    // Process slots are shared by all patients, so the last visit's results are wiped; otherwise
    // the operation room would show them as done.
    for (auto& slot : CommonManager::processFinished) slot = 0;
}

void MenuManager::loadLevel() {
    sw::scenes::Load(levelNames.at(CommonManager::curCharId));
}

void MenuManager::RegisterType() {
    sw::Register<MenuManager>("MenuManager", [](auto& t) {
        t.Field("levelNames", &MenuManager::levelNames);
        t.Field("Door", &MenuManager::Door);
        t.Field("LevelMinutes", &MenuManager::LevelMinutes);
        t.Field("row", &MenuManager::row);
        t.Field("rowY", &MenuManager::rowY);
        t.Field("rowWidth", &MenuManager::rowWidth);
        t.Field("spacing", &MenuManager::spacing);
        t.Method("LoadLevel", &MenuManager::LoadLevel);
        t.Method("loadLevel", &MenuManager::loadLevel);
    });
}

// Introduction ---------------------------------------------------------------------------

// Texts the scene leaves unset are the roster's, two keys per patient.
void InfoLevel::OnCreate() {
    // A scene with its own texts must follow the same layout, two keys per patient in roster
    // order, since startTyping computes the index from it.
    if (!charInfo.empty()) return;
    for (const Patient& p : patients::All())
        charInfo.insert(charInfo.end(), p.intro.begin(), p.intro.end());
}

void InfoLevel::OnStart() {
    EM::Play(Door.get(), "DoorOpen", true);
    settingsMngr = FindSettingsPanel();
    ShowPatient(chars, charSpr, &Patient::picture);
    ShowEyes(Eyes);
    // Typing waits until the door has had time to open.
    CallLater("startTyping", kDoorCloseSeconds);
}

void InfoLevel::startTyping() {
    EM::Play(panel.get(), "In", true);
    textShownOnScreen.clear();
    // InfoStep picks the first or second text of the patient's pair: patient 3 at step 1 reads
    // entry 1 + 2 * 3 = 7.
    fullText = sw::texts::Get(charInfo.at(InfoStep + 2 * CommonManager::curCharId));
    istyping = true;
    timeElapsed = 0;
    // The interval is fixed from the length of the current frame: at 60 frames a second that is a
    // sound about every 0.17 s. endTyping cancels the repetition.
    CallEvery("typeSound", 0, 10 * sw::time::DeltaTime());
}

void InfoLevel::typeSound() {
    settingsMngr->PlayAtOnce(surgery::kTypingCue);
}

// Cuts the text before the space that ends the wanted number of words and returns whether the text
// is still incomplete. For "one two three" and 2 words, the second space is at index 7, so the
// result is "one two" and true. Asking for 3 finds no third space, which gives the whole text and
// false.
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

// Counts characters, not bytes, for languages written without spaces. In UTF-8 the bytes after a
// character's first have the top bits 10, so the inner loop skips them and never cuts a character
// in half. Of three characters of 3 bytes each, a count of 2 gives 6 bytes and true, a count of 3
// all 9 and false.
bool InfoLevel::FirstCharacters(const std::string& text, int count, std::string& out) {
    std::size_t i = 0;
    for (int n = 0; n < count; ++n) {
        if (i >= text.size()) break;
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    out = text.substr(0, i);
    return i < text.size();
}

void InfoLevel::OnFrame() {
    if (!istyping) return;
    timeElapsed += sw::time::DeltaTime();
    // The count comes from the total time, not from a step per frame, so a slow frame shows more
    // words at once and the pace stays the same. At 4 words a second, 1.6 s gives floor(6.4) = 6
    // words.
    const int words = static_cast<int>(std::floor(timeElapsed * wordsPerSecond));
    const bool more =
        sw::texts::Current().spaces
            ? FirstWords(fullText, words, textShownOnScreen)
            : FirstCharacters(
                  fullText,
                  static_cast<int>(std::floor(timeElapsed * wordsPerSecond * kCharactersPerWord)),
                  textShownOnScreen);
    InfoTxt->text = textShownOnScreen;
    if (!more) endTyping();
}

// Reached from OnFrame when the text is complete, or from a tap. The button is chosen before
// InfoStep grows, so the first text shows button 0 and the second button 1.
void InfoLevel::endTyping() {
    continueBtn.at(InfoStep)->SetOn(true);
    CancelCalls("typeSound");
    istyping = false;
    ++InfoStep;
}

// A tap on the speech box while it types: the whole text at once, and the typing sound stops.
void InfoLevel::showWholeText() {
    // After the end a tap must do nothing, or endTyping would advance InfoStep a second time.
    if (!istyping) return;
    textShownOnScreen = fullText;
    InfoTxt->text = textShownOnScreen;
    endTyping();
}

// Leads to the second text: the panel slides out, hideContinue clears it after 0.667 s, and
// startTyping brings it back in after as long again.
void InfoLevel::typeAgain() {
    EM::Play(panel.get(), "Out", true);
    CallLater("hideContinue", 0.667f);
}

void InfoLevel::hideContinue() {
    InfoTxt->text.clear();
    // Always button 0, because only the first text is followed by another.
    continueBtn.at(0)->SetOn(false);
    CallLater("startTyping", 0.667f);
}

void InfoLevel::GotoOperationRoom() {
    CloseDoorThenLoad(*this, Door, "OperationRoom");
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
        t.Method("showWholeText", &InfoLevel::showWholeText);
        t.Method("GotoOperationRoom", &InfoLevel::GotoOperationRoom);
        t.Method("startTyping", &InfoLevel::startTyping);
        t.Method("typeSound", &InfoLevel::typeSound);
        t.Method("hideContinue", &InfoLevel::hideContinue);
        t.Method("loadLevel", &InfoLevel::loadLevel);
    });
}

// Operation room -------------------------------------------------------------------------

void OperationTheatre::OnCreate() {
    // The lists are filled patient by patient, so position i in btns, ticks and highlight equals
    // slot i only while the roster's firstSlot values run on without gaps. OnStart relies on that.
    const int count = patients::Count();
    startIndx.clear();
    cuts.clear();
    btns.clear();
    ticks.clear();
    highlight.clear();
    for (int n = 0; n < count; ++n) {
        const Patient& p = patients::At(n);
        startIndx.push_back(p.firstSlot);
        sw::Node* group = sw::World::Get().CreateObject("Cuts-" + std::to_string(n), chars.get());
        // Each patient's group starts hidden; OnStart shows only the current one.
        group->SetOn(false);
        cuts.emplace_back(group);
        for (int k = 0; k < p.processes; ++k) {
            // Object names carry the slot within the whole roster, while setprocessId gets the
            // number within the patient. With firstSlot 3 and k = 1 the button is "Process-4",
            // passes 1 and shows "2".
            const std::string slot = std::to_string(p.firstSlot + k);
            const float x = RowX(k, p.processes, markersAt.x, markersWidth, markersWidth);
            sw::Node* b = Make("ProcessButton", group, "Process-" + slot, x, markersAt.y);
            Rebind(*b, "setprocessId", k);
            Rebind(*b, "LoadLevel", p.levelScene);
            SetText(*b, "Number", std::to_string(k + 1));
            sw::Node* h = b->Find("Highlight");
            sw::Node* t = b->Find("Tick");
            // Renamed only after both children were found under their prefab names.
            h->setName("Highlight-" + slot);
            t->setName("Tick-" + slot);
            btns.emplace_back(b);
            highlight.emplace_back(h);
            ticks.emplace_back(t);
        }
    }
    // One extra entry closes the last patient's range, so startIndx[n + 1] exists for everyone.
    // Patients with 3 and 4 processes give 0, 3, 7.
    startIndx.push_back(patients::SlotCount());
}

void OperationTheatre::OnStart() {
    EM::Play(Door.get(), "DoorOpen", true);
    ShowPatient(chars, charSpr, &Patient::bodyPicture);
    cuts.at(CommonManager::curCharId)->SetOn(true);
    lvlNo = CommonManager::curCharId;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // Any slot not equal to 1 keeps its button usable and its highlight on.
        if (sw::At(CommonManager::processFinished, static_cast<long>(i)) != 1) continue;
        ticks[i]->SetOn(true);
        EM::EnableDrag(btns.at(i).get(), false);
        highlight.at(i)->SetOn(false);
    }
    const int first = startIndx.at(lvlNo), end = startIndx.at(lvlNo + 1);
    int done = 0;
    for (int i = first; i < end; ++i) done += CommonManager::processFinished[i] == 1;
    // Continue appears only when every process of this patient is done. With starts 0, 3, 7,
    // patient 1 owns slots 3 to 6 and needs 4.
    if (done >= end - first) continueBtn->SetOn(true);
}

// Copies the monitor's time and pulse into the shared state, so that the values reached in this
// room outlast the change of scene.
void OperationTheatre::setprocessId(int n) {
    sw::Log("Clicking");
    CommonManager::processNo = n;
    CommonManager::min = heart->min;
    CommonManager::sec = heart->sec;
    CommonManager::bpRate = heart->bpRate;
}

void OperationTheatre::GotoSuccess() {
    CloseDoorThenLoad(*this, Door, "Success");
}

void OperationTheatre::loadLevel() {
    // Same scene as the one GotoSuccess has prepared behind the door.
    sceneSwitch->LoadLevelWithLoadingScreenAndAd("Success");
}

void OperationTheatre::RegisterType() {
    sw::Register<OperationTheatre>("OperationTheatre", [](auto& t) {
        t.Field("chars", &OperationTheatre::chars);
        t.Field("charSpr", &OperationTheatre::charSpr);
        t.Field("continueBtn", &OperationTheatre::continueBtn);
        t.Field("Door", &OperationTheatre::Door);
        t.Field("heart", &OperationTheatre::heart);
        t.Field("sceneSwitch", &OperationTheatre::sceneSwitch);
        t.Field("markersAt", &OperationTheatre::markersAt);
        t.Field("markersWidth", &OperationTheatre::markersWidth);
        t.Method("setprocessId", &OperationTheatre::setprocessId);
        t.Method("GotoSuccess", &OperationTheatre::GotoSuccess);
        t.Method("loadLevel", &OperationTheatre::loadLevel);
    });
}

// Success --------------------------------------------------------------------------------

void SuccessLevel::OnStart() {
    EM::Play(Door.get(), "DoorOpen", true);
    ShowPatient(chars, charSpr, &Patient::picture);
    ShowEyes(Eyes);
    // The last patient on the roster unlocks nothing, and is not kept either.
    if (CommonManager::curCharId < patients::Count() - 1) {
        // The slot is the patient's own number, and lock j in the menu reads slot j, so success
        // here opens the next patient. With 4 patients, numbers 0 to 2 are recorded. The shared
        // list serves this run, RecordTreated the later ones.
        sw::At(CommonManager::finishedLevels, CommonManager::curCharId) = 1;
        progress::RecordTreated(CommonManager::curCharId);
    }
}

void SuccessLevel::GotoMenu() {
    CloseDoorThenLoad(*this, Door, "Menu");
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
    // Nothing is marked as finished here, so losing a patient unlocks no one.
    ShowPatient(chars, charSpr, &Patient::picture);
}

// Despite its name this leads back to the menu, as loadLevel below does.
void deadScene::GotoSuccess() {
    CloseDoorThenLoad(*this, Door, "Menu");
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

// The controllers of the scene chain Home → Menu → introduction → operation room → success or
// death. Each sets its scene up from the shared state when it starts and moves on when one of
// its buttons is pressed; scene changes are framed by the theatre door.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "framework/loading/scene_switch.h"
#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/graphics.h"

class SettingsManager;
class HeartMonitor;

using SwitchSceneRef = sw::Ref<Tarnvale::HouseAds::Api::SwitchScene>;

class HomeManager : public sw::Behaviour {
  public:
    static void RegisterType();
    void AnimateIntro();
    // The activities button: the door closes on the way to the activities room.
    void GotoActivities();
    void loadLevel();

    ObjectRef Title;
    ObjectRef Door;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    sw::Ref<SettingsManager> settingMngr;
    float posY = 0;
};

// Every patient on the roster gets a button (prefab PatientButton, "Patient-<n>") under `row`,
// in a row centred on x = 0 at height rowY, at most `spacing` apart and within rowWidth; every
// patient after the first gets a lock over its button (prefab PatientLock, "Lock-<n - 1>").
class MenuManager : public sw::Behaviour {
  public:
    static void RegisterType();
    void LoadLevel(int n);
    void loadLevel();

    std::vector<std::string> levelNames;
    ObjectRef Door;
    // Unset in the scene: the roster's (4, 4, 7, 11, 14 for the game's patients).
    std::vector<int> LevelMinutes;
    ObjectRef row;
    float rowY = -10;
    float rowWidth = 960;
    float spacing = 240;

    // Built from the roster when the scene is made: patient button n, and lock j over button
    // j + 1.
    ObjectRefs Btns;
    ObjectRefs blockImg;

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    sw::Routine ShowButtons();
    void ApplyLocks();

    sw::Ref<SettingsManager> settingsMngr;
};

class InfoLevel : public sw::Behaviour {
  public:
    static void RegisterType();
    void typeAgain();
    void GotoOperationRoom();
    void startTyping();
    void typeSound();
    void showWholeText();
    void hideContinue();
    void loadLevel();

    // The first `words` words of `text`: everything before the words-th space. Returns false
    // when the text ended first, and then `out` is the whole text.
    static bool FirstWords(const std::string& text, int words, std::string& out);
    // The same for a language written without spaces: the first `count` characters (UTF-8
    // sequences, never cut inside one).
    static bool FirstCharacters(const std::string& text, int count, std::string& out);
    // Such a language is typed this many characters for each word of the rate.
    static constexpr int kCharactersPerWord = 3;

    // Keys of the texts in the text table, two per patient.
    std::vector<std::string> charInfo;
    float wordsPerSecond = 2;
    sw::Ref<sw::ui::Text> InfoTxt;
    ObjectRefs continueBtn;
    ObjectRef panel;
    ObjectRef chars;
    std::vector<sw::Sprite> charSpr;
    ObjectRefs Eyes;
    ObjectRef Door;
    SwitchSceneRef sceneSwitch;
    std::string textShownOnScreen;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

  private:
    void endTyping();

    sw::Ref<SettingsManager> settingsMngr;
    std::string fullText;
    float timeElapsed = 0;
    bool istyping = false;
    int InfoStep = 0;
};

// Every patient on the roster gets a group of process markers on the patient's picture (`chars`,
// "Cuts-<n>", shown for the patient operated on), one button per process (prefab ProcessButton,
// "Process-<slot>" with its "Highlight-<slot>" and "Tick-<slot>"), spread along markersWidth
// around markersAt (a single process in the middle).
class OperationTheatre : public sw::Behaviour {
  public:
    static void RegisterType();
    void setprocessId(int n);
    void GotoSuccess();
    void loadLevel();

    ObjectRef chars;
    std::vector<sw::Sprite> charSpr;
    ObjectRef continueBtn;
    ObjectRef Door;
    sw::Ref<HeartMonitor> heart;
    SwitchSceneRef sceneSwitch;
    sw::Vec2 markersAt{100, 20};
    float markersWidth = 400;

    // Built from the roster when the scene is made: per patient its group of markers, per
    // process slot its button, done tick and highlight.
    ObjectRefs cuts;
    ObjectRefs btns;
    ObjectRefs ticks;
    ObjectRefs highlight;

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    // First process slot of each patient, and the end (0, 2, 4, 8, 12, 13 for the game's).
    std::vector<int> startIndx;
    int lvlNo = 0;
};

class SuccessLevel : public sw::Behaviour {
  public:
    static void RegisterType();
    void GotoMenu();
    void loadLevel();

    ObjectRef chars;
    std::vector<sw::Sprite> charSpr;
    ObjectRefs Eyes;
    ObjectRef Door;
    SwitchSceneRef sceneSwitch;

  protected:
    void OnStart() override;
};

class deadScene : public sw::Behaviour {
  public:
    static void RegisterType();
    void GotoSuccess();
    void loadLevel();

    ObjectRef chars;
    std::vector<sw::Sprite> charSpr;
    ObjectRef Door;
    SwitchSceneRef sceneSwitch;

  protected:
    void OnStart() override;
};

// The shared state that one scene hands to the next (patient, process, monitor countdown,
// finished processes and patients, dress-up choices) and a few static operations. Plain
// memory: set once per run, kept across scene loads, never saved except through the coin and
// level preferences.
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"

namespace sw::anim {
class Animator;
}

// A layout rectangle in layout units: its lower-left corner relative to the pivot, and size.
struct LayoutRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class CommonManager : public sw::Behaviour {
  public:
    using Rect = LayoutRect;

    // Surgery and flow state.
    static inline int curCharId = 0;
    static inline int processNo = 0;
    static inline int min = 4;
    static inline int sec = 59;
    static inline int bpRate = 180;
    static inline bool isFreezed = false;
    // Sized by the patient roster when it is read (game/core/patients.h); these are its sizes
    // for the five patients of the game.
    static inline std::vector<int> processFinished = std::vector<int>(13, 0);
    static inline std::vector<int> finishedLevels{0, 0, 0, 1};
    static inline int charID = 1;
    static inline std::array<sw::Sprite, 8> dress{};

    // Dress-up layout state.
    static inline ObjectRef panel3;
    static inline ObjectRef resize;
    static inline ObjectRefs Btns;
    static inline std::array<Rect, 4> pos{};
    static inline float btnHeight = 0;
    static inline float btnSpace = 0;
    static inline float parentStartY = 0;

    // Fields no scene script of this game uses.
    static inline std::array<sw::Sprite, 7> donut{};
    static inline std::array<int, 11> levelCoin{25, 30, 10, 50, 15, 100, 20, 20, 5, 5, 10};
    static inline int curLevel = -1;
    static inline std::array<std::string, 18> levelsComplete{};
    static inline int curCoinCounter = 0;
    static inline int curMenu = 0;
    static inline std::vector<sw::Sprite> panel3props;
    static inline std::array<int, 6> jars{};
    static inline std::array<bool, 4> isMenuStepComplete{};
    static inline bool isDoorOpened = false;
    static inline std::array<int, 3> winnersOrder{};
    static inline std::array<int, 3> charSprIds{};
    static inline std::array<int, 2> popupImgSprIds{};
    static inline bool isDonutReady = false;
    static inline std::string GameMode;
    static inline int levelNo = 0;

    static std::span<int> GenerateRandArray1(std::span<int> ary, int maxN);
    static sw::Node* SetSprite(sw::Node* obj, const sw::Sprite& spr, float ratio = 100);
    static sw::Node* CreateSceneObject(sw::Node* obj, const sw::Sprite& spr, sw::Vec3 pos,
                                       sw::Node* parentObj, int itemID = 0, float ratio = 100,
                                       int groupID = 0);
    static std::vector<sw::Node*> GenerateMoney(int totalValue, sw::Node* runTimeObj,
                                                const std::vector<sw::Sprite>& moneySprs,
                                                const std::vector<int>& moneyVal,
                                                sw::Node* parentObj, float spriteRatio = 100);
    static sw::anim::Animator* EyeControl(sw::anim::Animator* ac, const std::string& stateName);
    static void AddCoins(int n);
    static void RemoveCoins(int n);
    static void UpdateLevels(int n);
    static sw::Node* SetSpriteG(sw::Node* obj, const sw::Sprite& spr, sw::Node* _panel3,
                                sw::Node* _resize, const ObjectRefs& _Btns);
    static sw::Node* resizeButtons(sw::Node* obj, Rect rect);
    static void checkHeight();
    static void setPosition();

    static void RegisterType();
};

// Makes the shared fields readable and writable by name for scenarios.
void RegisterGameState();

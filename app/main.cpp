// stitchwell: the game's executable.
#include "framework/ads/glue/register_ads.h"
#include "framework/register.h"
#include "game/core/common_manager.h"
#include "game/core/patients.h"
#include "game/register.h"
#include "platform/app/app.h"
#include "platform/scene/scene_manager.h"

int main(int argc, char** argv) {
    sw::app::Game game;
    game.registerTypes = [] {
        Tarnvale::RegisterFrameworkTypes();
        RegisterAdTypes();
        RegisterGameTypes();
    };
    game.wholeScreenButton = "PlayBtn";
    // A surgery runs from the operation room through its levels while the monitor counts.
    game.keepScreenOn = [] {
        const std::string scene = sw::scenes::ActiveName();
        return !CommonManager::isFreezed &&
               (scene == "OperationRoom" || patients::ForLevelScene(scene, -1) >= 0);
    };
    return sw::app::Main(argc, argv, game);
}

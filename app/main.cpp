// stitchwell: the game's executable.
#include "framework/ads/glue/register_ads.h"
#include "framework/register.h"
#include "game/register.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
    sw::app::Game game;
    game.registerTypes = [] {
        Tarnvale::RegisterFrameworkTypes();
        RegisterAdTypes();
        RegisterGameTypes();
    };
    game.wholeScreenButton = "PlayBtn";
    return sw::app::Main(argc, argv, game);
}
